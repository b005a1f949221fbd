// The main window's file against the world around it: a file another program changed before
// Save, a program ended by a signal or by the end of the session with unsaved changes and
// offered them back at the next start, a file whose hotkeys share an identifier.
#include "ReliabilitySupport.h"
#include "app/AppMessages.h"
#include "app/ZabroApplication.h"
#include "platform/SignalHandling.h"
#include "tests/app/AppTestSupport.h"

#include "platform/Exception.h"

#include <QPushButton>

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <limits>

namespace {

// The hotkey names of a hotkey file on disk.
std::vector<std::string> NamesIn(const std::string& name) {
    // Reads the file into an object of its own, so the list loaded in HotKeyFile stays as it is
    // and can be compared with the disk.
    TObjectStream stream;
    stream.LoadFromFile(name);
    std::unique_ptr<THotKeyFile> file = stream.ReadObjectAs<THotKeyFile>();
    std::vector<std::string> names;
    for (int32_t i = 0; i < file->HotKeyList->Count(); ++i) names.push_back(file->HotKeyAt(i)->Name);
    return names;
}

// Another program replaces the file with a list of its own (a second instance, zabro-file).
void WriteOtherVersion(const std::string& name) {
    // The Int before the hotkey is the count of 1, the Int after it the list's last identifier, 0,
    // which matches the hotkey's own id.
    const std::vector<uint8_t> bytes =
        FileBytes().Int(156).Int(100).Byte(0).Int(108).Int(1).HotKey(0, "other", CtrlAltB).Int(0).Padded();
    // Writing to a second name and renaming it puts the new version in place in one step, and as a
    // different file rather than the old one rewritten.
    const std::string temp = name + ".other";
    std::ofstream(temp, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_EQ(std::rename(temp.c_str(), name.c_str()), 0);
}

bool Exists(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0;
}

class FileCommandsEndTest : public AppTest {
protected:
    // The current list saved with one hotkey, the window started, a second hotkey added
    // unsaved.
    void StartWithUnsavedChange() {
        AddHotKey("saved", CtrlAltA);
        SaveHotKeyFile();
        StartForm();
        AddHotKey("unsaved", 0);
        Form->RefreshHotKeyList();
        // The questions and the recovery file depend on this flag and not on a comparison of the
        // lists, so it has to be set along with the change.
        Form->Modified = true;
    }
};

TEST_F(FileCommandsEndTest, SaveAsksBeforeReplacingAFileChangedOnDisk) {
    const struct {
        int32_t language;
        int answer;
        const char* text;
    } cases[] = {
        {langEnglish, IDNO, "The file %s was changed by another program since it was loaded. Overwrite it?"},
        {langGerman, IDYES,
         "Die Datei %s wurde seit dem Laden von einem anderen Programm geändert. Wollen Sie sie überschreiben?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        Messages.clear();
        // Each round needs an empty list; otherwise the hotkeys of the round before would be saved
        // again and the expected names would not match.
        HotKeyFile = std::make_unique<THotKeyFile>();
        StartWithUnsavedChange();
        WriteOtherVersion(HotKeyFileName);
        CurrentLanguage = c.language;
        Answers = {c.answer};
        Form->BtnSave->click();
        // The language goes back before the first ASSERT, which would leave the test at once and
        // keep German on for later tests.
        CurrentLanguage = langEnglish;
        ASSERT_EQ(Messages.size(), 1u);
        EXPECT_EQ(Messages[0].Text, FormatMessageText(Cp(c.text), {HotKeyFileName}));
        // MB_DEFBUTTON2 makes No the default, so a hasty Enter does not overwrite the other
        // program's version.
        EXPECT_EQ(Messages[0].Style, unsigned(MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2));
        if (c.answer == IDYES) {
            EXPECT_EQ(NamesIn(HotKeyFileName), (std::vector<std::string>{"saved", "unsaved"}));
            EXPECT_FALSE(Form->Modified);
            Form->BtnSave->click();  // the file is ours again: no question
            EXPECT_EQ(Messages.size(), 1u);
        } else {
            // After No the other version stays on disk and the window still counts its changes as
            // unsaved, so neither side is lost.
            EXPECT_EQ(NamesIn(HotKeyFileName), std::vector<std::string>{"other"});
            EXPECT_TRUE(Form->Modified);
        }
    }
}

TEST_F(FileCommandsEndTest, NoAtTheChangedFileQuestionKeepsTheWindowOpenOnQuit) {
    StartWithUnsavedChange();
    WriteOtherVersion(HotKeyFileName);
    Answers = {IDYES, IDNO};  // Save changes? Yes; overwrite the other version? No
    Form->BtnQuit->click();
    Pump();
    EXPECT_EQ(Messages.size(), 2u);
    // The user wanted to save, and the save did not take place. Closing now would drop the
    // changes, so the refused overwrite also cancels the quit.
    EXPECT_TRUE(Form->isVisible());
    EXPECT_TRUE(Form->Modified);
    EXPECT_EQ(NamesIn(HotKeyFileName), std::vector<std::string>{"other"});
}

TEST_F(FileCommandsEndTest, EndingSignalsWriteTheUnsavedChangesToTheRecoveryFileAndCloseTheWindow) {
    const struct {
        int signal;
        bool modified;
    } cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + (c.modified ? " modified" : " unchanged"));
        HotKeyFile = std::make_unique<THotKeyFile>();
        StartWithUnsavedChange();
        // In the last case the list still holds the second hotkey but the flag is off, so that
        // case shows that the flag alone decides whether a recovery file is written.
        Form->Modified = c.modified;
        const std::vector<uint8_t> saved = FileContent(HotKeyFileName);
        bool closed = false;
        QObject::connect(Form.get(), &TFormMain::FormClosed, [&] { closed = true; });
        {
            // The watch has to exist before the signal is raised, because the default action of
            // these signals would end the test program itself.
            SignalWatch watch([&](int) { Form->EndWithoutQuestions(); });
            ASSERT_EQ(::raise(c.signal), 0);
            // The window may close some event rounds after the signal, so events are pumped up to
            // twenty times.
            for (int i = 0; i < 20 && !closed; ++i) Pump();
        }
        EXPECT_TRUE(closed);
        EXPECT_TRUE(Messages.empty()) << "no question while ending";
        // Without an answer from the user the file itself must not change by a single byte; the
        // unsaved state goes only into the recovery file.
        EXPECT_EQ(FileContent(HotKeyFileName), saved);
        const std::string recovery = RecoveryFileName(HotKeyFileName);
        if (c.modified) {
            EXPECT_EQ(NamesIn(recovery), (std::vector<std::string>{"saved", "unsaved"}));
        } else {
            EXPECT_FALSE(Exists(recovery));
        }
        // Removed by hand so that the unchanged case, which expects no recovery file, does not
        // find the one from the round before.
        std::filesystem::remove(recovery);
        // No entry whose name begins with .zabro- may be left in the directory; rfind at position
        // 0 tests for that prefix.
        for (const std::string& name : DirectoryEntries(Path(""))) EXPECT_NE(name.rfind(".zabro-", 0), 0u) << name;
    }
}

TEST_F(FileCommandsEndTest, TheSessionsSaveRequestAsksWhenItMayAndElseKeepsARecoveryFile) {
    StartWithUnsavedChange();
    Answers = {IDCANCEL};
    // The argument says whether a question may be asked, and the result whether the session may go
    // on ending. Cancel gives false and leaves no recovery file behind.
    EXPECT_FALSE(Form->CommitSessionData(true)) << "Cancel stops the logout";
    EXPECT_FALSE(Exists(RecoveryFileName(HotKeyFileName)));

    // With false no question may appear, so the change goes straight to the recovery file and the
    // session may end.
    EXPECT_TRUE(Form->CommitSessionData(false));
    EXPECT_EQ(NamesIn(RecoveryFileName(HotKeyFileName)), (std::vector<std::string>{"saved", "unsaved"}));

    Answers = {IDYES};
    EXPECT_TRUE(Form->CommitSessionData(true));
    EXPECT_EQ(NamesIn(HotKeyFileName), (std::vector<std::string>{"saved", "unsaved"}));
    EXPECT_FALSE(Form->Modified);
    // The two messages belong to the calls with true, answered Cancel and Yes; the call with false
    // added none.
    EXPECT_EQ(Messages.size(), 2u);

    // While the question is open the change is kept already, in case the session stops
    // waiting for the answer; once answered the recovery file goes.
    Form->Modified = true;
    bool keptWhileAsking = false;
    // The hook runs while the question is open, which is the moment at which the recovery file has
    // to exist already.
    SetMessageBoxHook([&](const std::string&, const std::string&, unsigned) {
        keptWhileAsking = Exists(RecoveryFileName(HotKeyFileName));
        return IDNO;
    });
    // No gives up the changes but lets the session end, so the result is true and the recovery
    // file is no longer needed.
    EXPECT_TRUE(Form->CommitSessionData(true));
    EXPECT_TRUE(keptWhileAsking);
    EXPECT_FALSE(Exists(RecoveryFileName(HotKeyFileName)));
}

TEST_F(FileCommandsEndTest, HotKeysSharingAnIdentifierGetTheirOwnAtLoad) {
    // Three hotkeys with id 3 and one with 4; LastID 4. The first of the file keeps 3.
    const std::vector<uint8_t> bytes = FileBytes()
                                           .Int(156)
                                           .Int(100)
                                           .Byte(0)
                                           .Int(108)
                                           .Int(4)
                                           .HotKey(3, "first", CtrlAltA)
                                           .HotKey(3, "second", CtrlAltB)
                                           .HotKey(3, "third", 0xC043)
                                           .HotKey(4, "four", 0xC044)
                                           .Int(4)
                                           .Padded();
    HotKeyFileName = Path("KeyList.ZBR");
    std::ofstream(HotKeyFileName, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    LoadHotKeyFile();
    StartForm();
    // Giving out new identifiers changes the list in memory while the file still holds the
    // duplicates, so the window has to offer a save.
    EXPECT_TRUE(Form->Modified);
    ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 4);
    // "four" keeps 4, which nobody shares. "second" and "third" take the next identifiers after
    // LastID 4, namely 5 and 6, and come after the hotkeys that kept theirs. LastID ends at 6.
    const std::pair<std::string, int32_t> expected[] = {{"first", 3}, {"four", 4}, {"second", 5}, {"third", 6}};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(HotKeyFile->HotKeyAt(i)->Name, expected[i].first);
        EXPECT_EQ(HotKeyFile->HotKeyAt(i)->ID, expected[i].second);
        EXPECT_TRUE(HeldBy(*HotKeyFile->HotKeyAt(i))) << expected[i].first << " has a registration of its own";
    }
    EXPECT_EQ(HotKeyFile->HotKeyList->LastID, 6);

