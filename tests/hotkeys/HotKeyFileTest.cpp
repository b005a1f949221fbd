/*
 * Pins down the hotkey file: its exact bytes, what a load accepts or refuses, and which file a
 * name on the command line leads to. Most of it goes through two globals, HotKeyFile with the
 * hotkeys in memory and HotKeyFileName with the place they are loaded from and saved to, so a test
 * sets both before it calls the load or the save. Expected files are put together with
 * RecordBytes, independently of the code that saves. A load that fails must leave the hotkeys in
 * memory untouched, which several tests check by pointer, name or count.
 */
#include "HotKeyTestSupport.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/UserDirs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Each test works on a fresh, empty current file in a directory of its own.
class HotKeyFileTest : public ::testing::Test {
protected:
    // Both globals are replaced here because they outlive a test: hotkeys or a name left by an
    // earlier one would otherwise be loaded, saved or counted.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SavedName = HotKeyFileName;
        HotKeyFile = std::make_unique<THotKeyFile>();
        HotKeyFileName = Path("keys.zbr");
    }
    void TearDown() override {
        // Puts back an empty file and the former name, so that later tests do not point into this
        // test's directory.
        HotKeyFile = std::make_unique<THotKeyFile>();
        HotKeyFileName = SavedName;
    }
    std::string Path(const std::string& name) const { return Dir.path() + "/" + name; }

    TempDir Dir;
    // The global name as it was before SetUp, for TearDown.
    std::string SavedName;
};

TEST(HotKeyCatalogueStart, LoadsTheDefaultFileFromTheProgramDirectory) {
    // A snapshot taken by the global environment right after the libraries started, so tests that
    // have replaced HotKeyFile since then cannot affect it.
    const CatalogueStart& start = CatalogueStartState();
    EXPECT_EQ(start.FileName, TestProgramDirectory() + PreferredPathSeparator() + "KeyList.ZBR");
    EXPECT_EQ(DefaultHotKeyFileName(), start.FileName);
    ASSERT_EQ(start.Count, 1);
    EXPECT_EQ(start.FirstName, "Start");
    EXPECT_TRUE(start.Minimize);
}

TEST_F(HotKeyFileTest, EmptyFileIsTwentyOneBytesThenZerosTo16384) {
    SaveHotKeyFile();
    // Four-byte integers, lowest byte first: root class 156, version 100, then one byte for
    // MinimizeAtStartup, list class 108, count 0 and LastID -1. That makes 4 + 4 + 1 + 4 + 4 + 4 =
    // 21 bytes; a shorter file than 16384 is filled up with zeros.
    std::vector<uint8_t> expected = {0x9C, 0, 0, 0, 0x64, 0, 0,    0,    0x00, 0x6C, 0,
                                     0,    0, 0, 0, 0,    0, 0xFF, 0xFF, 0xFF, 0xFF};
    expected.resize(16384, 0);
    EXPECT_EQ(ReadFileBytes(HotKeyFileName), expected);

    HotKeyFile->MinimizeAtStartup = true;
    SaveHotKeyFile();
    // The flag follows the two integers of the head, hence offset 8.
    EXPECT_EQ(ReadFileBytes(HotKeyFileName).at(8), 1);
}

TEST_F(HotKeyFileTest, RecordsAreWrittenFieldByFieldInIdOrder) {
    auto editor = MakeHotKey(Cp("Größe"), 0xC045);
    editor->Commands->Add(MakeCommand("edit", "gedit", 3));
    editor->Commands->Add(MakeCommand("", "xterm -e 'vi'", 4));
    // Removing a command does not give its number back: the remaining one keeps ID 1, and the
    // list's LastID is stored as it is, not worked out from the count.
    editor->Commands->FreeByID(0);  // LastID stays 1
    HotKeyFile->HotKeyList->Add(std::move(editor));
    auto late = MakeHotKey("late", 0);
    // An ID set beforehand is kept by Add and does not raise the list's LastID, so the next hotkey
    // gets 1 and not 8.
    late->ID = 7;
    HotKeyFile->HotKeyList->Add(std::move(late));
    HotKeyFile->HotKeyList->Add(MakeHotKey("first", 0x2070));  // gets 1: sorts before 7
    SaveHotKeyFile();

    RecordBytes expected;
    expected.FileHead(false, 3);
    // The last argument of HotKeyHead is the number of commands that follow; the Int after them is
    // the LastID of that command list.
    expected.HotKeyHead(0, Cp("Größe"), 0xC045, 1).Command(1, "", "xterm -e 'vi'", 4).Int(1);
    expected.HotKeyHead(1, "first", 0x2070, 0).Int(-1);
    expected.HotKeyHead(7, "late", 0, 0).Int(-1);
    expected.Int(1);  // the hotkey list's LastID: "late" kept its own 7
    expected.Data.resize(16384, 0);
    EXPECT_EQ(ReadFileBytes(HotKeyFileName), expected.Data);
}

