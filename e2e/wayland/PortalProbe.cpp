// Another program with system-wide hotkeys through the desktop portal: binds the given
// combinations in a session of its own, prints "bound X" or "failed X" for each, then
// "ready", then "pressed X" for every press, until SIGTERM, which releases them.
// Usage: zabro-portal-probe COMBINATION...   (ctrl+alt+e, shift+f5, super+e)
#include "desktop/portal/PortalHotKeyRegistrar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QStringList>

#include <signal.h>
#include <sys/signalfd.h>

#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

// (modifiers, virtual key) of a combination; nothing when a word is unknown.
std::optional<std::pair<unsigned, unsigned>> Parse(const QString& text) {
    unsigned modifiers = 0;
    const QStringList words = text.toLower().split(QLatin1Char('+'));
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == QLatin1String("ctrl"))
            modifiers |= MOD_CONTROL;
        else if (words[i] == QLatin1String("alt"))
            modifiers |= MOD_ALT;
        else if (words[i] == QLatin1String("shift"))
            modifiers |= MOD_SHIFT;
        else if (words[i] == QLatin1String("super"))
            modifiers |= MOD_WIN;
        else
            return std::nullopt;
    }
    const QString key = words.last();
    if (key.size() == 1 && (key[0].isLetter() || key[0].isDigit()))
        return std::make_pair(modifiers, unsigned(key[0].toUpper().unicode()));
    bool number = false;
    const int f = key.startsWith(QLatin1Char('f')) ? key.mid(1).toInt(&number) : 0;
    if (number && f >= 1 && f <= 24) return std::make_pair(modifiers, unsigned(0x70 + f - 1));
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // SIGTERM and SIGINT end the event loop, so that the registrar releases its bindings.
    sigset_t ending;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGINT);
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);  // before any thread starts
    const int signalFd = signalfd(-1, &ending, SFD_CLOEXEC);
    QCoreApplication application(argc, argv);
    QSocketNotifier signalNotifier(signalFd, QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    const QStringList combinations = application.arguments().mid(1);
    PortalHotKeyRegistrar registrar("zabro_probe");
    if (!registrar.Available()) {
        std::fputs("zabro-portal-probe: no desktop portal with GlobalShortcuts\n", stderr);
        return 1;
    }
    std::vector<bool> bound(size_t(combinations.size()), false);
    registrar.RegistrationFailed = [&](int id, RegistrationFailure) { bound[size_t(id - 1)] = false; };
    for (int i = 0; i < combinations.size(); ++i) {
        const auto combination = Parse(combinations[i]);
        if (!combination) {
            std::fprintf(stderr, "zabro-portal-probe: cannot read %s\n", qPrintable(combinations[i]));
            return 2;
        }
        bound[size_t(i)] = registrar.RegisterHotKey(i + 1, combination->first, combination->second);
    }
    // The desktop's answers come in their own time.
    QElapsedTimer waited;
    waited.start();
    while (!registrar.Settled() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < combinations.size(); ++i)
        std::printf("%s %s\n", bound[size_t(i)] ? "bound" : "failed", qPrintable(combinations[i]));
    registrar.OnHotKey = [&](int id) {
        std::printf("pressed %s\n", qPrintable(combinations.value(id - 1)));
        std::fflush(stdout);
    };
    std::puts("ready");
    std::fflush(stdout);
    return application.exec();
}
