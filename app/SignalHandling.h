#pragma once
// SIGTERM, SIGINT and SIGHUP as an ordinary event of the GUI thread: the handler only notes
// the signal, and the program ends in order from its event loop (never half-way through a
// save or a registration).
#include <QObject>

#include <csignal>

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

    static constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

private:
    void Drain();

    std::function<void(int)> OnSignal;
    QSocketNotifier* Notifier = nullptr;
};