    // No identifier left to hand out: the list is refused as it is, not wrapped round.
    HotKeyFile->HotKeyList->LastID = std::numeric_limits<int32_t>::max();
    // One more than the maximum would overflow int32_t. The exception has to come before the list
    // is touched, so the count below stays at 4.
    EXPECT_THROW(HotKeyFile->HotKeyList->AddWithNewID(std::make_unique<THotZabro>()), EListError);
    EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 4);
}

// The next start on a file that a signal left unsaved changes for.
class RestoreAtStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The application takes its files from the program directory, so pointing that to a fresh
        // temporary one keeps the user's own KeyList.ZBR out of the test.
        SetProgramDirectoryForTests(Dir.path().toStdString());
        SetMessageBoxHook([this](const std::string& text, const std::string&, unsigned) {
            Shown.push_back(text);
            return Answer;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture and must not outlive it.
        SetMessageBoxHook(nullptr);
        SetProgramDirectoryForTests("");
    }

    // KeyList.ZBR with one hotkey, and its recovery file with two, `age` seconds newer.
    void WriteFiles(int age) {
        // Writes both files in a full round of initialising and finalising, so that the
        // application started afterwards has only the files on disk to go by.
        PersistInitialize();
        RegisterHotKeyClasses();
        HotKeyFileName = Path("KeyList.ZBR");
        HotKeyFile = MakeHotKeys(1, "file");
        SaveHotKeyFile();
        // SaveRecoveryFile writes whatever list is current, so the list is swapped after the first
        // save. The counts of 1 and 2 later tell which file was loaded.
        HotKeyFile = MakeHotKeys(2, "recovered");
        SaveRecoveryFile();
        HotKeysFinalize();
        PersistFinalize();
        // The first entry is the access time, left alone by UTIME_OMIT, the second the
        // modification time. Setting it avoids a wait, since two files written one after the other
        // could carry almost the same time.
        const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + age, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, RecoveryFileName(Path("KeyList.ZBR")).c_str(), times, 0), 0);
    }

    std::string Path(const std::string& name) const { return Dir.path().toStdString() + "/" + name; }

    QTemporaryDir Dir;
    std::vector<std::string> Shown;
    int Answer = IDYES;
};

