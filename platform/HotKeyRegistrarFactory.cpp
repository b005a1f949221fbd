#include "platform/HotKeyRegistrar.h"

#include "platform/KeyboardLayoutSource.h"
#include "platform/memory/MemoryHotKeyRegistrar.h"
#include "platform/x11/X11HotKeyRegistrar.h"
#include "platform/x11/X11Keymap.h"

#include <QGuiApplication>
#include <cstdio>

namespace {
// A program that registers hotkeys names their keys by the session's layout, read from Qt's
// display connection; one without a GUI (zabro-file) names them by the US layout.
[[maybe_unused]] const bool LayoutFromQt = [] {
    SetKeyboardLayoutConnection(QtXcbConnection);
    return true;
}();
}  // namespace

std::unique_ptr<HotKeyRegistrar> CreateHotKeyRegistrar() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto x11 = std::make_unique<X11HotKeyRegistrar>();
        if (x11->Connected()) return x11;
    }
    std::fputs("Zabro: system-wide hotkeys are not available in this session; "
               "the tray menu still launches every hotkey.\n", stderr);
    auto fallback = std::make_unique<MemoryHotKeyRegistrar>();
    fallback->WithoutSystemHotKeys = true;
    return fallback;
}
