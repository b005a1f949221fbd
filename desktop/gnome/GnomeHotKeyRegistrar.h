#pragma once
// System-wide hotkeys on GNOME before its portal has global shortcuts (GNOME 43 to 47):
// each hotkey is a custom keybinding of GNOME's settings daemon (Settings, Keyboard, Custom
// Shortcuts) under a path of Zabro's own (…/custom-keybindings/zabro-<id>/), named after the
// hotkey, whose command is `zabro --activate <number>`: the settings daemon starts it on a
// press and the running Zabro starts the hotkey. Combinations that GNOME's own keybindings
// (window manager, shell, media keys) or the user's custom keybindings use are held by the
// desktop. Entries that are not Zabro's are never changed, and the list keeps their order;
// entries a killed run left are removed at the next start.
#include "desktop/HotKeyRegistrar.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

class GnomeHotKeyRegistrar : public HotKeyRegistrar {
public:
    // program: the command the keybindings run (this program's path by default).
    explicit GnomeHotKeyRegistrar(std::string program = {});
    ~GnomeHotKeyRegistrar() override;
    GnomeHotKeyRegistrar(const GnomeHotKeyRegistrar&) = delete;
    GnomeHotKeyRegistrar& operator=(const GnomeHotKeyRegistrar&) = delete;

    // True when the settings daemon's schemas are installed. (Whether its daemon runs is the
    // factory's question.)
    bool Available() const;

    bool RegisterHotKey(int id, unsigned modifiers, unsigned key) override;
    bool UnregisterHotKey(int id) override;
    RegistrationFailure LastFailure() const override { return Failure; }
    void DescribeHotKey(int id, int32_t number, const std::string& name) override;

    // Removes every entry of Zabro's and waits until the settings are written (the destructor
    // does it too).
    void ReleaseAll();

    // The accelerator text GNOME stores ("<Control><Alt>j", "<Shift>F5", "<Super>1"); empty
    // when the key has no name.
    static std::string Accelerator(unsigned modifiers, unsigned key);
    // modifiers (MOD_* bits, other modifiers above them) and the lower-case keysym of an
    // accelerator; nothing for a text that is none.
    static std::pair<unsigned, uint32_t> ParseAccelerator(const std::string& text);

private:
    struct State;
    std::unique_ptr<State> Impl;
    RegistrationFailure Failure = RegistrationFailure::TakenElsewhere;
};