TEST_F(RestoreAtStartTest, ANewerRecoveryFileIsOfferedYesRestoresItNoDeletesIt) {
    const struct {
        int age;
        int answer;
        bool asked;
        int32_t hotKeys;
        bool recoveryKept;
    } cases[] = {
        {10, IDYES, true, 2, false},
        {10, IDNO, true, 1, false},
        {-10, IDYES, false, 1, true},  // older than the file: saved since, not offered
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.age) + (c.answer == IDYES ? " Yes" : " No"));
        Shown.clear();
        Answer = c.answer;
        WriteFiles(c.age);
        ZabroApplication zabro([] { return std::make_unique<MemoryHotKeyRegistrar>(); });
        ASSERT_TRUE(zabro.Start(""));
        // With an age of -10 the recovery file is older than the hotkey file, so the start has to
        // pass without any question.
        ASSERT_EQ(Shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(Shown[0], "Zabro ended with unsaved changes to the file " + Path("KeyList.ZBR") +
                                    ". They were kept in " + RecoveryFileName(Path("KeyList.ZBR")) +
                                    ". Do you want to restore them? Click No to delete them.");
        }
        EXPECT_EQ(HotKeyFile->HotKeyList->Count(), c.hotKeys);
        EXPECT_EQ(HotKeyFileName, Path("KeyList.ZBR")) << "the file stays the current file";
        // Restored changes are still not in KeyList.ZBR, so the window starts as modified exactly
        // when the list with two hotkeys was taken.
        EXPECT_EQ(zabro.MainForm()->Modified, c.hotKeys == 2);
        EXPECT_EQ(Exists(RecoveryFileName(Path("KeyList.ZBR"))), c.recoveryKept);
        std::filesystem::remove(RecoveryFileName(Path("KeyList.ZBR")));
    }
}

}  // namespace