TEST_F(HotKeyFileTest, LongFileIsExactlyAsLongAsItsRecords) {
    // 200 characters a command are enough to pass the 16384 bytes below which the file is padded.
    const std::string line(200, 'x');
    size_t expectedSize = 21;
    for (int i = 0; i < 80; ++i) {
        auto hotKey = MakeHotKey(std::string(1, 'k').append(std::to_string(i)), 0x4041);
        hotKey->Commands->Add(MakeCommand("c", line));
        HotKeyFile->HotKeyList->Add(std::move(hotKey));
        const size_t nameLength = std::to_string(i).size() + 1;
        // Without the name a hotkey with its command takes 255 bytes: 26 for its own fields and
        // the list head, 225 for the command and 4 for the list's LastID. Names "k0" to "k9" add 2
        // and "k10" to "k79" add 3, so the file has 21 + 10 * 257 + 70 * 258 = 20651 bytes.
        expectedSize += 4 + 4 + 4 + nameLength + 4 + 2 + 4 + 4 + (4 + 4 + 5 + 4 + 204 + 4) + 4;
    }
    ASSERT_GT(expectedSize, 16384u);
    SaveHotKeyFile();
    const std::vector<uint8_t> bytes = ReadFileBytes(HotKeyFileName);
    ASSERT_EQ(bytes.size(), expectedSize);
    // The file ends with the hotkey list's LastID, not with padding.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 4, bytes.end()), (std::vector<uint8_t>{79, 0, 0, 0}));

    HotKeyFile = std::make_unique<THotKeyFile>();
    LoadHotKeyFile();
    // Read back as well, since the size alone would not show that a file beyond the padded length
    // loads whole.
    ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 80);
    EXPECT_EQ(HotKeyFile->HotKeyAt(79)->CommandAt(0)->CommandLine, line);
}

TEST_F(HotKeyFileTest, LoadReadsEveryFieldWhateverTheRecordVersion) {
    // The version is read past and not judged: older, newer and negative numbers give the same
    // result as 100.
    for (int32_t version : {100, 0, 101, -1}) {
        SCOPED_TRACE(version);
        RecordBytes bytes;
        bytes.FileHead(true, 2, version);
        // The numbers are picked to expose any recalculation: the IDs have gaps, and both LastIDs,
        // 9 and 6, are higher than the highest ID in their list.
        bytes.HotKeyHead(3, "Editor", 0xC045, 2, version)
            .Command(0, "zeta", "gedit", 2, version)
            .Command(4, "alpha", "sh -c 'true'", 77, version)
            .Int(9);
        bytes.HotKeyHead(5, Cp("Bäume"), 0, 0, version).Int(-1);
        bytes.Int(6);
        WriteFileBytes(HotKeyFileName, bytes.Data);  // shorter than 16384: no padding needed to read

        LoadHotKeyFile();
        const THotKeyFile& file = *HotKeyFile;
        EXPECT_TRUE(file.MinimizeAtStartup);
        EXPECT_EQ(file.HotKeyList->LastID, 6);
        ASSERT_EQ(file.HotKeyList->Count(), 2);
        const THotZabro& editor = *file.HotKeyAt(0);
        EXPECT_EQ(editor.ID, 3);
        EXPECT_EQ(editor.Name, "Editor");
        EXPECT_EQ(editor.ShortCut, 0xC045);
        // The file has no field for Atom; a loaded hotkey starts with 0.
        EXPECT_EQ(editor.Atom, 0);
        EXPECT_EQ(editor.Commands->LastID, 9);
        ASSERT_EQ(editor.Commands->Count(), 2);
        // "zeta" comes before "alpha": commands are in ID order, not sorted by name.
        EXPECT_EQ(editor.CommandAt(0)->Name, "zeta");
        EXPECT_EQ(editor.CommandAt(1)->ID, 4);
        EXPECT_EQ(editor.CommandAt(1)->CommandLine, "sh -c 'true'");
        // An ExecMode is taken as stored; 77 is not refused or replaced.
        EXPECT_EQ(editor.CommandAt(1)->ExecMode, 77);
        EXPECT_EQ(file.HotKeyAt(1)->Name, Cp("Bäume"));
        EXPECT_EQ(file.HotKeyAt(1)->Commands->LastID, -1);
    }
}

