// What the window benchmarks share: the wall clock, the printed figures, running the event loop
// until it would block, and watching for a paint or a definition dialog.
#pragma once

#include "dialogs/FormHotKeyDefine.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

inline int64_t WallNs() {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

inline double MsSince(int64_t start) { return double(WallNs() - start) / 1e6; }

inline void Print(const char* name, double value) {
    std::printf("%s %.2f\n", name, value);
    std::fflush(stdout);
}

// BENCH_T0_NS in the environment: the wall clock just before the process was started.
inline int64_t StartTime() {
    const char* t0 = std::getenv("BENCH_T0_NS");
    return t0 ? std::atoll(t0) : WallNs();
}

inline void RunUntilIdle(const std::function<bool()>& ready = [] { return true; }) {
    QEventLoop loop;
    auto* dispatcher = QAbstractEventDispatcher::instance();
    const auto connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (!ready()) return;
        loop.quit();
        dispatcher->wakeUp();
    });
    loop.exec();
    QObject::disconnect(connection);
}

// Remembers that a widget was painted while a condition held.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<bool()> when) : When(std::move(when)) {
        widget->installEventFilter(this);
    }
    bool Painted = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && When()) Painted = true;
        return false;
    }

private:
    std::function<bool()> When;
};

// Answers the next definition dialog as soon as it shows, from the event loop.
class DialogAnswer : public QObject {
public:
    std::function<void(TFormHotKeyDefine&)> Action;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && Action)
            if (auto* dialog = qobject_cast<TFormHotKeyDefine*>(watched)) {
                auto action = std::move(Action);
                Action = nullptr;
                QMetaObject::invokeMethod(
                    dialog, [dialog, action] { action(*dialog); }, Qt::QueuedConnection);
            }
        return false;
    }
};
