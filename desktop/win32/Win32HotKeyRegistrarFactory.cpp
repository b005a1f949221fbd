/*
 * Builds the Windows hotkey registrar and logs once per call when its message window could not be
 * made.
 */
#include "desktop/HotKeyRegistrar.h"
#include "platform/Log.h"

#include "desktop/win32/Win32HotKeyRegistrar.h"

std::unique_ptr<HotKeyRegistrar> CreateHotKeyRegistrar() {
    auto registrar = std::make_unique<Win32HotKeyRegistrar>();
    if (!registrar->Valid())
        LogLine(
            "Zabro: system-wide hotkeys are not available in this session; "
            "the tray menu still launches every hotkey.");
    // Never null: without a window the registrar is still returned, and its RegisterHotKey fails
    // each time.
    return registrar;
}