TEST_F(HotKeyFileTest, SaveThenLoadGivesTheSameBytes) {
    auto hotKey = MakeHotKey("a", 0x8070);
    hotKey->Commands->Add(MakeCommand("x", "true", 1));
    HotKeyFile->HotKeyList->Add(std::move(hotKey));
    HotKeyFile->MinimizeAtStartup = true;
    SaveHotKeyFile();
    // Kept before the load, then compared with a second file, so the new save cannot be mistaken
    // for the old bytes.
    const std::vector<uint8_t> first = ReadFileBytes(HotKeyFileName);
    HotKeyFile = std::make_unique<THotKeyFile>();
    LoadHotKeyFile();
    HotKeyFileName = Path("again.zbr");
    SaveHotKeyFile();
    EXPECT_EQ(ReadFileBytes(HotKeyFileName), first);
}

TEST_F(HotKeyFileTest, MissingFileKeepsTheCurrentHotKeys) {
    HotKeyFile->HotKeyList->Add(MakeHotKey("kept", 0));
    // The address is compared too: a missing file must not even swap in an equal copy.
    const THotKeyFile* before = HotKeyFile.get();
    HotKeyFileName = Path("nothing-here.zbr");
    LoadHotKeyFile();
    EXPECT_EQ(HotKeyFile.get(), before);
    EXPECT_EQ(HotKeyFile->HotKeyList->Count(), 1);
}

// Files a load must refuse; each time the current file survives untouched.
TEST_F(HotKeyFileTest, RejectedFilesLeaveTheCurrentFileAsItWas) {
    // The message is compared in full, with the class code or the trailing blank, so a change of
    // wording shows up here.
    struct Case {
        const char* what;
        RecordBytes bytes;
        std::string message;
    };
    const std::string invalidCast = Cp("Ungültige Typumwandlung");
    std::vector<Case> cases;
    cases.push_back({"unknown root class", RecordBytes().Int(999), "Klasse 999 nicht gefunden."});
    cases.push_back({"negative class code", RecordBytes().Int(-5), "Klasse -5 nicht gefunden."});
    // Class 108 is known, but a list is no hotkey file: the code is found and the type is then
    // refused, hence another message than for 999.
    cases.push_back({"root is a list", RecordBytes().Int(108).Int(0).Int(-1), invalidCast});
    // Same head as a valid file, but with class 100 where the hotkey list's 108 belongs.
    cases.push_back(
        {"hotkey list is a plain list", RecordBytes().Int(156).Int(100).Byte(0).Int(100).Int(0), invalidCast});
    cases.push_back({"hotkey list holds a command", RecordBytes().FileHead(false, 1).Command(0, "c", "true", 0).Int(0),
                     invalidCast});
    cases.push_back(
        {"hotkey list holds a bare identifier", RecordBytes().FileHead(false, 1).Int(107).Int(0).Int(0), invalidCast});
    // The inner hotkey is complete in itself; it is refused because it stands where the outer one
    // announced a command.
    cases.push_back(
        {"command list holds a hotkey",
         RecordBytes().FileHead(false, 1).HotKeyHead(0, "h", 0, 1).HotKeyHead(0, "inner", 0, 0).Int(-1).Int(0).Int(0),
         invalidCast});
    // Spelled out by hand because HotKeyHead would write the command list's own head, which is
    // just what has to be replaced by a text here.
    cases.push_back(
        {"command list is a text",
         RecordBytes().FileHead(false, 1).Int(155).Int(0).Str("h").Int(100).Word(0).Int(101).Str("t").Int(0),
         invalidCast});
    // The data ends after the command's class and ID, so part of the tree has already been read
    // when the error comes.
    cases.push_back({"truncated in a command",
                     RecordBytes().FileHead(false, 1).HotKeyHead(0, "h", 0, 1).Int(201).Int(0), "Stream-Read-Fehler "});
    cases.push_back({"empty file", RecordBytes(), "Stream-Read-Fehler "});

    // One hotkey in memory, so that a load which replaced or emptied the file before failing would
    // be noticed.
    HotKeyFile->HotKeyList->Add(MakeHotKey("current", 0x4041));
    const THotKeyFile* current = HotKeyFile.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(HotKeyFileName, c.bytes.Data);
        try {
            LoadHotKeyFile();
            ADD_FAILURE() << "the file was accepted";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message, c.message);
        }
        // Asserted, not expected: once the current file is lost, the remaining cases would say
        // nothing.
        ASSERT_EQ(HotKeyFile.get(), current);
        ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 1);
        EXPECT_EQ(HotKeyFile->HotKeyAt(0)->Name, "current");
    }
}

