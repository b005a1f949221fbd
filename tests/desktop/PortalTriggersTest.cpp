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
        {MOD_CONTROL | MOD_SHIFT | MOD_ALT | MOD_WIN, '7', "CTRL+ALT+SHIFT+LOGO+7",
         (Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::META | Qt::Key_7).toCombined()},
        {MOD_CONTROL, 0x21, "CTRL+Prior", (Qt::CTRL | Qt::Key_PageUp).toCombined()},
        {MOD_CONTROL, 0xBB, "CTRL+equal", (Qt::CTRL | Qt::Key_Equal).toCombined()},  // the unshifted key, not "+"
        {MOD_ALT, 0x61, "ALT+KP_1", (Qt::AltModifier | Qt::KeypadModifier | Qt::Key_1).toCombined()},
        {0, 0x7B, "F12", Qt::Key_F12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PortalTrigger(c.Modifiers, c.Key), c.Trigger) << c.Trigger;
        EXPECT_EQ(KdeKeyCode(c.Modifiers, c.Key), c.KdeCode) << c.Trigger;
    }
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
