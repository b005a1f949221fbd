#include "platform/HotKeyRegistrar.h"

#include "platform/memory/MemoryHotKeyRegistrar.h"
#include "platform/x11/X11HotKeyRegistrar.h"

#include <QGuiApplication>
#include <cstdio>

std::unique_ptr<HotKeyRegistrar> CreateHotKeyRegistrar() {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto x11 = std::make_unique<X11HotKeyRegistrar>();
        if (x11->Connected()) return x11;
    }
    std::fputs("Zabro: system-wide hotkeys are not available in this session; "
               "the tray menu still launches every hotkey.\n", stderr);
    return std::make_unique<MemoryHotKeyRegistrar>();
}
