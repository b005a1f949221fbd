// The combination as the portal's trigger text, as KDE's key code, and the check of what a
// portal reports as bound.
#include "desktop/portal/PortalTriggers.h"

#include "desktop/HotKeyRegistrar.h"

#include <gtest/gtest.h>
#include <QKeyCombination>

namespace {

constexpr unsigned CtrlAlt = MOD_CONTROL | MOD_ALT;

}  // namespace

TEST(PortalTriggers, TriggerTextAndKdeKeyCodeOfCombinations) {
    struct Case {
        unsigned Modifiers;
        unsigned Key;
        const char* Trigger;
        int KdeCode;
    };
    const Case cases[] = {
        {CtrlAlt, 'E', "CTRL+ALT+E", (Qt::CTRL | Qt::ALT | Qt::Key_E).toCombined()},
        {MOD_SHIFT, 0x74, "SHIFT+F5", (Qt::SHIFT | Qt::Key_F5).toCombined()},
        {MOD_WIN, 'E', "LOGO+E", (Qt::META | Qt::Key_E).toCombined()},
        // KDE matches what Shift with 7 types.
        {MOD_CONTROL | MOD_SHIFT | MOD_ALT | MOD_WIN, '7', "CTRL+ALT+SHIFT+LOGO+7",
         (Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_Ampersand).toCombined()},
        {MOD_CONTROL, 0x21, "CTRL+Prior", (Qt::CTRL | Qt::Key_PageUp).toCombined()},
        {MOD_CONTROL, 0xBB, "CTRL+equal", (Qt::CTRL | Qt::Key_Equal).toCombined()},  // the unshifted key, not "+"
        {MOD_ALT, 0x61, "ALT+KP_1", (Qt::AltModifier | Qt::KeypadModifier | Qt::Key_1).toCombined()},
        {0, 0x7B, "F12", Qt::Key_F12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortalTrigger(c.Modifiers, c.Key), c.Trigger) << c.Trigger;
        EXPECT_EQ(KdeKeyCodeIn("us", c.Modifiers, c.Key), c.KdeCode) << c.Trigger;
    }
}

// KDE stores and matches Ctrl+Shift+2 as Ctrl+@ (on a US layout): Shift goes into the symbol
// for every key but letters, by the layout in use; a combination that no key of the layout
// types that way gives nothing, so that its row is marked.
TEST(PortalTriggers, ShiftWithAKeyThatIsNotALetterBecomesTheShiftedSymbolOfTheLayout) {
    constexpr unsigned Ctrl = MOD_CONTROL, Shift = MOD_SHIFT, Alt = MOD_ALT, Super = MOD_WIN;
    struct Case {
        const char* Layout;
        unsigned Modifiers;
        unsigned Key;
        int KdeCode;
    };
    // clang-format off
    const Case cases[] = {
        {"us", Ctrl | Shift, '2', (Qt::CTRL | Qt::Key_At).toCombined()},
        {"us", Super | Shift, '1', (Qt::META | Qt::Key_Exclam).toCombined()},
        {"us", Ctrl | Alt | Shift, '0', (Qt::CTRL | Qt::ALT | Qt::Key_ParenRight).toCombined()},
        {"us", Alt | Shift, 0xBD, (Qt::ALT | Qt::Key_Underscore).toCombined()},          // minus
        {"us", Ctrl | Super | Shift, 0xBF, (Qt::CTRL | Qt::META | Qt::Key_Question).toCombined()},  // slash
        {"us", Ctrl | Shift, 0xDE, (Qt::CTRL | Qt::Key_QuoteDbl).toCombined()},          // apostrophe
        {"us", Ctrl | Shift, 0xDB, (Qt::CTRL | Qt::Key_BraceLeft).toCombined()},         // bracket
        {"us", Ctrl, '2', (Qt::CTRL | Qt::Key_2).toCombined()},                          // no Shift: the digit
        // Shift stays with letters, keys of one level, function and keypad keys.
        {"us", Ctrl | Shift, 'A', (Qt::CTRL | Qt::SHIFT | Qt::Key_A).toCombined()},
        {"us", Ctrl | Shift, 0x20, (Qt::CTRL | Qt::SHIFT | Qt::Key_Space).toCombined()},
        {"us", Shift, 0x74, (Qt::SHIFT | Qt::Key_F5).toCombined()},
        {"us", Alt | Shift, 0x61, (Qt::AltModifier | Qt::ShiftModifier | Qt::KeypadModifier | Qt::Key_1).toCombined()},
        // Another layout, another symbol.
        {"de", Ctrl | Shift, '2', (Qt::CTRL | Qt::Key_QuoteDbl).toCombined()},
        {"de", Ctrl | Shift, '7', (Qt::CTRL | Qt::Key_Slash).toCombined()},
        {"fr", Ctrl | Shift, '1', (Qt::CTRL | Qt::Key_1).toCombined()},                  // the digit is Shift's there
        // No key of the layout gives it: nothing to bind.
        {"de", Ctrl | Shift, 0xDC, 0},                                                  // backslash (AltGr there)
        {"no-such-layout", Ctrl | Shift, '2', 0},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(KdeKeyCodeIn(c.Layout, c.Modifiers, c.Key), c.KdeCode)
            << c.Layout << " " << c.Modifiers << " " << std::hex << c.Key;
}

TEST(PortalTriggers, KeysAndModifiersWithoutANameGiveNothing) {
    EXPECT_EQ(PortalTrigger(CtrlAlt, 0), "");
    EXPECT_EQ(PortalTrigger(CtrlAlt, 0xFF), "");
    EXPECT_EQ(KdeKeyCode(CtrlAlt, 0xFF), 0);
    EXPECT_EQ(PortalTrigger(0x10, 'E'), "");  // no such modifier
    EXPECT_EQ(KdeKeyCode(0x10, 'E'), 0);
}

TEST(PortalTriggers, ABoundTriggerCountsOnlyWhenItNamesTheSameCombination) {
    struct Case {
        const char* Description;
        unsigned Modifiers;
        unsigned Key;
        bool Same;
    };
    const Case cases[] = {
        {"Ctrl+Alt+E", CtrlAlt, 'E', true},
        {"CTRL+ALT+E", CtrlAlt, 'E', true},
        {"alt+ctrl+e", CtrlAlt, 'E', true},
        {"<Control><Alt>e", CtrlAlt, 'E', true},
        {"Meta+E", MOD_WIN, 'E', true},
        {"LOGO+E", MOD_WIN, 'E', true},
        {"Shift+F5", MOD_SHIFT, 0x74, true},
        {"Ctrl+PgUp", MOD_CONTROL, 0x21, true},
        {"Ctrl+Prior", MOD_CONTROL, 0x21, true},
        {"Alt+Num+1", MOD_ALT, 0x61, true},
        {"Ctrl+=", MOD_CONTROL, 0xBB, true},
        // What the portal bound instead, or nothing usable.
        {"Ctrl+Alt+F", CtrlAlt, 'E', false},
        {"Ctrl+E", CtrlAlt, 'E', false},
        {"Ctrl+Alt+Shift+E", CtrlAlt, 'E', false},
        {"Alt+1", MOD_ALT, 0x61, false},
        {"", CtrlAlt, 'E', false},
        {"Ctrl+Alt+", CtrlAlt, 'E', false},
        {"Hyper+Ctrl+Alt+E", CtrlAlt, 'E', false},
        {"<Control", CtrlAlt, 'E', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TriggerNamesCombination(c.Description, c.Modifiers, c.Key), c.Same) << c.Description;
}
