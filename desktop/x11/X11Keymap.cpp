/*
 * Copies the keyboard mapping out of an X server and answers from that copy which virtual key a
 * keycode stands for, which keycodes give a virtual key, and which modifier bits a keysym has. The
 * core protocol and XKB readers fill the same flat table, one row of PerKeycode columns for each
 * keycode from MinKeycode on, and the lookups read it through Keysym. The modifier map is read
 * separately and joined with that table by keycode. The last part turns keysyms into Windows-1252
 * names, and LayoutKeyName links both halves.
 */
#include "desktop/x11/X11Keymap.h"

#include "desktop/KeyCodes.h"
#include "desktop/x11/XcbReply.h"
#include "platform/Cp1252.h"
#include "platform/x11/X11KeySyms.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xkbcommon/xkbcommon-x11.h>

#include <QChar>
#include <QString>
#include <algorithm>

namespace {

// Columns kept per group of the XKB keymap, and groups kept: enough for every usual layout.
constexpr int XkbLevels = 4;
// With 4 levels this makes 16 columns a key: group 0 takes columns 0 to 3, group 1 takes 4 to 7,
// and so on.
constexpr int XkbGroups = 4;

struct XkbContextFree {
    void operator()(xkb_context* c) const { xkb_context_unref(c); }
};
struct XkbKeymapFree {
    void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
};

}  // namespace

// On a failed connection or reply the table stays empty and PerKeycode stays 0, so Keysym answers
// 0 for whatever it is asked.
X11Keymap::X11Keymap(xcb_connection_t* connection) {
    if (!connection || xcb_connection_has_error(connection)) return;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    MinKeycode = setup->min_keycode;
    // Both ends count: keycodes 8 to 255 make 248 rows.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto reply = OwnReply(xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, count), nullptr));
    if (reply) {
        PerKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        Keysyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    }
    ReadModifierMap(connection);
}

// Each failure on the way falls back to the core mapping, so the caller gets an XKB table or
// whatever the plain constructor can read.
X11Keymap X11Keymap::FromXkb(xcb_connection_t* connection) {
    if (!connection || xcb_connection_has_error(connection)) return X11Keymap(connection);
    const int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    std::unique_ptr<xkb_context, XkbContextFree> context(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
    if (device < 0 || !context) return X11Keymap(connection);
    std::unique_ptr<xkb_keymap, XkbKeymapFree> xkb(
        xkb_x11_keymap_new_from_device(context.get(), connection, device, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!xkb) return X11Keymap(connection);

    X11Keymap keymap;
    // An X keycode is one byte and starts at 8, while xkbcommon's keycodes are wider; without the
    // clamp the casts to xcb_keycode_t could wrap.
    const xkb_keycode_t first = std::max<xkb_keycode_t>(xkb_keymap_min_keycode(xkb.get()), 8);
    const xkb_keycode_t last = std::min<xkb_keycode_t>(xkb_keymap_max_keycode(xkb.get()), 255);
    if (first > last) return X11Keymap(connection);
    keymap.MinKeycode = xcb_keycode_t(first);
    keymap.PerKeycode = XkbLevels * XkbGroups;
    // Groups and levels a key lacks keep the 0 written here, which is X's "no symbol".
    keymap.Keysyms.assign(size_t(last - first + 1) * keymap.PerKeycode, 0);
    for (xkb_keycode_t code = first; code <= last; ++code) {
        const xkb_layout_index_t groups =
            std::min<xkb_layout_index_t>(xkb_keymap_num_layouts_for_key(xkb.get(), code), XkbGroups);
        for (xkb_layout_index_t group = 0; group < groups; ++group) {
            const xkb_level_index_t levels =
                std::min<xkb_level_index_t>(xkb_keymap_num_levels_for_key(xkb.get(), code, group), XkbLevels);
            for (xkb_level_index_t level = 0; level < levels; ++level) {
                const xkb_keysym_t* syms = nullptr;
                // A level may give several keysyms; the first one stands for it. With first = 8,
                // keycode 24, group 1 and level 1 land at 16 * 16 + 1 * 4 + 1 = 261.
                if (xkb_keymap_key_get_syms_by_level(xkb.get(), code, group, level, &syms) >= 1)
                    keymap.Keysyms[size_t(code - first) * keymap.PerKeycode + group * XkbLevels + level] = syms[0];
            }
        }
    }
    keymap.ReadModifierMap(connection);
    return keymap;
}

// The reply is 8 rows of equal length padded with 0, so zero entries are skipped. Without a reply
// Modifiers stays empty and each mask lookup finds nothing.
void X11Keymap::ReadModifierMap(xcb_connection_t* connection) {
    auto reply = OwnReply(xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!reply) return;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.get());
    const int per = reply->keycodes_per_modifier;
    Modifiers.assign(8, {});
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < per; ++i)
            if (xcb_keycode_t code = codes[row * per + i]) Modifiers[row].push_back(code);
}

