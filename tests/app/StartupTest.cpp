// The program's start-up and shut-down, driven without its event loop.
#include "app/FormMain.h"
#include "app/ZabroApplication.h"
#include "desktop/memory/MemoryHotKeyRegistrar.h"
#include "dialogs/FormInfo.h"
#include "hotkeys/HotKeyFile.h"
#include "messages/Messages.h"
#include "platform/Cp1252.h"
#include "platform/MessageBox.h"
#include "platform/ProgramDir.h"
#include "ui/ErrorBox.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include <memory>

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SetProgramDirectoryForTests(Dir.path().toStdString());
        SetApplicationTitle("zabro");
        SetMessageBoxHook([this](const std::string& text, const std::string& caption, unsigned style) {
            Shown.push_back({text, caption, style});
            return IDOK;
        });
    }
    void TearDown() override {
        SetMessageBoxHook(nullptr);
        SetProgramDirectoryForTests("");
    }

    void Write(const std::string& name, const QByteArray& bytes) {
        QFile file(Dir.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // A file with one hotkey named by a single letter.
    static QByteArray OneHotKey(char name) {
        QByteArray bytes;
        const auto integer = [&](int32_t v) {
            for (int i = 0; i < 4; ++i) bytes.append(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
        };
        integer(156);
        integer(100);
        bytes.append('\0');
        integer(108);
        integer(1);
        integer(155);
        integer(0);
        integer(1);
        bytes.append(name);
        integer(100);
        bytes.append('\0').append('\0');
        integer(108);
        integer(0);
        integer(-1);
        integer(0);
        return bytes;
    }

    static ZabroApplication::RegistrarFactory Memory() {
        return [] { return std::make_unique<MemoryHotKeyRegistrar>(); };
    }

    struct Box {
        std::string Text, Caption;
        unsigned Style;
    };
    QTemporaryDir Dir;
    std::vector<Box> Shown;
};

TEST_F(StartupTest, StartsOnTheDefaultFileWithEnglishMessagesAndTheAboutWindow) {
    Write("KeyList.ZBR", OneHotKey('d'));
    ZabroApplication zabro(Memory());
    ASSERT_TRUE(zabro.Start(""));
    ASSERT_NE(zabro.MainForm(), nullptr);
    ASSERT_NE(zabro.InfoForm(), nullptr);
    EXPECT_FALSE(zabro.InfoForm()->isVisible());
    EXPECT_EQ(ApplicationTitle(), "Zabro");
    EXPECT_EQ(CurrentLanguage, langEnglish);
    zabro.MainForm()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(zabro.MainForm()->LBListe->model()->rowCount(), 1);
    EXPECT_EQ(zabro.MainForm()->LabCurrFileName->text(), QStringLiteral("KeyList.ZBR"));
    EXPECT_TRUE(Shown.empty());
}

TEST_F(StartupTest, CommandLineFileIsLoadedFromTheProgramDirectory) {
    Write("KeyList.ZBR", OneHotKey('d'));
    Write("work.zbr", OneHotKey('w'));
    ZabroApplication zabro(Memory());
    ASSERT_TRUE(zabro.Start("work"));
    zabro.MainForm()->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(zabro.MainForm()->LBListe->model()->index(0, 0).data().toString(), QStringLiteral("w ()"));
    EXPECT_EQ(zabro.MainForm()->LabCurrFileName->text(), QStringLiteral("work.zbr"));
}

// A name found nowhere is a new file in the folder the program was started in.
TEST_F(StartupTest, MissingCommandLineFileKeepsTheDefaultHotKeysUnderTheNewName) {
    Write("KeyList.ZBR", OneHotKey('d'));
    ZabroApplication zabro(Memory());
    ASSERT_TRUE(zabro.Start("new"));
    EXPECT_EQ(HotKeyFileName, (std::filesystem::current_path() / "new.zbr").string());
    EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 1);
}

// A later start's request: the window comes out of the tray; its file is opened as Open does,
// with the question about unsaved changes, and not before an open dialog has closed.
TEST_F(StartupTest, OtherStartShowsTheWindowAndOpensItsFileOnceNoDialogIsOpen) {
    Write("KeyList.ZBR", OneHotKey('d'));
    Write("work.zbr", OneHotKey('w'));
    ZabroApplication zabro(Memory());
    ASSERT_TRUE(zabro.Start(""));
    TFormMain& form = *zabro.MainForm();
    form.IsTrayAvailable = [] { return true; };
    form.show();
    QCoreApplication::processEvents();
    form.MinimizeApplication();
    ASSERT_FALSE(form.isVisible());

    zabro.OtherStart("");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.IsApplicationMinimized());
    EXPECT_EQ(HotKeyFileName, Dir.filePath("KeyList.ZBR").toStdString());

    // While the About window is open the file waits; then the question (answered No), then
    // the load.
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, unsigned style) {
        Shown.push_back({text, caption, style});
        return IDNO;
    });
    form.Modified = true;
    const std::string work = Dir.filePath("work.zbr").toStdString();
    bool waited = false;
    QTimer::singleShot(0, [&] {
        zabro.OtherStart(work);
        waited = HotKeyFileName != work && Shown.empty();
        zabro.InfoForm()->BtnClose->click();
    });
    form.BtnViewInfo->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return HotKeyFileName == work; }, 2000));
    EXPECT_TRUE(waited);
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0].Caption, "Save changes?");
    EXPECT_EQ(form.LBListe->model()->index(0, 0).data().toString(), QStringLiteral("w ()"));

    // A file that does not exist yet opens as an empty list under its name: the next Save
    // must not write another file's hotkeys into it.
    const std::string fresh = Dir.filePath("fresh.zbr").toStdString();
    zabro.OtherStart(fresh);
    EXPECT_EQ(HotKeyFileName, fresh);
    EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 0);
    EXPECT_EQ(form.LBListe->model()->rowCount(), 0);
    EXPECT_EQ(form.LabCurrFileName->text(), QStringLiteral("fresh.zbr"));
    EXPECT_FALSE(form.Modified);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(fresh)));
}

