#pragma once
// System-wide hotkeys with the semantics of the Windows calls the program was designed on:
// one registration per identifier; registering an identifier again replaces its combination;
// a combination held by another identifier of ours or by another program fails; every
// registration ends with the registrar (the owner window owns it). A press is delivered
// through OnHotKey on the GUI thread, also inside nested event loops.
#include <cstdint>
#include <functional>
#include <memory>

constexpr unsigned MOD_ALT = 1;
constexpr unsigned MOD_CONTROL = 2;
constexpr unsigned MOD_SHIFT = 4;

// Why the last RegisterHotKey failed.
enum class RegistrationFailure {
    TakenElsewhere,    // another program (or another identifier of ours) holds the combination
    KeyNotOnKeyboard,  // no key of the current keyboard mapping gives the key
    Unavailable,       // this session has no system-wide hotkeys
};

class HotKeyRegistrar {
public:
    virtual ~HotKeyRegistrar() = default;

    // modifiers: MOD_* bits; key: a Windows virtual-key code. Key 0 never registers.
    virtual bool RegisterHotKey(int id, unsigned modifiers, unsigned key) = 0;
    virtual bool UnregisterHotKey(int id) = 0;
    // Meaningful right after a RegisterHotKey that returned false.
    virtual RegistrationFailure LastFailure() const { return RegistrationFailure::TakenElsewhere; }

    // Called with the identifier of the pressed combination.
    std::function<void(int id)> OnHotKey;
};

// X11 when the Qt platform is xcb, else the in-memory registrar (with a note on standard error).
std::unique_ptr<HotKeyRegistrar> CreateHotKeyRegistrar();
