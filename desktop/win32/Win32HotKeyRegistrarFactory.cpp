#include "desktop/HotKeyRegistrar.h"

#include "desktop/win32/Win32HotKeyRegistrar.h"

#include <cstdio>

std::unique_ptr<HotKeyRegistrar> CreateHotKeyRegistrar() {
    auto registrar = std::make_unique<Win32HotKeyRegistrar>();
    if (!registrar->Valid())
        std::fputs(
            "Zabro: system-wide hotkeys are not available in this session; "
            "the tray menu still launches every hotkey.\n",
            stderr);
    return registrar;
}