// A default or command-line file that fails to load: the error box, no window, and every
// library started is finalised again (a second start works).
TEST_F(StartupTest, FileThatFailsToLoadEndsTheProgramBeforeItsWindow) {
    QByteArray unknownClass(16384, '\0');
    unknownClass[0] = static_cast<char>(0xE7);
    unknownClass[1] = 0x03;  // class code 999
    const std::string bad = Dir.filePath("bad.zbr").toStdString();
    for (const char* argument : {"", "bad.zbr"}) {
        SCOPED_TRACE(argument);
        Shown.clear();
        QFile::remove(Dir.filePath("KeyList.ZBR"));
        Write(*argument ? "bad.zbr" : "KeyList.ZBR", unknownClass);
        {
            ZabroApplication zabro(Memory());
            EXPECT_FALSE(zabro.Start(*argument ? bad : std::string()));
            EXPECT_EQ(zabro.MainForm(), nullptr);
        }
        ASSERT_EQ(Shown.size(), 1u);
        EXPECT_EQ(Shown[0].Caption, "Zabro");
        EXPECT_EQ(Shown[0].Style, MB_OK | MB_ICONSTOP);
        // The box names the file that could not be read.
        const std::string file = Dir.filePath(*argument ? "bad.zbr" : "KeyList.ZBR").toStdString();
        EXPECT_EQ(Shown[0].Text.rfind(file + ": Klasse ", 0), 0u) << Shown[0].Text;
        EXPECT_EQ(Shown[0].Text.back(), '.');
    }
    QFile::remove(Dir.filePath("KeyList.ZBR"));
    ZabroApplication again(Memory());
    EXPECT_TRUE(again.Start(""));
}

}  // namespace
