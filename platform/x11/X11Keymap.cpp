/*
 * Copies the server's keysym table and modifier map once and answers from that copy. The
 * constructor files each keycode under the virtual key its keysym stands for, so KeycodesOf
 * normally just reads a row and searches the raw table only when that row is empty. Later mapping
 * changes don't reach an existing object. KeysymName needs no keymap; LayoutKeyName feeds it the
 * keysym found through one.
 */
#include "platform/x11/X11Keymap.h"

#include "platform/Cp1252.h"
#include "platform/KeyCodes.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <QChar>
#include <QString>
#include <cstdlib>

X11Keymap::X11Keymap(xcb_connection_t* connection) {
    if (!connection || xcb_connection_has_error(connection)) return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    minKeycode_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    // Both requests go out before either reply is awaited, so they share a round trip. A failed
    // request gives a null reply: without keysyms perKeycode_ stays 0 and Keysym answers 0 for
    // every column.
    auto keyCookie = xcb_get_keyboard_mapping(connection, setup->min_keycode, count);
    auto modCookie = xcb_get_modifier_mapping(connection);
    if (auto* reply = xcb_get_keyboard_mapping_reply(connection, keyCookie, nullptr)) {
        perKeycode_ = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        keysyms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }
    if (auto* reply = xcb_get_modifier_mapping_reply(connection, modCookie, nullptr)) {
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int per = reply->keycodes_per_modifier;
        modifiers_.resize(8);
        // The row number is the modifier's bit number, which ModifierMaskOf counts on. Unused
        // slots hold keycode 0 and are left out.
        for (int row = 0; row < 8; ++row)
            for (int i = 0; i < per; ++i)
                if (xcb_keycode_t code = codes[row * per + i]) modifiers_[row].push_back(code);
        std::free(reply);
    }
    // Every registration asks for the keycodes of its key: found once per mapping.
    if (perKeycode_ > 0) {
        // Must follow the keysym copy, which VirtualKeyOf reads. Keycodes are visited upwards, so
        // a row's front is its lowest.
        byVirtualKey_.resize(256);
        const int keycodes = int(keysyms_.size()) / perKeycode_;
        for (int i = 0; i < keycodes; ++i) {
            const auto keycode = xcb_keycode_t(minKeycode_ + i);
            if (const unsigned vk = VirtualKeyOf(keycode); vk > 0 && vk < 256) byVirtualKey_[vk].push_back(keycode);
        }
    }
}

uint32_t X11Keymap::Keysym(xcb_keycode_t keycode, int column) const {
    if (keycode < minKeycode_ || column < 0 || column >= perKeycode_) return 0;
    // With a minimum keycode of 8 and 7 keysyms per keycode, keycode 38, column 1 lies at 30 * 7 +
    // 1 = 211.
    const size_t index = size_t(keycode - minKeycode_) * perKeycode_ + column;
    return index < keysyms_.size() ? keysyms_[index] : 0;
}

uint32_t X11Keymap::KeyKeysym(xcb_keycode_t keycode) const {
    const uint32_t first = Keysym(keycode, 0);
    const uint32_t second = Keysym(keycode, 1);
    const bool keypadDigit = (second >= XK_KP_0 && second <= XK_KP_9) || second == XK_KP_Decimal ||
                             second == XK_KP_Separator;
    // A key with KP_End and KP_1 gives KP_1; one with KP_Enter on both levels keeps its first.
    if (first >= XK_KP_Space && first <= XK_KP_Equal && keypadDigit) return second;
    return first;
}

unsigned X11Keymap::VirtualKeyOf(xcb_keycode_t keycode) const {
    return VirtualKeyFromKeysym(KeyKeysym(keycode));
}

