#pragma once
// System-wide hotkeys in a Wayland session through the desktop portal's GlobalShortcuts, on
// the session bus: one portal session per registrar, one shortcut per identifier
// ("hotkey-<number>", described by the hotkey's name). Presses arrive as the portal's
// Activated signal, which it sends to every client: only those of our own session count, and
// they reach OnHotKey on the GUI thread, also inside nested event loops.
//
// KDE Plasma binds only the shortcuts given when the session is created and reports every
// combination as bound, also one that another program holds, and keeps a binding after its
// session ends. Where KDE's own global shortcut service runs (org.kde.KGlobalAccel, inside
// KWin), the registrar therefore binds and moves the session's shortcuts through it, which
// says whether a combination was free, and unregisters them there at the end.
//
// Registering answers at once; a refusal that the desktop sends later reaches
// RegistrationFailed.
#include "desktop/HotKeyRegistrar.h"

#include <memory>
#include <string>

class PortalRegistrarState;

class PortalHotKeyRegistrar : public HotKeyRegistrar {
public:
    // sessionToken: names the portal session; on KDE also the component of the shortcuts in
    // its settings. Empty: "zabro", or "zabro_<pid>" while another Zabro holds "zabro".
    // Asks the portal for a session and waits for it (a bounded time).
    explicit PortalHotKeyRegistrar(const std::string& sessionToken = {});
    ~PortalHotKeyRegistrar() override;
    PortalHotKeyRegistrar(const PortalHotKeyRegistrar&) = delete;
    PortalHotKeyRegistrar& operator=(const PortalHotKeyRegistrar&) = delete;

    // True when the portal gave a session and bound its shortcut: only then does it count.
    bool Available() const;
    // True when the bindings go through KDE's global shortcut service.
    bool ThroughKde() const;
    // Why the portal does not count (empty while it does).
    std::string WhyUnavailable() const;

    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override;
    bool UnregisterHotKey(int id) override;
    RegistrationFailure LastFailure() const override;
    void DescribeHotKey(int id, int32_t number, const std::string& name) override;
    // On KDE: the desktop's shortcuts are blocked while a modifier is held in the capture.
    bool BlockForCapture(bool on) override;

    // No registration awaits the desktop's answer (tests and benchmarks wait for it).
    bool Settled() const;

    // Ends every binding and the portal session (the destructor does it too), waiting until
    // the desktop has them all.
    void ReleaseAll();

private:
    std::unique_ptr<PortalRegistrarState> State;
};
