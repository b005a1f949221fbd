// The registration pass, the press dispatch and the tray items, without a main window.
#include "app/HotKeyDispatch.h"
#include "hotkeys/ShortCut.h"
#include "tests/app/AppTestSupport.h"

#include <QMenu>

namespace {

class HotKeyDispatchTest : public AppTest {
protected:
    MemoryHotKeyRegistrar Registrar;
    QMenu Menu;
    std::vector<QAction*> Triggered;
    HotKeyDispatch Dispatch{Registrar, Menu, [this](QAction* item) { Triggered.push_back(item); }};

    std::vector<std::string> ItemNames() const {
        std::vector<std::string> names;
        for (QAction* item : Menu.actions()) names.push_back(ToCp1252(item->text()));
        return names;
    }
};

TEST_F(HotKeyDispatchTest, RepeatedPassesRegisterEachHotKeyOnceWithOneMenuItem) {
    THotZabro& editor = AddHotKey("Editor", MakeShortCut('E', ssCtrl | ssAlt));
    THotZabro& notes = AddHotKey("Notes & more", MakeShortCut('N', ssShift));
    for (int pass = 0; pass < 2; ++pass) Dispatch.RegisterAllHotKeys(*HotKeyFile->HotKeyList);

    ASSERT_NE(editor.Atom, 0);
    EXPECT_EQ(Registrar.CombinationOf(editor.Atom), std::make_pair(CtrlAlt, unsigned('E')));
    EXPECT_EQ(Registrar.CombinationOf(notes.Atom), std::make_pair(unsigned(MOD_SHIFT), unsigned('N')));
    EXPECT_EQ(Registrar.Count(), 2);
    // The '&' stays a character, not a mnemonic.
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Editor", "Notes && more"}));

    Dispatch.MenuItemOf(notes.ID)->trigger();
    ASSERT_EQ(Triggered.size(), 1u);
    EXPECT_EQ(Triggered[0], Dispatch.MenuItemOf(notes.ID));

    Dispatch.UnregisterHotKeyEntry(editor);
    EXPECT_EQ(Dispatch.MenuItemOf(editor.ID), nullptr);
    EXPECT_EQ(Registrar.CombinationOf(editor.Atom), std::nullopt);
    EXPECT_EQ(ItemNames(), (std::vector<std::string>{"Notes && more"}));
    Dispatch.UnregisterAllHotKeys(*HotKeyFile->HotKeyList);
    EXPECT_EQ(Registrar.Count(), 0);
    EXPECT_TRUE(Menu.actions().isEmpty());
}

TEST_F(HotKeyDispatchTest, APressStartsOnlyTheHotKeysRegisteredUnderItsIdentifier) {
    THotZabro& first = AddHotKey("First", MakeShortCut('1', ssCtrl), {1});
    AddHotKey("Second", MakeShortCut('2', ssCtrl), {3});
    THotZabro& unregistered = AddHotKey("Unregistered", MakeShortCut('3', ssCtrl), {2});
    Dispatch.RegisterHotKeyEntry(first);
    Dispatch.RegisterHotKeyEntry(*HotKeyNamed("Second"));

    HotKeyDispatch::WMHotKey(*HotKeyFile->HotKeyList, first.Atom);
    EXPECT_EQ(Starts, (std::vector<unsigned>{ShowCodeForExecMode(1)}));
    // A hotkey without an identifier is not the target of a message that carries none.
    HotKeyDispatch::WMHotKey(*HotKeyFile->HotKeyList, 0);
    EXPECT_EQ(Starts.size(), 1u);

    // The tray item starts its hotkey by its tag, registered or not.
    QAction item;
    item.setData(unregistered.ID);
    HotKeyDispatch::StartMenuItem(*HotKeyFile->HotKeyList, item);
    EXPECT_EQ(Starts, (std::vector<unsigned>{ShowCodeForExecMode(1), ShowCodeForExecMode(2)}));
}

}  // namespace
