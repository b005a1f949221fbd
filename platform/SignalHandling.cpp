#include "platform/SignalHandling.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <cerrno>

namespace {
constexpr int Signals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end is all the handler touches: write() is async-signal-safe.
int PipeEnds[2] = {-1, -1};

void NoteSignal(int number) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(number);
    (void)!::write(PipeEnds[1], &byte, 1);
    errno = saved;
}
}  // namespace

SignalWatch::SignalWatch(std::function<void(int)> onSignal) : OnSignal(std::move(onSignal)) {
    if (PipeEnds[0] >= 0 || ::pipe2(PipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    Notifier = new QSocketNotifier(PipeEnds[0], QSocketNotifier::Read, this);
    connect(Notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : Signals) ::sigaction(number, &action, nullptr);
}

SignalWatch::~SignalWatch() {
    if (!Notifier) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int number : Signals) ::sigaction(number, &action, nullptr);
    delete Notifier;
    for (int& end : PipeEnds) {
        ::close(end);
        end = -1;
    }
}

void SignalWatch::Drain() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(PipeEnds[0], bytes, sizeof bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i)
            if (OnSignal) OnSignal(bytes[i]);
    }
}

void IgnoreFileSizeSignal() { ::signal(SIGXFSZ, SIG_IGN); }