uint32_t X11Keymap::Keysym(xcb_keycode_t keycode, int column) const {
    // The lower bound must be tested before the subtraction below, which would otherwise turn into
    // a huge index; the upper end is caught by the size test.
    if (keycode < MinKeycode || column < 0 || column >= PerKeycode) return 0;
    const size_t index = size_t(keycode - MinKeycode) * PerKeycode + column;
    return index < Keysyms.size() ? Keysyms[index] : 0;
}

uint32_t X11Keymap::KeyKeysym(xcb_keycode_t keycode) const {
    const uint32_t first = Keysym(keycode, 0);
    const uint32_t second = Keysym(keycode, 1);
    const bool keypadDigit =
        (second >= XK_KP_0 && second <= XK_KP_9) || second == XK_KP_Decimal || second == XK_KP_Separator;
    // A key with KP_End and KP_1 answers KP_1, while KP_Enter or KP_Add stays as it is because its
    // second column is no digit or decimal sign.
    if (first >= XK_KP_Space && first <= XK_KP_Equal && keypadDigit) return second;
    return first;
}

unsigned X11Keymap::VirtualKeyOf(xcb_keycode_t keycode) const { return VirtualKeyFromKeysym(KeyKeysym(keycode)); }

// Asks first which keys stand for vk at their main level, and only then searches all columns for
// the US keysym. The result is in rising keycode order, and callers such as LayoutKeyName take the
// front one.
std::vector<xcb_keycode_t> X11Keymap::KeycodesOf(unsigned vk) const {
    std::vector<xcb_keycode_t> found;
    if (PerKeycode == 0 || vk == 0) return found;
    const int keycodes = int(Keysyms.size()) / PerKeycode;
    // Every registration asks for the keycodes of its key: the whole map is looked through once.
    if (ByVirtualKey.empty()) {
        // Sizing the index makes it non-empty even if no key matches, so it is built once. It
        // relies on Keysyms not changing after the first question.
        ByVirtualKey.resize(256);
        for (int i = 0; i < keycodes; ++i) {
            const auto keycode = xcb_keycode_t(MinKeycode + i);
            if (const unsigned key = VirtualKeyOf(keycode); key > 0 && key < 256) ByVirtualKey[key].push_back(keycode);
        }
    }
    if (vk < ByVirtualKey.size() && !ByVirtualKey[vk].empty()) return ByVirtualKey[vk];
    const uint32_t keysym = KeysymFromVirtualKey(vk);
    if (keysym == 0) return found;
    for (int i = 0; i < keycodes; ++i)
        for (int column = 0; column < PerKeycode; ++column)
            if (Keysym(xcb_keycode_t(MinKeycode + i), column) == keysym) {
                found.push_back(xcb_keycode_t(MinKeycode + i));
                // One hit is enough: a keysym found in several columns must not list its keycode
                // twice.
                break;
            }
    return found;
}

// Row n of the modifier map is bit n of the mask: Alt_L on a key in row 3 gives 1 << 3 = 8, which
// is Mod1. Bits are or-ed, so a keysym on several keys or columns does no harm.
uint16_t X11Keymap::ModifierMaskOf(uint32_t keysym) const {
    uint16_t mask = 0;
    for (size_t row = 0; row < Modifiers.size(); ++row)
        for (xcb_keycode_t code : Modifiers[row])
            for (int column = 0; column < PerKeycode; ++column)
                if (Keysym(code, column) == keysym) mask |= uint16_t(1u << row);
    return mask;
}

