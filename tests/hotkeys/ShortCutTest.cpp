#include "hotkeys/ShortCut.h"
#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(ShortCut, MakeAndSplit) {
    EXPECT_EQ(MakeShortCut(0x45, ssCtrl | ssAlt), 0xC045);
    EXPECT_EQ(MakeShortCut(0x70, ssShift), 0x2070);
    EXPECT_EQ(MakeShortCut(0xFF, ssShift | ssCtrl | ssAlt), 0xE0FF);
    EXPECT_EQ(MakeShortCut(0x41, 0), 0x0041);
    EXPECT_EQ(MakeShortCut(0x100, ssCtrl), 0);  // no key code above 255
    EXPECT_EQ(MakeShortCut(0x45, ssWin | ssCtrl), 0x5045);

    uint16_t key = 0;
    TShiftState shift = 0;
    SplitShortCut(0xC045, key, shift);
    EXPECT_EQ(key, 0x45);
    EXPECT_EQ(shift, ssCtrl | ssAlt);
    SplitShortCut(0xFF41, key, shift);  // bit 12 is Super; bits 8 to 11 stay with the key
    EXPECT_EQ(key, 0x0F41);
    EXPECT_EQ(shift, ssWin | ssShift | ssCtrl | ssAlt);
    SplitShortCut(0x1045, key, shift);
    EXPECT_EQ(key, 0x45);
    EXPECT_EQ(shift, ssWin);
    SplitShortCut(0, key, shift);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(shift, 0u);
}

TEST(ShortCutText, FixedKeyNames) {
    const struct {
        unsigned key;
        const char* name;  // UTF-8
    } table[] = {
        {0x08, "Rück"},      {0x09, "Tab"},    {0x0D, "Enter"},      {0x1B, "Esc"},   {0x20, "Leertaste"},
        {0x21, "BildAuf"},   {0x22, "BildAb"}, {0x23, "Ende"},       {0x24, "Pos1"},  {0x25, "Linksbündig"},
        {0x26, "Nach oben"}, {0x27, "Rechts"}, {0x28, "Nach unten"}, {0x2D, "Einfg"}, {0x2E, "Entf"},
        {0x30, "0"},         {0x39, "9"},      {0x41, "A"},          {0x5A, "Z"},     {0x60, "0"},
        {0x65, "5"},         {0x69, "9"},      {0x70, "F1"},         {0x79, "F10"},   {0x87, "F24"},
    };
    for (const auto& entry : table) {
        EXPECT_EQ(ShortCutText(TShortCut(entry.key)), Cp(entry.name)) << std::hex << entry.key;
    }
}

TEST(ShortCutText, ModifierPrefixesInFixedOrder) {
    const struct {
        TShortCut word;
        const char* text;
    } cases[] = {
        {0xC045, "Strg+Alt+E"},
        {0x2070, "Umsch+F1"},
        {0x6074, "Umsch+Strg+F5"},
        {0xE041, "Umsch+Strg+Alt+A"},
        {0x8025, "Alt+Linksbündig"},
        {0x0065, "5"},
        {0x0F41, "A"},  // only the low byte names the key
        {0x0000, ""},
        {0xE000, ""},  // modifiers without a key name give nothing
    };
    for (const auto& c : cases) EXPECT_EQ(ShortCutText(c.word), Cp(c.text)) << std::hex << c.word;
}

TEST(ShortCutText, SuperComesBeforeTheOtherPrefixes) {
#ifdef _WIN32
    const std::string super = "Win+";
#else
    const std::string super = "Super+";
#endif
    EXPECT_EQ(ShortCutText(0x1045), super + "E");
    EXPECT_EQ(ShortCutText(0x5045), super + "Strg+E");
    EXPECT_EQ(ShortCutText(0xF070), super + "Umsch+Strg+Alt+F1");
    EXPECT_EQ(ShortCutText(0x1000), "");  // no key, no text
}

// Keys outside the table take the layout's name when it is one character. The tests run
// without a display, where the layout is a US one.
TEST(ShortCutText, OtherKeysUseOneCharacterLayoutNames) {
    EXPECT_EQ(ShortCutText(0x40BD), "Strg+-");   // VK_OEM_MINUS
    EXPECT_EQ(ShortCutText(0x00BA), ";");        // VK_OEM_1
    EXPECT_EQ(ShortCutText(0x20BC), "Umsch+,");  // VK_OEM_COMMA
    EXPECT_EQ(ShortCutText(0x4010), "");         // VK_SHIFT: a longer name gives no text
    EXPECT_EQ(ShortCutText(0x4013), "");         // VK_PAUSE
    EXPECT_EQ(ShortCutText(0x40FF), "");         // no such key
}

}  // namespace
