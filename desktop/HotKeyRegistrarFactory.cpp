#include "desktop/HotKeyRegistrar.h"
#include "platform/Log.h"

#include "desktop/KeyboardLayoutSource.h"
#include "desktop/gnome/GnomeHotKeyRegistrar.h"
#include "desktop/memory/MemoryHotKeyRegistrar.h"
#include "desktop/portal/PortalHotKeyRegistrar.h"
#include "desktop/sway/SwayHotKeyRegistrar.h"
#include "desktop/x11/X11HotKeyRegistrar.h"
#include "desktop/x11/X11Keymap.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

namespace {
// A program that registers hotkeys names their keys by the session's layout, read from Qt's
// display connection; one without a GUI (zabro-file) names them by the US layout.
[[maybe_unused]] const bool LayoutFromQt = [] {
    SetKeyboardLayoutConnection(QtXcbConnection);
    return true;
}();

// Hotkeys that only this process sees: the main window says so.
class FallbackHotKeyRegistrar : public MemoryHotKeyRegistrar {
public:
    bool SystemWide() const override { return false; }
};
// GNOME's session whose settings daemon answers for the media keys (custom keybindings).
bool OnGnome() {
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    if (!desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive)) return false;
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.gnome.SettingsDaemon.MediaKeys")).value();
}

}  // namespace

std::unique_ptr<HotKeyRegistrar> CreateHotKeyRegistrar() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        auto x11 = std::make_unique<X11HotKeyRegistrar>();
        if (x11->Connected()) return x11;
    }
    // "wayland", or "wayland-egl" and the like when a user picks Qt's integration.
    if (platform.startsWith(QLatin1String("wayland"))) {
        auto portal = std::make_unique<PortalHotKeyRegistrar>();
        if (portal->Available()) {
            LogLine({"Zabro: system-wide hotkeys through the desktop portal",
                     portal->ThroughKde() ? " and KDE's global shortcuts" : "", "."});
            return portal;
        }
        if (OnGnome()) {
            auto gnome = std::make_unique<GnomeHotKeyRegistrar>();
            if (gnome->Available()) {
                LogLine("Zabro: system-wide hotkeys through GNOME's custom keyboard shortcuts.");
                return gnome;
            }
        }
        if (qEnvironmentVariableIsSet("SWAYSOCK")) {
            auto sway = std::make_unique<SwayHotKeyRegistrar>();
            if (sway->Connected()) {
                LogLine("Zabro: system-wide hotkeys through sway's IPC.");
                return sway;
            }
        }
    }
    LogLine(
        "Zabro: system-wide hotkeys are not available in this session; "
        "the tray menu still launches every hotkey.");
    return std::make_unique<FallbackHotKeyRegistrar>();
}
