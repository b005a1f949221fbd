#pragma once
// System-wide hotkeys with the semantics of the Windows calls the program was designed on:
// one registration per identifier; registering an identifier again replaces its combination;
// a combination held by another identifier of ours or by another program fails; every
// registration ends with the registrar (the owner window owns it). A press is delivered
// through OnHotKey on the GUI thread, also inside nested event loops.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr unsigned MOD_ALT = 1;
constexpr unsigned MOD_CONTROL = 2;
constexpr unsigned MOD_SHIFT = 4;
constexpr unsigned MOD_WIN = 8;

// Why the last RegisterHotKey failed.
enum class RegistrationFailure {
    TakenElsewhere,    // another program (or another identifier of ours) holds the combination
    TakenByDesktop,    // the desktop's own shortcuts or the user's own bindings there use it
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

    // Several registrations with the result of each, as if RegisterHotKey ran for them one
    // after the other in this order (Ok true, or false and Failure). A registrar that asks a
    // server sends them all before it reads the answers, so the whole batch costs about one
    // round trip instead of one per hotkey.
    struct Registration {
        int Id = 0;
        unsigned Modifiers = 0;
        unsigned Key = 0;
        bool Ok = false;
        RegistrationFailure Failure = RegistrationFailure::TakenElsewhere;
    };
    virtual void RegisterHotKeys(std::vector<Registration>& batch) {
        for (Registration& r : batch) {
            r.Ok = RegisterHotKey(r.Id, r.Modifiers, r.Key);
            if (!r.Ok) r.Failure = LastFailure();
        }
    }
    // A batch handed over as it grows, before RegisterHotKeys(batch) answers it: batch is the
    // batch so far (what it held at an earlier call unchanged, and the same vector each time).
    // A registrar that asks a server may send what it can at once, so that the server works on
    // it while the caller goes on; RegisterHotKeys(batch) with the whole batch must come next,
    // before any other call. By default nothing happens before RegisterHotKeys.
    virtual void SendAhead(std::vector<Registration>& /*batch*/) {}
    // True when what SendAhead sent takes effect as the server handles it, whenever its answers
    // are read: a caller may then read them later (RegisterHotKeys) without delaying a hotkey.
    virtual bool SendsAhead() const { return false; }
    // Several unregistrations; when it returns, every combination is free for other programs.
    virtual void UnregisterHotKeys(const std::vector<int>& ids) {
        for (int id : ids) UnregisterHotKey(id);
    }

    // What a desktop shows about the hotkey of an identifier in its own shortcut settings:
    // the hotkey's number (its ID) and its name (UTF-8). Given before RegisterHotKey; only the
    // portal registrar uses it.
    virtual void DescribeHotKey(int /*id*/, int32_t /*number*/, const std::string& /*name*/) {}

    // False for the registrar that reaches this process only (no system-wide hotkeys).
    virtual bool SystemWide() const { return true; }

    // While the key edit captures a combination (on) and after (off): a registrar whose desktop
    // can hold back every global shortcut for the program returns true. False means it cannot,
    // and the caller unregisters the list's own combinations for the time of the capture.
    virtual bool BlockForCapture(bool /*on*/) { return false; }

    // Called with the identifier of the pressed combination.
    std::function<void(int id)> OnHotKey;
    // A registrar whose desktop answers later (over D-Bus) returns true from RegisterHotKey
    // once the request is sent; when the desktop then refuses it, the identifier is left
    // unregistered and this is called with it and the reason, on the GUI thread.
    std::function<void(int id, RegistrationFailure why)> RegistrationFailed;
};

// X11 when the Qt platform is xcb; the desktop portal's GlobalShortcuts when Qt runs on Wayland
// and the portal offers them; else the in-memory registrar, not system-wide. Standard error
// says which one.
std::unique_ptr<HotKeyRegistrar> CreateHotKeyRegistrar();
