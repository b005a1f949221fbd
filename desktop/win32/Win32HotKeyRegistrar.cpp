#include "desktop/win32/Win32HotKeyRegistrar.h"

#include "platform/win32/Win32Calls.h"

namespace {
constexpr unsigned long ErrorInvalidParameter = 87;
}

Win32HotKeyRegistrar::Win32HotKeyRegistrar()
    : Window(win32::CreateHotKeyWindow(&Win32HotKeyRegistrar::Deliver, this)) {}

Win32HotKeyRegistrar::~Win32HotKeyRegistrar() {
    for (const auto& registration : Registrations) win32::UnregisterHotKey(Window, registration.first);
    win32::DestroyHotKeyWindow(Window);
}

bool Win32HotKeyRegistrar::RegisterHotKey(int id, unsigned modifiers, unsigned key) {
    modifiers &= MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;
    if (!Window || key == 0) {
        Error = ErrorInvalidParameter;
        return false;
    }
    const std::pair<unsigned, unsigned> combination{modifiers, key};
    const auto old = Registrations.find(id);
    if (old != Registrations.end()) {
        if (old->second == combination) return true;
        // Windows would keep the old combination beside the new one under the same
        // identifier; here the identifier moves, and stays where it was when the move fails.
        win32::UnregisterHotKey(Window, id);
    }
    Error = win32::RegisterHotKey(Window, id, modifiers, key);
    if (Error == 0) {
        Registrations[id] = combination;
        return true;
    }
    if (old != Registrations.end() && win32::RegisterHotKey(Window, id, old->second.first, old->second.second) != 0)
        Registrations.erase(old);  // taken by another program in between: it is gone
    return false;
}

bool Win32HotKeyRegistrar::UnregisterHotKey(int id) {
    const auto it = Registrations.find(id);
    if (it == Registrations.end()) return false;
    win32::UnregisterHotKey(Window, id);
    Registrations.erase(it);
    return true;
}

void Win32HotKeyRegistrar::Deliver(void* self, int id) {
    auto* registrar = static_cast<Win32HotKeyRegistrar*>(self);
    // A press still queued when its registration went is not delivered.
    if (!registrar->Registrations.count(id) || !registrar->OnHotKey) return;
    // A copy, so the handler may destroy the registrar or replace the handler.
    const auto handler = registrar->OnHotKey;
    handler(id);
}
