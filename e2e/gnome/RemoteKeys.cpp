// Presses key combinations on a GNOME session through Mutter's remote desktop service, as a
// keyboard would: modifiers down, the key down and up, modifiers up in reverse order. Keys are
// named by their key symbols (ctrl+alt+j, shift+F5, super+1); the session ends with this
// program's bus connection, so one run presses every combination it is given.
// Usage: zabro-remote-keys COMBINATION...
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QStringList>
#include <QThread>

#include <xkbcommon/xkbcommon.h>

#include <cstdio>
#include <vector>

namespace {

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
        std::fprintf(stderr, "usage: zabro-remote-keys COMBINATION... (for example ctrl+alt+j)\n");
        return 2;
    }
    std::vector<std::vector<xkb_keysym_t>> combinations;
    for (const QString& arg : args) {
        std::vector<xkb_keysym_t> keys;
        for (const QString& word : arg.split(QLatin1Char('+'))) {
            const xkb_keysym_t sym = Keysym(word);
            if (sym == XKB_KEY_NoSymbol) {
                std::fprintf(stderr, "zabro-remote-keys: unknown key '%s'\n", qPrintable(word));
                return 2;
            }
            keys.push_back(sym);
        }
        combinations.push_back(keys);
    }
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
    for (const auto& keys : combinations) {
        for (xkb_keysym_t key : keys)
            if (!check(session.call(QStringLiteral("NotifyKeyboardKeysym"), uint(key), true))) return 1;
        for (auto it = keys.rbegin(); it != keys.rend(); ++it)
            if (!check(session.call(QStringLiteral("NotifyKeyboardKeysym"), uint(*it), false))) return 1;
    }
    session.call(QStringLiteral("Stop"));
    return 0;
}
