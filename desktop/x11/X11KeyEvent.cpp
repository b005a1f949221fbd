// The X11 side of VirtualKeyFromKeyEvent: the key of the event's keycode, not its shifted symbol.
#include "desktop/KeyCodes.h"
#include "desktop/x11/X11Keymap.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QKeyEvent>

// Returns nullptr on Wayland and other Qt platforms, and before the application object exists, so
// callers must test the result.
xcb_connection_t* QtXcbConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

unsigned VirtualKeyFromKeyEvent(const QKeyEvent& e) {
    const bool keypad = e.modifiers().testFlag(Qt::KeypadModifier);
    // On xcb Qt's native scan code is the X keycode; an event built without one carries 0 and
    // takes the Qt key below.
    if (xcb_connection_t* connection = QtXcbConnection(); connection && e.nativeScanCode() != 0) {
        X11Keymap keymap(connection);
        if (!keymap.Empty()) {
            // A keycode without a virtual key gives 0 and falls through too.
            if (unsigned vk = keymap.VirtualKeyOf(static_cast<xcb_keycode_t>(e.nativeScanCode()))) return vk;
        }
    }
    return VirtualKeyFromQtKey(e.key(), keypad);
}
