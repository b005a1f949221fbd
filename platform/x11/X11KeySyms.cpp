// Virtual-key codes and X keysyms, both ways.
#include "platform/x11/X11KeySyms.h"

#include <X11/keysym.h>

#include <string_view>
#include <unordered_map>

namespace {

struct KeysymVk {
    uint32_t Keysym;
    unsigned Vk;
};

// One row per key: the first row of a virtual key gives its keysym; further rows are other
// keysyms of the same key (shifted letters, keypad keys without NumLock, German letters).
// clang-format off
constexpr KeysymVk NamedKeys[] = {
    {XK_BackSpace, 0x08}, {XK_Tab, 0x09}, {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C},
    {XK_Return, 0x0D}, {XK_KP_Enter, 0x0D}, {XK_Shift_L, 0x10}, {XK_Shift_R, 0x10},
    {XK_Control_L, 0x11}, {XK_Control_R, 0x11}, {XK_Alt_L, 0x12}, {XK_Alt_R, 0x12},
    {XK_Meta_L, 0x12}, {XK_Meta_R, 0x12}, {XK_ISO_Level3_Shift, 0x12}, {XK_Pause, 0x13},
    {XK_Caps_Lock, 0x14}, {XK_Escape, 0x1B}, {XK_space, 0x20}, {XK_KP_Space, 0x20},
    {XK_Prior, 0x21}, {XK_Next, 0x22}, {XK_End, 0x23}, {XK_Home, 0x24}, {XK_Left, 0x25},
    {XK_Up, 0x26}, {XK_Right, 0x27}, {XK_Down, 0x28}, {XK_Select, 0x29}, {XK_Print, 0x2C},
    {XK_Sys_Req, 0x2C}, {XK_Execute, 0x2B}, {XK_Insert, 0x2D}, {XK_Delete, 0x2E},
    {XK_Help, 0x2F}, {XK_Super_L, 0x5B}, {XK_Super_R, 0x5C}, {XK_Menu, 0x5D},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B}, {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E}, {XK_KP_Divide, 0x6F},
    {XK_KP_Prior, 0x21}, {XK_KP_Next, 0x22}, {XK_KP_End, 0x23}, {XK_KP_Home, 0x24},
    {XK_KP_Left, 0x25}, {XK_KP_Up, 0x26}, {XK_KP_Right, 0x27}, {XK_KP_Down, 0x28},
    {XK_KP_Begin, 0x0C}, {XK_KP_Insert, 0x2D}, {XK_KP_Delete, 0x2E},
    {XK_Num_Lock, 0x90}, {XK_Scroll_Lock, 0x91},
    {XK_semicolon, 0xBA}, {XK_equal, 0xBB}, {XK_comma, 0xBC}, {XK_minus, 0xBD},
    {XK_period, 0xBE}, {XK_slash, 0xBF}, {XK_grave, 0xC0}, {XK_bracketleft, 0xDB},
    {XK_backslash, 0xDC}, {XK_bracketright, 0xDD}, {XK_apostrophe, 0xDE}, {XK_less, 0xE2},
    // Keys a German layout has in place of the US punctuation, with German Windows' codes.
    {XK_udiaeresis, 0xBA}, {XK_Udiaeresis, 0xBA}, {XK_plus, 0xBB}, {XK_numbersign, 0xBF},
    {XK_odiaeresis, 0xC0}, {XK_Odiaeresis, 0xC0}, {XK_ssharp, 0xDB},
    {XK_dead_circumflex, 0xDC}, {XK_asciicircum, 0xDC}, {XK_dead_acute, 0xDD},
    {XK_adiaeresis, 0xDE}, {XK_Adiaeresis, 0xDE},
};

// The keysym names (as the X library spells them) of the table's keys without a character.
constexpr struct {
    uint32_t Keysym;
    const char* Name;
} KeysymNames[] = {
    {XK_BackSpace, "BackSpace"}, {XK_Tab, "Tab"}, {XK_Clear, "Clear"}, {XK_Return, "Return"},
    {XK_Shift_L, "Shift_L"}, {XK_Control_L, "Control_L"}, {XK_Alt_L, "Alt_L"}, {XK_Pause, "Pause"},
    {XK_Caps_Lock, "Caps_Lock"}, {XK_Escape, "Escape"}, {XK_Prior, "Prior"}, {XK_Next, "Next"},
    {XK_End, "End"}, {XK_Home, "Home"}, {XK_Left, "Left"}, {XK_Up, "Up"}, {XK_Right, "Right"},
    {XK_Down, "Down"}, {XK_Select, "Select"}, {XK_Print, "Print"}, {XK_Execute, "Execute"},
    {XK_Insert, "Insert"}, {XK_Delete, "Delete"}, {XK_Help, "Help"}, {XK_Super_L, "Super_L"},
    {XK_Super_R, "Super_R"}, {XK_Menu, "Menu"}, {XK_KP_Multiply, "KP_Multiply"}, {XK_KP_Add, "KP_Add"},
    {XK_KP_Separator, "KP_Separator"}, {XK_KP_Subtract, "KP_Subtract"}, {XK_KP_Decimal, "KP_Decimal"},
    {XK_KP_Divide, "KP_Divide"}, {XK_Num_Lock, "Num_Lock"}, {XK_Scroll_Lock, "Scroll_Lock"},
};
// clang-format on

}  // namespace

unsigned VirtualKeyFromKeysym(uint32_t keysym) {
    if (keysym >= XK_a && keysym <= XK_z) return 'A' + (keysym - XK_a);
    if (keysym >= XK_A && keysym <= XK_Z) return keysym;
    if (keysym >= XK_0 && keysym <= XK_9) return keysym;
    if (keysym >= XK_F1 && keysym <= XK_F24) return 0x70 + (keysym - XK_F1);
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return 0x60 + (keysym - XK_KP_0);
    // Asked for every keycode of a keymap: a map, not a walk through the table.
    static const std::unordered_map<uint32_t, unsigned> byKeysym = [] {
        std::unordered_map<uint32_t, unsigned> map;
        for (const auto& row : NamedKeys) map.emplace(row.Keysym, row.Vk);  // the first row wins
        return map;
    }();
    const auto found = byKeysym.find(keysym);
    return found == byKeysym.end() ? 0 : found->second;
}

uint32_t KeysymFromVirtualKey(unsigned vk) {
    if (vk >= 'A' && vk <= 'Z') return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9') return vk;
    if (vk >= 0x70 && vk <= 0x87) return XK_F1 + (vk - 0x70);
    if (vk >= 0x60 && vk <= 0x69) return XK_KP_0 + (vk - 0x60);
    for (const auto& row : NamedKeys)
        if (row.Vk == vk) return row.Keysym;
    return 0;
}

std::string UsKeyName(unsigned vk) {
    const uint32_t keysym = KeysymFromVirtualKey(vk);
    if (keysym == 0) return {};
    // The US keysyms with a character are printable ASCII: letters come lower-case.
    if (keysym >= 0x20 && keysym <= 0x7e) {
        const char c = char(keysym);
        return std::string(1, c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c);
    }
    if (keysym >= XK_F1 && keysym <= XK_F24) return std::string("F").append(std::to_string(keysym - XK_F1 + 1));
    if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return std::string("Num ").append(1, char('0' + keysym - XK_KP_0));
    for (const auto& row : KeysymNames) {
        if (row.Keysym != keysym) continue;
        const std::string_view name = row.Name;
        if (!name.starts_with("KP_")) return std::string(name);
        std::string keypad = "Num ";
        keypad.append(name.substr(3));
        return keypad;
    }
    return {};
}