uint16_t X11Keymap::AltMask() const {
    const uint16_t mask = ModifierMaskOf(XK_Alt_L) | ModifierMaskOf(XK_Alt_R);
    // With no Alt key in the modifier map, Mod1 is assumed.
    return mask ? mask : uint16_t(XCB_MOD_MASK_1);
}

uint16_t X11Keymap::SuperMask() const {
    // Super keys spread over two modifiers (an odd map) each set one bit: take the lower one.
    const uint16_t mask = ModifierMaskOf(XK_Super_L) | ModifierMaskOf(XK_Super_R);
    // The and with the negated value keeps the lowest set bit: Mod2 and Mod4 together are 0x50,
    // which leaves 0x10.
    return mask ? uint16_t(mask & -mask) : uint16_t(XCB_MOD_MASK_4);
}

namespace {

// The characters of keysyms outside Latin-1 and the Unicode range that Windows-1252 holds.
struct KeysymChar {
    uint32_t Keysym;
    char32_t Ucs;
};
constexpr KeysymChar Cp1252Extras[] = {
    {0x20ac, 0x20AC}, {0x01a9, 0x0160}, {0x01b9, 0x0161}, {0x01ae, 0x017D}, {0x01be, 0x017E}, {0x13bc, 0x0152},
    {0x13bd, 0x0153}, {0x13be, 0x0178}, {0x08f6, 0x0192}, {0x0afd, 0x201A}, {0x0afe, 0x201E}, {0x0ad0, 0x2018},
    {0x0ad1, 0x2019}, {0x0ad2, 0x201C}, {0x0ad3, 0x201D}, {0x0ae6, 0x2022}, {0x0aa9, 0x2013}, {0x0aaa, 0x2014},
    {0x0aae, 0x2026}, {0x0af1, 0x2020}, {0x0af2, 0x2021}, {0x0ac9, 0x2122}, {0x0ad5, 0x2030},
};

char32_t KeysymCharacter(uint32_t keysym) {
    // In these two ranges the keysym number equals the Latin-1 character code.
    if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) return keysym;
    // Unicode keysyms are the code point plus 0x01000000: 0x010020ac gives U+20AC.
    if ((keysym & 0xff000000) == 0x01000000) return keysym & 0x00ffffff;
    for (const auto& row : Cp1252Extras)
        if (row.Keysym == keysym) return row.Ucs;
    return 0;
}

}  // namespace

// Returns an empty string when there is no usable name, also when the upper-cased character does
// not fit into Windows-1252.
std::string KeysymName(uint32_t keysym) {
    if (keysym == 0) return {};
    const bool keypad = keysym >= XK_KP_Space && keysym <= XK_KP_9;
    if (char32_t ucs = KeysymCharacter(keysym); ucs >= 0x20 && ucs != 0x7f && !keypad) {
        const char32_t upper = QChar::toUpper(ucs);
        const QString text = QString::fromUcs4(&upper, 1);
        return ToCp1252Exact(text).value_or(std::string());
    }
    // Keys without a character of their own: a descriptive name, never a single character.
    if (const char* name = XKeysymToString(keysym)) {
        std::string text = name;
        // Keypad keys get a prefix of their own, so KP_Add becomes "Num Add".
        if (text.rfind("KP_", 0) == 0) text = "Num " + text.substr(3);
        return text.size() > 1 ? text : std::string();
    }
    return {};
}

// If no key of the layout gives vk, its US keysym supplies the name.
std::string LayoutKeyName(const X11Keymap& keymap, unsigned vk) {
    const std::vector<xcb_keycode_t> keycodes = keymap.KeycodesOf(vk);
    return KeysymName(keycodes.empty() ? KeysymFromVirtualKey(vk) : keymap.Keysym(keycodes.front(), 0));
}
