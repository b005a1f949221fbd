/*
 * Checks the translation between Windows virtual-key codes, X11 keysyms and Qt keys, and of Qt
 * modifiers into shortcut bits. One table holds pairs that must map in both directions, another
 * the keysyms that lead to a code without being its answer on the way back. A sweep over the byte
 * range then extends the round trip to codes the tables leave out. Zero stands for "no key"
 * throughout.
 */
#include "desktop/KeyCodes.h"
#include "platform/x11/X11KeySyms.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <QKeyEvent>

namespace {

struct VkKeysym {
    unsigned Vk;
    uint32_t Keysym;
};

// The key of each virtual-key code, both ways.
// clang-format off
const VkKeysym BothWays[] = {
    {'A', XK_a}, {'Z', XK_z}, {'0', XK_0}, {'9', XK_9}, {0x70, XK_F1}, {0x74, XK_F5},
    {0x87, XK_F24}, {0x60, XK_KP_0}, {0x65, XK_KP_5}, {0x69, XK_KP_9}, {0x6A, XK_KP_Multiply},
    {0x6B, XK_KP_Add}, {0x6C, XK_KP_Separator}, {0x6D, XK_KP_Subtract}, {0x6E, XK_KP_Decimal},
    {0x6F, XK_KP_Divide}, {0x21, XK_Prior}, {0x22, XK_Next}, {0x23, XK_End}, {0x24, XK_Home},
    {0x25, XK_Left}, {0x26, XK_Up}, {0x27, XK_Right}, {0x28, XK_Down}, {0x2D, XK_Insert},
    {0x2E, XK_Delete}, {0x08, XK_BackSpace}, {0x09, XK_Tab}, {0x0D, XK_Return},
    {0x10, XK_Shift_L}, {0x11, XK_Control_L}, {0x12, XK_Alt_L}, {0x13, XK_Pause},
    {0x14, XK_Caps_Lock}, {0x1B, XK_Escape}, {0x20, XK_space}, {0x2C, XK_Print},
    {0x90, XK_Num_Lock}, {0x91, XK_Scroll_Lock}, {0xBA, XK_semicolon}, {0xBB, XK_equal},
    {0xBC, XK_comma}, {0xBD, XK_minus}, {0xBE, XK_period}, {0xBF, XK_slash}, {0xC0, XK_grave},
    {0xDB, XK_bracketleft}, {0xDC, XK_backslash}, {0xDD, XK_bracketright}, {0xDE, XK_apostrophe},
};
// clang-format on

TEST(KeyCodesTest, VirtualKeysAndKeysymsMapBothWays) {
    for (const auto& row : BothWays) {
        EXPECT_EQ(KeysymFromVirtualKey(row.Vk), row.Keysym) << std::hex << row.Vk;
        EXPECT_EQ(VirtualKeyFromKeysym(row.Keysym), row.Vk) << std::hex << row.Keysym;
    }
}

// Several keysyms share a code: right-hand modifiers give the general one, and the keypad's End
// gives that of End. Umlauts map to the code of their key, such as 0xBA for ü. XK_exclam has no
// code here, although the Qt lookup below turns an exclamation mark into '1'.
TEST(KeyCodesTest, OtherKeysymsOfAKeyGiveItsCode) {
    // clang-format off
    const VkKeysym oneWay[] = {
        {'A', XK_A}, {0x23, XK_KP_End}, {0x0D, XK_KP_Enter}, {0x09, XK_ISO_Left_Tab},
        {0x11, XK_Control_R}, {0x10, XK_Shift_R}, {0xBA, XK_udiaeresis}, {0xC0, XK_odiaeresis},
        {0xDE, XK_adiaeresis}, {0xDB, XK_ssharp}, {0xBB, XK_plus}, {0xBF, XK_numbersign},
        {0, XK_exclam}, {0, 0x1234}, {0, 0},
    };
    // clang-format on
    for (const auto& row : oneWay) EXPECT_EQ(VirtualKeyFromKeysym(row.Keysym), row.Vk) << std::hex << row.Keysym;
    EXPECT_EQ(KeysymFromVirtualKey(0), 0u);
    EXPECT_EQ(KeysymFromVirtualKey(0x07), 0u);
    // The first value beyond a byte must give nothing, not wrap round to code 0 or read past a
    // table.
    EXPECT_EQ(KeysymFromVirtualKey(0x100), 0u);
}

TEST(KeyCodesTest, EveryCodeWithAKeysymComesBackFromIt) {
    for (unsigned vk = 0; vk < 256; ++vk) {
        // Codes without a keysym are skipped. For the rest, the round trip also proves that no two
        // codes share a keysym, as the way back can return only one of them.
        if (uint32_t keysym = KeysymFromVirtualKey(vk)) {
            EXPECT_EQ(VirtualKeyFromKeysym(keysym), vk) << vk;
        }
    }
}

// Qt reports the character produced, so shifted characters go back to their key on the US layout:
// ')' to '0', ':' to the semicolon key. The Keypad flag separates equal keys: an asterisk is '8'
// on the main block but 0x6A on the keypad.
TEST(KeyCodesTest, QtKeysGiveTheUnshiftedKey) {
    struct {
        int Key;
        bool Keypad;
        unsigned Vk;
    } rows[] = {
        {Qt::Key_A, false, 'A'},          {Qt::Key_1, false, '1'},        {Qt::Key_Exclam, false, '1'},
        {Qt::Key_ParenRight, false, '0'}, {Qt::Key_Asterisk, false, '8'}, {Qt::Key_5, true, 0x65},
        {Qt::Key_Asterisk, true, 0x6A},   {Qt::Key_Plus, true, 0x6B},     {Qt::Key_Minus, true, 0x6D},
        {Qt::Key_Period, true, 0x6E},     {Qt::Key_Slash, true, 0x6F},    {Qt::Key_Enter, true, 0x0D},
        {Qt::Key_Home, true, 0x24},       {Qt::Key_F5, false, 0x74},      {Qt::Key_F24, false, 0x87},
        {Qt::Key_Tab, false, 9},          {Qt::Key_Backtab, false, 9},    {Qt::Key_Shift, false, 16},
        {Qt::Key_Control, false, 17},     {Qt::Key_Alt, false, 18},       {Qt::Key_Semicolon, false, 0xBA},
        {Qt::Key_Colon, false, 0xBA},     {Qt::Key_Plus, false, 0xBB},    {Qt::Key_QuoteDbl, false, 0xDE},
        {Qt::Key_Backspace, false, 8},    {Qt::Key_Delete, false, 0x2E},  {Qt::Key_Escape, false, 27},
        {Qt::Key_Space, false, 32},       {Qt::Key_unknown, false, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(VirtualKeyFromQtKey(row.Key, row.Keypad), row.Vk) << std::hex << row.Key << row.Keypad;
}

// Events built with this constructor carry no native key codes, so the result can only come from
// the Qt key and the modifiers.
TEST(KeyCodesTest, KeyEventWithoutKeycodeUsesTheQtKey) {
    const QKeyEvent shiftedOne(QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, "!");
    EXPECT_EQ(VirtualKeyFromKeyEvent(shiftedOne), '1');
    // KeypadModifier takes the role of the Keypad flag above; without it the key would be '5'.
    const QKeyEvent keypadFive(QEvent::KeyPress, Qt::Key_5, Qt::KeypadModifier, "5");
    EXPECT_EQ(VirtualKeyFromKeyEvent(keypadFive), 0x65u);
    const QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(VirtualKeyFromKeyEvent(f5), 0x74u);
}

TEST(KeyCodesTest, ModifiersGiveTheShortcutBits) {
    EXPECT_EQ(ShiftStateFromQt(Qt::NoModifier), 0u);
    EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier), 0x2000u);
    // Control and Alt contribute one bit each, 0x4000 and 0x8000 together making 0xC000.
    EXPECT_EQ(ShiftStateFromQt(Qt::ControlModifier | Qt::AltModifier), 0xC000u);
    // Meta and keypad have no shortcut bit and drop out, leaving Shift alone.
    EXPECT_EQ(ShiftStateFromQt(Qt::ShiftModifier | Qt::MetaModifier | Qt::KeypadModifier), 0x2000u);
}

}  // namespace