// A file read ahead on its own thread is what the load of that file gives, but only while it is
// the file as it is now; its failure is the load's own.
TEST_F(HotKeyFileTest, ReadAheadIsTakenOnlyByALoadOfThatFileAsItIsNow) {
    const auto save = [&](const std::string& name, const std::string& hotkey) {
        HotKeyFile = std::make_unique<THotKeyFile>();
        HotKeyFile->HotKeyList->Add(MakeHotKey(hotkey, 0x4041));
        HotKeyFileName = Path(name);
        SaveHotKeyFile();
    };
    const auto load = [&](const std::string& name) {
        HotKeyFile = std::make_unique<THotKeyFile>();
        // Marks the memory with "before", so a load that did nothing cannot pass for one that read
        // the file.
        HotKeyFile->HotKeyList->Add(MakeHotKey("before", 0));
        HotKeyFileName = Path(name);
        LoadHotKeyFile();
        return HotKeyFile->HotKeyAt(0)->Name;
    };
    save("a.zbr", "first");
    save("b.zbr", "other");

    ReadHotKeyFileAhead(Path("a.zbr"));
    EXPECT_EQ(load("a.zbr"), "first");
    // Its stamp is the file's: no other program wrote it since.
    EXPECT_FALSE(HotKeyFileChangedOnDisk());

    // Another file's load reads that file and leaves the read for the load of its own.
    ReadHotKeyFileAhead(Path("a.zbr"));
    EXPECT_EQ(load("b.zbr"), "other");
    EXPECT_EQ(load("a.zbr"), "first");

    // Written after the read (a save waits for the read first): read again.
    ReadHotKeyFileAhead(Path("a.zbr"));
    // Both versions are padded to 16384 bytes, so the size cannot tell them apart; the read ahead
    // has to be dropped for another reason.
    save("a.zbr", "second");
    EXPECT_EQ(load("a.zbr"), "second");

    // A file that fails gives the load's own error, and the current hotkeys stay; once mended,
    // the next read ahead gives it.
    WriteFileBytes(Path("a.zbr"), RecordBytes().Int(999).Data);
    ReadHotKeyFileAhead(Path("a.zbr"));
    try {
        // Throws before its return, so HotKeyFile is still the one holding "before".
        load("a.zbr");
        ADD_FAILURE() << "the file was accepted";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message, "Klasse 999 nicht gefunden.");
    }
    EXPECT_EQ(HotKeyFile->HotKeyAt(0)->Name, "before");
    // Replaces the broken file with a valid one; the earlier failure must not stick to the name.
    save("a.zbr", "mended");
    ReadHotKeyFileAhead(Path("a.zbr"));
    EXPECT_EQ(load("a.zbr"), "mended");
}

