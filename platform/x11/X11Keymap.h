#pragma once
// A snapshot of an X server's keyboard and modifier mapping, and what the hotkey code asks of it.
#include <xcb/xcb.h>

#include <cstdint>
#include <string>
#include <vector>

class X11Keymap {
public:
    // Reads both mappings; an empty map when the connection fails.
    explicit X11Keymap(xcb_connection_t* connection);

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
    bool Empty() const { return keysyms_.empty(); }

private:
    xcb_keycode_t minKeycode_ = 0;
    int perKeycode_ = 0;
    std::vector<uint32_t> keysyms_;
    std::vector<std::vector<xcb_keycode_t>> modifiers_;  // 8 rows: Shift, Lock, Control, Mod1..Mod5
    std::vector<std::vector<xcb_keycode_t>> byVirtualKey_;  // 256 rows: the keycodes of each virtual key
};

// Qt's own X connection when Qt runs on xcb, else nullptr.
xcb_connection_t* QtXcbConnection();

// The layout's name of a virtual key in the given keymap (see KeyboardLayoutKeyName).
std::string LayoutKeyName(const X11Keymap& keymap, unsigned vk);
// The name of a keysym: its character upper-cased in cp1252, else a longer descriptive name.
std::string KeysymName(uint32_t keysym);
