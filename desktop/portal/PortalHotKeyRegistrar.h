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
// KWin), the registrar therefore asks it whether a combination is free, binds and moves the
// session's shortcuts through it, and unregisters them there at the end.
#include "desktop/HotKeyRegistrar.h"

#include <memory>
#include <string>

class PortalHotKeyRegistrar : public HotKeyRegistrar {
public:
    // sessionToken: names the portal session; on KDE also the component of the shortcuts in
    // its settings. Empty: "zabro", or "zabro_<pid>" while another Zabro holds "zabro".
    explicit PortalHotKeyRegistrar(const std::string& sessionToken = {});
    ~PortalHotKeyRegistrar() override;
    PortalHotKeyRegistrar(const PortalHotKeyRegistrar&) = delete;
    PortalHotKeyRegistrar& operator=(const PortalHotKeyRegistrar&) = delete;

    // True when the session bus has a portal with GlobalShortcuts.
    bool Available() const;
    // True when the bindings go through KDE's global shortcut service.
    bool ThroughKde() const;

    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override;
    bool UnregisterHotKey(int id) override;
    void DescribeHotKey(int id, int32_t number, const std::string& name) override;

    // Ends every binding and the portal session (the destructor does it too).
    void ReleaseAll();

    // How long a portal request may take before it counts as failed; a binding, for which the
    // desktop may ask its user, may take longer.
    static constexpr int ResponseTimeoutMs = 5000;
    static constexpr int UserAnswerTimeoutMs = 60000;

private:
    struct State;
    std::unique_ptr<State> Impl;
};
