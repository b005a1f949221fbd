#pragma once
// The notification area of a Wayland session: Qt shows the tray icon through the
// StatusNotifierItem protocol, whose host (KDE Plasma's panel) owns a name on the session bus.
#include "desktop/TrayHostWatch.h"

// Reports when the host's name appears or goes; null without a session bus.
std::unique_ptr<TrayHostWatch> WatchStatusNotifierHost(std::function<void(bool available)> changed);
