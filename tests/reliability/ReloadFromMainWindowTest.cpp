// Reload of a large list from the main window: every reload gives each hotkey its identifier
// and registration again. With 10 000 hotkeys the atom table (16 384 entries) holds one set of
// identifiers but not two, so a reload that kept the old identifiers would run it full by the
// second reload.
#include "ReliabilitySupport.h"
#include "tests/app/AppTestSupport.h"

#include <QPushButton>

class ReloadFromMainWindowTest : public AppTest {};

TEST_F(ReloadFromMainWindowTest, TenThousandHotKeysStayRegisteredOverRepeatedReloads) {
    // 10 000 hotkeys, of which the first 2 000 have a combination of their own.
    HotKeyFile = MakeHotKeys(10000, "many");
    for (int32_t i = 0; i < HotKeyFile->HotKeyList->Count(); ++i) {
        const int key = i % 250, modifiers = i / 250;
        HotKeyFile->HotKeyAt(i)->ShortCut =
            // Each with Ctrl or Alt: a typing key with Shift alone is never registered.
            i < 2000 ? static_cast<TShortCut>(((modifiers % 6 + 2) << 13) | (0x30 + key % 90)) : 0;
    }
    SaveHotKeyFile();
    StartForm();

    for (int reload = 0; reload < 3; ++reload) Form->BtnReload->click();
    ASSERT_TRUE(Messages.empty()) << Messages[0].Text;
    ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 10000);
    std::set<uint16_t> atoms;
    std::set<std::pair<unsigned, unsigned>> held;
    for (int32_t i = 0; i < HotKeyFile->HotKeyList->Count(); ++i) {
        const THotZabro& hotKey = *HotKeyFile->HotKeyAt(i);
        ASSERT_NE(hotKey.Atom, 0) << hotKey.Name << " has no identifier after the reloads";
        atoms.insert(hotKey.Atom);
        if (const auto combination = HeldBy(hotKey)) held.insert(*combination);
    }
    EXPECT_EQ(atoms.size(), 10000u);
    std::set<TShortCut> combinations;
    for (int32_t i = 0; i < 2000; ++i) combinations.insert(HotKeyFile->HotKeyAt(i)->ShortCut);
    EXPECT_EQ(held.size(), combinations.size());
}
