#pragma once
// System-wide hotkeys on RegisterHotKey. The presses arrive as WM_HOTKEY at a hidden
// message-only window of the registrar, so every loop that dispatches the thread's messages
// delivers them: Qt's, a modal dialog's, a native file dialog's. Use it on one thread only.
#include "desktop/HotKeyRegistrar.h"

#include <map>
#include <utility>

class Win32HotKeyRegistrar : public HotKeyRegistrar {
public:
    Win32HotKeyRegistrar();
    ~Win32HotKeyRegistrar() override;
    Win32HotKeyRegistrar(const Win32HotKeyRegistrar&) = delete;
    Win32HotKeyRegistrar& operator=(const Win32HotKeyRegistrar&) = delete;

    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override;
    bool UnregisterHotKey(int id) override;

    // False when the window for the hotkey messages could not be made; nothing registers then.
    bool Valid() const { return Window != nullptr; }
    bool SystemWide() const override { return Valid(); }
    // The system's error code of the last failed registration (1409: the combination is taken).
    unsigned long LastError() const { return Error; }
    // The window (HWND) the hotkey messages go to.
    void* WindowHandle() const { return Window; }

private:
    static void Deliver(void* self, int id);

    void* Window = nullptr;
    std::map<int, std::pair<unsigned, unsigned>> Registrations;
    unsigned long Error = 0;
};