TEST_F(HotKeyFileTest, SaveIntoAMissingDirectoryFailsWithTheCreateError) {
    // A save does not create the directory in this case, and the message carries the full name
    // that was tried.
    HotKeyFileName = Path("no-such-dir/keys.zbr");
    try {
        SaveHotKeyFile();
        FAIL() << "saved";
    } catch (const EFCreateError& error) {
        EXPECT_EQ(error.Message, "Kann Datei " + HotKeyFileName + " nicht erstellen");
    }
}

// A bare name is the file where the user typed it, else the one where the default file lives,
// else a new file where the user typed it.
TEST(CommandLineFileName, BareNamesLookInTheStartingFolderThenBesideTheDefaultFile) {
    TempDir start;
    ASSERT_TRUE(start.isValid());
    const std::string here = start.path() + PreferredPathSeparator();
    const std::string program = TestProgramDirectory() + PreferredPathSeparator();
    // Only the existence of these files counts; none of them is loaded.
    const std::vector<uint8_t> empty(16384, 0);
    for (const std::string& file : {here + "both.zbr", program + "both.zbr", program + "work.zbr", here + "local.zbr"})
        WriteFileBytes(file, empty);
    // "both" exists in the two folders and the starting one wins, while "work" is found only
    // beside the default file. "work." already has an extension, an empty one, so nothing is
    // added. A name with a directory part is not looked up at all and at most gets .zbr.
    const struct {
        std::string argument, expected;
    } cases[] = {
        {"both", here + "both.zbr"},
        {"work", program + "work.zbr"},
        {"local", here + "local.zbr"},
        {"new", here + "new.zbr"},
        {"work.set", here + "work.set"},
        {"work.", here + "work."},
        {"keys/work", "keys/work.zbr"},
        {"/home/u/keys.d/work", "/home/u/keys.d/work.zbr"},  // a dot in a directory is no extension
        {"./work", "./work.zbr"},
    };
    for (const auto& c : cases) EXPECT_EQ(CommandLineFileName(c.argument, start.path()), c.expected) << c.argument;
    // The program directory is shared by the whole test run, so leftovers there could be found by
    // later lookups of the same names.
    for (const char* file : {"both.zbr", "work.zbr"}) std::filesystem::remove(program + file);
}

TEST_F(HotKeyFileTest, CommandLineFileIsLoadedOrBecomesTheNameOfTheDefaultHotKeys) {
    // An existing file in the program's directory, named without extension.
    const std::string inProgramDir = TestProgramDirectory() + PreferredPathSeparator() + "work.zbr";
    WriteFileBytes(inProgramDir, RecordBytes().FileHead(false, 1).HotKeyHead(0, "from work", 0, 0).Int(-1).Int(0).Data);
    LoadCommandLineFile("work");
    EXPECT_EQ(HotKeyFileName, inProgramDir);
    ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 1);
    EXPECT_EQ(HotKeyFile->HotKeyAt(0)->Name, "from work");
    std::filesystem::remove(inProgramDir);

    // A missing named file: the hotkeys in memory stay and a save writes them there.
    const std::string missing = Path("new.set");
    // The name changes although there is nothing to load, which is what lets a later save create
    // the file.
    LoadCommandLineFile(missing);
    EXPECT_EQ(HotKeyFileName, missing);
    EXPECT_EQ(HotKeyFile->HotKeyAt(0)->Name, "from work");
    SaveHotKeyFile();
    EXPECT_EQ(ReadFileBytes(missing).size(), 16384u);

    // No argument: nothing changes.
    LoadCommandLineFile(std::string());
    EXPECT_EQ(HotKeyFileName, missing);
}

TEST_F(HotKeyFileTest, FailedCommandLineLoadKeepsTheNameOfTheHotKeysInMemory) {
    const std::string before = HotKeyFileName;
    const std::string broken = Path("broken.zbr");
    WriteFileBytes(broken, RecordBytes().Int(999).Data);
    // The current name is given back when the load throws; otherwise the next save would write the
    // hotkeys in memory over the file that could not be read.
    EXPECT_THROW(LoadCommandLineFile(broken), EClassNotFound);
    EXPECT_EQ(HotKeyFileName, before);
}

}  // namespace
