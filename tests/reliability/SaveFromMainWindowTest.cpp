// The main window's Save when the disk refuses the write half-way: the error is shown, the
// file keeps its old bytes and the list stays marked as changed.
#include "ReliabilitySupport.h"
#include "tests/app/AppTestSupport.h"

#include <QPushButton>

class SaveFromMainWindowTest : public AppTest {};

TEST_F(SaveFromMainWindowTest, AFailedWriteShowsTheErrorKeepsTheFileAndTheChangesMark) {
    AddHotKey("kept", CtrlAltA, {0});
    SaveHotKeyFile();
    const std::vector<uint8_t> old = FileContent(HotKeyFileName);
    StartForm();
    for (int i = 0; i < 1000; ++i) AddHotKey("added " + std::to_string(i), 0, {0});
    Form->Modified = true;

    Answers = {IDOK};
    {
        ScopedFileSizeLimit limit(8192);
        ASSERT_TRUE(limit.Active);
        Form->BtnSave->click();
    }
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages[0].Caption, "Zabro");
    EXPECT_EQ(Messages[0].Style & 0xF0, MB_ICONSTOP);
    EXPECT_EQ(Messages[0].Text.back(), '.');
    EXPECT_EQ(FileContent(HotKeyFileName), old);
    EXPECT_TRUE(Form->Modified);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // With room on the disk again the same Save writes the list and clears the mark.
    Form->BtnSave->click();
    EXPECT_EQ(Messages.size(), 1u);
    EXPECT_FALSE(Form->Modified);
    EXPECT_GT(FileContent(HotKeyFileName).size(), old.size());
}
