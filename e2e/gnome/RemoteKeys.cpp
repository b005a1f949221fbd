// Presses key combinations on a GNOME session through Mutter's remote desktop service, as a
// keyboard would: modifiers down, the key down and up, modifiers up in reverse order. Keys are
// named by their key symbols (ctrl+alt+j, shift+F5, super+1); the session ends with this
// program's bus connection, so one run presses every combination it is given.
// Usage: zabro-remote-keys COMBINATION...
//        zabro-remote-keys --lines: one session for many presses, each line of standard input
//        a list of combinations, "done" written after each (a new session makes Mutter move
//        the keyboard focus, and it drops the first key it is given).
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>
#include <QThread>

#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

xkb_keysym_t Keysym(const QString& name);

bool Parse(const QStringList& words, std::vector<std::vector<xkb_keysym_t>>& combinations) {
    for (const QString& arg : words) {
        std::vector<xkb_keysym_t> keys;
        for (const QString& word : arg.split(QLatin1Char('+'))) {
            const xkb_keysym_t sym = Keysym(word);
            if (sym == XKB_KEY_NoSymbol) {
                std::fprintf(stderr, "zabro-remote-keys: unknown key '%s'\n", qPrintable(word));
                return false;
            }
            keys.push_back(sym);
        }
        combinations.push_back(keys);
    }
    return true;
}

xkb_keysym_t Keysym(const QString& name) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("ctrl")) return XKB_KEY_Control_L;
    if (lower == QLatin1String("alt")) return XKB_KEY_Alt_L;
    if (lower == QLatin1String("shift")) return XKB_KEY_Shift_L;
    if (lower == QLatin1String("super")) return XKB_KEY_Super_L;
    xkb_keysym_t sym = xkb_keysym_from_name(name.toUtf8().constData(), XKB_KEYSYM_NO_FLAGS);
    if (sym == XKB_KEY_NoSymbol) sym = xkb_keysym_from_name(name.toUtf8().constData(), XKB_KEYSYM_CASE_INSENSITIVE);
    return sym;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: zabro-remote-keys COMBINATION... | --lines (for example ctrl+alt+j)\n");
        return 2;
    }
    const bool lines = args == QStringList{QStringLiteral("--lines")};
    std::vector<std::vector<xkb_keysym_t>> combinations;
    if (!lines && !Parse(args, combinations)) return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusInterface remote(QStringLiteral("org.gnome.Mutter.RemoteDesktop"),
                          QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                          QStringLiteral("org.gnome.Mutter.RemoteDesktop"), bus);
    const QDBusReply<QDBusObjectPath> created = remote.call(QStringLiteral("CreateSession"));
    if (!created.isValid()) {
        std::fprintf(stderr, "zabro-remote-keys: no remote desktop session: %s\n",
                     qPrintable(created.error().message()));
        return 1;
    }
    QDBusInterface session(QStringLiteral("org.gnome.Mutter.RemoteDesktop"), created.value().path(),
                           QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session"), bus);
    auto check = [](const QDBusMessage& reply) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            std::fprintf(stderr, "zabro-remote-keys: %s\n", qPrintable(reply.errorMessage()));
            return false;
        }
        return true;
    };
    if (!check(session.call(QStringLiteral("Start")))) return 1;
    // Mutter drops what arrives before the session's virtual keyboard is set up.
    QThread::msleep(100);
    auto press = [&](const std::vector<std::vector<xkb_keysym_t>>& sequence) {
        for (const auto& keys : sequence) {
            for (xkb_keysym_t key : keys)
                if (!check(session.call(QStringLiteral("NotifyKeyboardKeysym"), uint(key), true))) return false;
            for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                if (!check(session.call(QStringLiteral("NotifyKeyboardKeysym"), uint(*it), false))) return false;
        }
        return true;
    };
    if (!lines && !press(combinations)) return 1;
    for (std::string line; lines && std::getline(std::cin, line);) {
        combinations.clear();
        if (!Parse(QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts), combinations) ||
            !press(combinations)) {
            std::cout << "failed" << std::endl;
            continue;
        }
        std::cout << "done" << std::endl;
    }
    // Ending the session at once would release the keys before the focused program read them.
    QThread::msleep(50);
    session.call(QStringLiteral("Stop"));
    return 0;
}
