// Open and Reload: the question first, the registrations moved to the loaded list, and what
// survives a load that fails.
#include "AppTestSupport.h"

#include <QLabel>
#include <QPushButton>

namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

}  // namespace

class FileCommandsTest : public AppTest {
protected:
    // KeyList.ZBR with "x" (ID 0, Ctrl+Alt+A) and "y" (ID 1, Ctrl+Alt+B); other.zbr with "o".
    void SetUp() override {
        AppTest::SetUp();
        FileBytes other;
        other.Int(156).Int(100).Byte(0).Int(108).Int(1).HotKey(5, "o", 0xC043).Int(5);
        WriteFile(Path("other.zbr"), other.Padded());
        AddHotKey("x", CtrlAltA);
        AddHotKey("y", CtrlAltB);
        SaveHotKeyFile();
        StartForm();
    }
};

TEST_F(FileCommandsTest, ReloadBringsADeletedHotKeyBackWithItsId) {
    Select(0);
    Answers = {IDYES};
    Form->BtnDelete->click();
    ASSERT_EQ(HotKeyNamed("x"), nullptr);

    Answers = {IDNO};
    Form->BtnReload->click();
    THotZabro* back = HotKeyNamed("x");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->ID, 0);
    EXPECT_EQ(HeldBy(*back), std::make_pair(CtrlAlt, 0x41u));
    EXPECT_EQ(HeldBy(*HotKeyNamed("y")), std::make_pair(CtrlAlt, 0x42u));
    EXPECT_EQ(ListLines(), (std::vector<std::string>{"x (Strg+Alt+A)", "y (Strg+Alt+B)"}));
    EXPECT_FALSE(Form->Modified);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(FileCommandsTest, ReloadCancelledKeepsTheChanges) {
    Select(0);
    Answers = {IDYES, IDCANCEL};
    Form->BtnDelete->click();
    Form->BtnReload->click();
    EXPECT_EQ(HotKeyNamed("x"), nullptr);
    EXPECT_TRUE(Form->Modified);
}

TEST_F(FileCommandsTest, OpenAsksFirstAndLoadsTheChosenFile) {
    const std::vector<uint8_t> before = ReadBytes(HotKeyFileName);
    const std::string keyList = HotKeyFileName;
    Select(0);
    Answers = {IDYES};
    Form->BtnDelete->click();

    // Cancel: nothing changes.
    FileAnswers = {Path("other.zbr")};
    Answers = {IDCANCEL};
    Form->BtnOpen->click();
    EXPECT_EQ(HotKeyFileName, keyList);
    EXPECT_EQ(Form->LabCurrFileName->text(), QStringLiteral("KeyList.ZBR"));
    EXPECT_EQ(ReadBytes(keyList), before);
    EXPECT_TRUE(Form->Modified);

    // Yes: the current list is written to the current file, then the chosen file is loaded.
    FileAnswers = {Path("other.zbr")};
    Answers = {IDYES};
    Form->BtnOpen->click();
    FileBytes saved;
    saved.Int(156).Int(100).Byte(0).Int(108).Int(1).HotKey(1, "y", CtrlAltB).Int(1);
    EXPECT_EQ(ReadBytes(keyList), saved.Padded());
    EXPECT_EQ(HotKeyFileName, Path("other.zbr"));
    EXPECT_EQ(Form->LabCurrFileName->text(), QStringLiteral("other.zbr"));
    EXPECT_EQ(ListLines(), std::vector<std::string>{"o (Strg+Alt+C)"});
    EXPECT_EQ(MenuHotKeys(), std::vector<std::string>{"o"});
    EXPECT_FALSE(Form->Modified);
    // The old list's combinations are free, the new one's held.
    EXPECT_FALSE(Keys->Press(CtrlAlt, 'B'));
    EXPECT_EQ(HeldBy(*HotKeyNamed("o")), std::make_pair(CtrlAlt, 0x43u));

    ASSERT_EQ(FileDialogs.size(), 2u);
    const FileDialogSettings& settings = FileDialogs[0].second;
    EXPECT_FALSE(FileDialogs[0].first);
    EXPECT_EQ(settings.Filter, "Zabro-Files (*.zbr)|*.zbr");
    EXPECT_EQ(settings.DefaultExt, "zbr");
    EXPECT_EQ(settings.FileName, keyList);
    EXPECT_TRUE(settings.FileMustExist);
}

// A file that fails to load: the error box, the list as it was and registered again at once,
// and, for Open, the name of the file the list belongs to.
TEST_F(FileCommandsTest, FailedLoadKeepsListNameAndRegistrations) {
    FileBytes bad;
    bad.Int(999);
    WriteFile(Path("bad.zbr"), bad.Padded());
    const std::string keyList = HotKeyFileName;

    struct Case {
        const char* Name;
        bool Open;
    };
    for (const Case& c : {Case{"Open", true}, Case{"Reload", false}}) {
        SCOPED_TRACE(c.Name);
        Messages.clear();
        Form->Modified = true;
        if (c.Open) {
            FileAnswers = {Path("bad.zbr")};
        } else {
            HotKeyFileName = Path("bad.zbr");
        }
        Answers = {IDNO, IDOK};
        (c.Open ? Form->BtnOpen : Form->BtnReload)->click();

        ASSERT_EQ(Messages.size(), 2u);
        EXPECT_EQ(Messages[1].Caption, "Zabro");
        EXPECT_EQ(Messages[1].Style, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(HotKeyFileName, c.Open ? keyList : Path("bad.zbr"));
        EXPECT_EQ(Form->LabCurrFileName->text(), QStringLiteral("KeyList.ZBR"));
        EXPECT_EQ(ListLines(), (std::vector<std::string>{"x (Strg+Alt+A)", "y (Strg+Alt+B)"}));
        EXPECT_EQ(MenuHotKeys(), (std::vector<std::string>{"x", "y"}));
        EXPECT_EQ(HeldBy(*HotKeyNamed("x")), std::make_pair(CtrlAlt, 0x41u));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // The changes the No was about are still on screen, so they are still marked.
        EXPECT_TRUE(Form->Modified);
        HotKeyFileName = keyList;
    }
}

TEST_F(FileCommandsTest, ReloadOfAFileNeverSavedKeepsTheListAndClearsTheMark) {
    HotKeyFileName = Path("never-saved.zbr");
    Select(0);
    Answers = {IDYES, IDNO};
    Form->BtnDelete->click();
    Form->BtnReload->click();
    EXPECT_EQ(ListLines(), std::vector<std::string>{"y (Strg+Alt+B)"});
    EXPECT_EQ(HeldBy(*HotKeyNamed("y")), std::make_pair(CtrlAlt, 0x42u));
    EXPECT_FALSE(Form->Modified);
}
