#pragma once
// A snapshot of an X server's keyboard and modifier mapping, and what the hotkey code asks of it.
// A key's keysyms come in columns: first those of the first layout group by level, then those
// of the other groups.
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

class X11Keymap {
public:
    // Reads both mappings from the core protocol; an empty map when the connection fails.
    explicit X11Keymap(xcb_connection_t* connection);
    // The keysyms from the server's XKB keymap through xkbcommon, group by group (the core
    // mapping mixes the groups' levels); the core one where the server has no XKB. The
    // connection must have XKB set up (xkb_x11_setup_xkb_extension).
    static X11Keymap FromXkb(xcb_connection_t* connection);

    uint32_t Keysym(xcb_keycode_t keycode, int column) const;
    // The keysym a key stands for, whatever modifiers are held: its first level, except on the
    // keypad, where the digit level is taken (so keypad 1 is VK_NUMPAD1 with NumLock on or off).
    uint32_t KeyKeysym(xcb_keycode_t keycode) const;
    unsigned VirtualKeyOf(xcb_keycode_t keycode) const;
    // Every keycode that stands for the virtual key; if none does, every keycode that gives the
    // key's US keysym at some level.
    std::vector<xcb_keycode_t> KeycodesOf(unsigned vk) const;
    // The modifier bits the keysym is bound to in the modifier map (0 when unbound).
    uint16_t ModifierMaskOf(uint32_t keysym) const;

    uint16_t NumLockMask() const { return ModifierMaskOf(0xff7f); }
    uint16_t ScrollLockMask() const { return ModifierMaskOf(0xff14); }
    uint16_t AltMask() const;
    // The Super (Windows logo) keys' modifier, usually Mod4.
    uint16_t SuperMask() const;
    bool Empty() const { return Keysyms.empty(); }

private:
    X11Keymap() = default;
    void ReadModifierMap(xcb_connection_t* connection);

    xcb_keycode_t MinKeycode = 0;
    int PerKeycode = 0;
    std::vector<uint32_t> Keysyms;
    std::vector<std::vector<xcb_keycode_t>> Modifiers;  // 8 rows: Shift, Lock, Control, Mod1..Mod5
    // 256 rows: the keycodes of each virtual key, found at the first question.
    mutable std::vector<std::vector<xcb_keycode_t>> ByVirtualKey;
};

// Qt's own X connection when Qt runs on xcb, else nullptr.
xcb_connection_t* QtXcbConnection();

// The layout's name of a virtual key in the given keymap (see KeyboardLayoutKeyName).
std::string LayoutKeyName(const X11Keymap& keymap, unsigned vk);
// The name of a keysym: its character upper-cased in cp1252, else a longer descriptive name.
std::string KeysymName(uint32_t keysym);
