#pragma once
// Acting on a modal window from inside its nested event loop.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs act on the active modal window once one other than notThis is open.
inline void WhenModalOpens(std::function<void(QWidget*)> act, QWidget* notThis = nullptr) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act = std::move(act), notThis] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == notThis) return;
        timer->stop();
        timer->deleteLater();
        act(w);
    });
    timer->start();
}
