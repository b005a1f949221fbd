#pragma once
// SIGTERM, SIGINT and SIGHUP as an ordinary event of the GUI thread: the handler only notes
// the signal, and the program ends in order from its event loop (never half-way through a
// save or a registration). Windows sends a windowed program no such signals (the end of the
// session comes as Qt's commit-data request), so there the watch reports nothing.
#include <QObject>

#include <functional>
#include <memory>

class QSocketNotifier;

class SignalWatch : public QObject {
public:
    // onSignal runs on the GUI thread with the signal's number, once per signal received.
    explicit SignalWatch(std::function<void(int)> onSignal);
    // The signals end the process again as before.
    ~SignalWatch() override;
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

private:
    void Drain();

    std::function<void(int)> OnSignal;
    QSocketNotifier* Notifier = nullptr;
};

// A write beyond the file-size limit fails with its error instead of ending the process
// (SIGXFSZ), so a save reports it and the unsaved changes survive. Nothing to do on Windows.
void IgnoreFileSizeSignal();