std::vector<xcb_keycode_t> X11Keymap::KeycodesOf(unsigned vk) const {
    std::vector<xcb_keycode_t> found;
    if (perKeycode_ == 0 || vk == 0) return found;
    if (vk < byVirtualKey_.size() && !byVirtualKey_[vk].empty()) return byVirtualKey_[vk];
    const int keycodes = int(keysyms_.size()) / perKeycode_;
    // Where the less sign exists only as shifted comma, 0xE2 has no row, since that key is filed
    // under 0xBC; searching all columns then finds the comma key.
    const uint32_t keysym = KeysymFromVirtualKey(vk);
    if (keysym == 0) return found;
    for (int i = 0; i < keycodes; ++i)
        for (int column = 0; column < perKeycode_; ++column)
            if (Keysym(xcb_keycode_t(minKeycode_ + i), column) == keysym) {
                found.push_back(xcb_keycode_t(minKeycode_ + i));
                break;
            }
    return found;
}

uint16_t X11Keymap::ModifierMaskOf(uint32_t keysym) const {
    uint16_t mask = 0;
    for (size_t row = 0; row < modifiers_.size(); ++row)
        for (xcb_keycode_t code : modifiers_[row])
            for (int column = 0; column < perKeycode_; ++column)
                if (Keysym(code, column) == keysym) mask |= uint16_t(1u << row);
    return mask;
}

uint16_t X11Keymap::AltMask() const {
    const uint16_t mask = ModifierMaskOf(XK_Alt_L) | ModifierMaskOf(XK_Alt_R);
    // With no Alt key bound, Mod1 stands in, so the result is never 0 and an Alt combination keeps
    // a modifier bit.
    return mask ? mask : uint16_t(XCB_MOD_MASK_1);
}

namespace {

// The characters of keysyms outside Latin-1 and the Unicode range that Windows-1252 holds.
struct KeysymChar {
    uint32_t keysym;
    char32_t ucs;
};
constexpr KeysymChar kCp1252Extras[] = {
    {0x20ac, 0x20AC}, {0x01a9, 0x0160}, {0x01b9, 0x0161}, {0x01ae, 0x017D}, {0x01be, 0x017E},
    {0x13bc, 0x0152}, {0x13bd, 0x0153}, {0x13be, 0x0178}, {0x08f6, 0x0192}, {0x0afd, 0x201A},
    {0x0afe, 0x201E}, {0x0ad0, 0x2018}, {0x0ad1, 0x2019}, {0x0ad2, 0x201C}, {0x0ad3, 0x201D},
    {0x0ae6, 0x2022}, {0x0aa9, 0x2013}, {0x0aaa, 0x2014}, {0x0aae, 0x2026}, {0x0af1, 0x2020},
    {0x0af2, 0x2021}, {0x0ac9, 0x2122}, {0x0ad5, 0x2030},
};

char32_t KeysymCharacter(uint32_t keysym) {
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return keysym;
    // Unicode keysyms carry the code point in their low 24 bits: 0x010020AC gives U+20AC, as the
    // table does for 0x20ac.
    if ((keysym & 0xff000000) == 0x01000000) return keysym & 0x00ffffff;
    for (const auto& row : kCp1252Extras)
        if (row.keysym == keysym) return row.ucs;
    return 0;
}

}  // namespace

std::string KeysymName(uint32_t keysym) {
    if (keysym == 0) return {};
    const bool keypad = keysym >= XK_KP_Space && keysym <= XK_KP_9;
    if (char32_t ucs = KeysymCharacter(keysym); ucs >= 0x20 && ucs != 0x7f && !keypad) {
        const char32_t upper = QChar::toUpper(ucs);
        const QString text = QString::fromUcs4(&upper, 1);
        // A character that Windows-1252 lacks ends here with an empty name; it does not go on to
        // the X name below.
        return ToCp1252Exact(text).value_or(std::string());
    }
    // Keys without a character of their own: a descriptive name, never a single character.
    if (const char* name = XKeysymToString(keysym)) {
        std::string text = name;
        if (text.rfind("KP_", 0) == 0) text = "Num " + text.substr(3);
        return text.size() > 1 ? text : std::string();
    }
    return {};
}

std::string LayoutKeyName(const X11Keymap& keymap, unsigned vk) {
    const std::vector<xcb_keycode_t> keycodes = keymap.KeycodesOf(vk);
    // A virtual key that no keycode gives is still named, by its US keysym.
    return KeysymName(keycodes.empty() ? KeysymFromVirtualKey(vk) : keymap.Keysym(keycodes.front(), 0));
}
