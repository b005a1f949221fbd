// What a careless user gives the programs: a mistyped option, a typing key as a hotkey's
// combination, a shortcut word with bits no key has, a command without its window mode.
#include "ReliabilitySupport.h"
#include "tests/app/AppTestSupport.h"

#include "hotkeys/ShortCut.h"

#ifndef ZABRO_PROGRAM
#error "the test needs the paths of zabro and zabro-file"
#endif

namespace {

// Reads the whole file as text so that it can be compared and searched. A file that cannot be
// opened gives "", the same as an empty one.
std::string Slurp(const std::string& name) {
    const std::vector<uint8_t> bytes = FileContent(name);
    return std::string(bytes.begin(), bytes.end());
}

TEST(MistypedOptionTest, IsAnErrorWithTheUsageAndNeverAFileName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    // The program beside itself would look for "--verison.zbr" here: nothing may appear.
    for (const char* option : {"--verison", "-h", "-x"}) {
        SCOPED_TRACE(option);
        // The program's standard output goes to a file made before the start and truncated for
        // each option, so out belongs to the entries counted at the end.
        const int out = ::open((base + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const ToolRun run = RunProgram(ZABRO_PROGRAM, {option}, out, base + "/err");
        ::close(out);
        EXPECT_TRUE(run.Exited);
        EXPECT_EQ(run.Status, 2);
        // rfind with position 0 can match only at the start, so this is a prefix test: the message
        // and the first words of the usage are fixed, the rest of the usage may change.
        EXPECT_EQ(run.Err.rfind(std::string("zabro: unknown option '") + option + "'\nUsage: zabro", 0), 0u) << run.Err;
        EXPECT_EQ(Slurp(base + "/out"), "");
    }
    // Counted after all three runs, which reuse the same two files. A third entry would be a file
    // created from an option taken as a name.
    EXPECT_EQ(DirectoryEntries(base).size(), 2u);  // out and err only
}

// The low byte of a word is the key; the high bits are Super 0x1000, Shift 0x2000, Ctrl 0x4000 and
// Alt 0x8000, so 0x6025 is Ctrl+Shift+Left. Shift alone does not rescue a typing key. In the last
// row 0x2476 carries 0x0400 and 0xC141 carries 0x0100, bits of no modifier, and the second is
// refused although Ctrl and Alt are set.
TEST(ShortCutCheckTest, TypingKeysNeedCtrlAltOrSuperAndOnlyKnownBitsCount) {
    const struct {
        TShortCut word;
        ShortCutProblem problem;
    } cases[] = {
        {0x0000, ShortCutProblem::None},                                                       // no combination at all
        {0x0041, ShortCutProblem::TypingKeyAlone}, {0x2041, ShortCutProblem::TypingKeyAlone},  // A, Shift+A
        {0x0031, ShortCutProblem::TypingKeyAlone}, {0x0061, ShortCutProblem::TypingKeyAlone},  // 1, keypad 1
        {0x00BC, ShortCutProblem::TypingKeyAlone}, {0x006B, ShortCutProblem::TypingKeyAlone},  // comma, keypad +
        {0x0020, ShortCutProblem::TypingKeyAlone}, {0x0009, ShortCutProblem::TypingKeyAlone},  // Space, Tab
        {0x000D, ShortCutProblem::TypingKeyAlone}, {0x2008, ShortCutProblem::TypingKeyAlone},  // Enter, Shift+BackSpace
        {0x0025, ShortCutProblem::TypingKeyAlone}, {0x002E, ShortCutProblem::TypingKeyAlone},  // Left, Delete
        {0x4041, ShortCutProblem::None},           {0x8020, ShortCutProblem::None},            // Ctrl+A, Alt+Space
        {0x1041, ShortCutProblem::None},           {0x6025, ShortCutProblem::None},  // Super+A, Ctrl+Shift+Left
        {0x0070, ShortCutProblem::None},           {0x2087, ShortCutProblem::None},  // F1, Shift+F24
        {0x0013, ShortCutProblem::None},           {0x002C, ShortCutProblem::None},  // Pause, Print
        {0x0091, ShortCutProblem::None},           {0x00B3, ShortCutProblem::None},  // Scroll Lock, Play
        {0x001B, ShortCutProblem::None},           {0x005D, ShortCutProblem::None},  // Esc, Menu
        {0x2476, ShortCutProblem::UnknownBits},    {0xC141, ShortCutProblem::UnknownBits},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckShortCut(c.word), c.problem) << std::hex << c.word;
}

// Adds nothing to AppTest; it only gives the test a suite name of its own.
class StoredTypingKeyTest : public AppTest {};

// Files written before the check still load; such a hotkey is marked with the reason and
// never registered, the others work as before.
TEST_F(StoredTypingKeyTest, LoadsMarkedAndUnregistered) {
    const struct {
        const char* name;
        TShortCut word;
        // The reason expected from the form's registrations; None means that the hotkey is
        // registered.
        HotKeyDispatch::Failure failure;
    } cases[] = {
        {"plain", 0x0041, HotKeyDispatch::Failure::TypingKey},
        {"shifted", 0x2031, HotKeyDispatch::Failure::TypingKey},
        {"odd bits", 0x2476, HotKeyDispatch::Failure::UnknownBits},
        {"function key", 0x0074, HotKeyDispatch::Failure::None},
        {"with ctrl", 0x4041, HotKeyDispatch::Failure::None},
    };
    for (const auto& c : cases) AddHotKey(c.name, c.word, {0});
    // Saving, emptying the catalogue and loading again makes the form start with what the file
    // gave back, not with the objects built above. Saving must therefore accept the words that are
    // marked later.
    SaveHotKeyFile();
    HotKeyFile = std::make_unique<THotKeyFile>();
    LoadHotKeyFile();
    StartForm();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const THotZabro* hotkey = HotKeyNamed(c.name);
        ASSERT_NE(hotkey, nullptr);
        EXPECT_EQ(Form->Registrations().FailureOf(*hotkey), c.failure);
        // The same result seen from the key side: a combination is held under the hotkey's atom
        // exactly when there is no failure, which is so for the last two rows.
        EXPECT_EQ(Keys->CombinationOf(hotkey->Atom).has_value(), c.failure == HotKeyDispatch::Failure::None);
    }
    // The row's tooltip says why.
    QAbstractItemModel& rows = *Form->LBListe->model();
    // A row counts once whichever of the two texts its tooltip holds. Three are expected: "plain",
    // "shifted" and "odd bits".
    int marked = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString tip = rows.index(row, 0).data(Qt::ToolTipRole).toString();
        if (tip.contains(QStringLiteral("needs Ctrl, Alt or Super")) ||
            tip.contains(QStringLiteral("no key or modifier")))
            ++marked;
    }
    EXPECT_EQ(marked, 3);
}

// Keeps the output file's existence apart from the exit status, so that a refused build can be
// shown to leave no file.
struct BuildRun {
    ToolRun Run;
    bool Written;
};

BuildRun Build(const std::string& dir, const std::string& json) {
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // program reads it.
    std::ofstream(dir + "/in.json", std::ios::binary | std::ios::trunc) << json;
    // The cases of a test share one directory. Without this, the file of a case that built would
    // make Written true for the next one.
    std::filesystem::remove(dir + "/out.zbr");
    const int out = ::open((dir + "/stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    BuildRun result{RunProgram(ZABRO_FILE_PROGRAM, {"build", dir + "/in.json", dir + "/out.zbr"}, out, dir + "/err"),
                    false};
    ::close(out);
    result.Written = std::filesystem::exists(dir + "/out.zbr");
    return result;
}

TEST(ZabroFileBuildTest, RefusesTypingKeysAloneAndUnknownBitsNamingTheEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const struct {
        int shortcut;
        // Compared as a prefix, so a row may stop early, as the second does.
        std::string error;  // "" when it builds
    } cases[] = {
        {65, "hotkeys[1].shortcut (line 1, column 75): 65 is a key used for typing without Ctrl, Alt or Super"},
        {0x2020, "hotkeys[1].shortcut (line 1, column 75): 8224 is a key used for typing"},
        {0x2476, "hotkeys[1].shortcut (line 1, column 75): 9334 has bits that no key or modifier has"},
        {0x4041, ""},
        {0x0070, ""},
    };
    // The first entry is always valid (49217 is 0xC041, Ctrl+Alt+A), so index 1 in the message
    // shows that the faulty entry is named, not just the first. Column 75, counted from 1, is the
    // first digit of the second shortcut's value. The number is put into the JSON in decimal,
    // hence 8224 for 0x2020 and 9334 for 0x2476.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortcut);
        // clang-format off
        const BuildRun build = Build(base, "{\"hotkeys\": [{\"name\": \"ok\", \"shortcut\": 49217}, {\"name\": \"x\", \"shortcut\": " +
                                               std::to_string(c.shortcut) + "}]}");
        // clang-format on
        EXPECT_EQ(build.Run.Status, c.error.empty() ? 0 : 1) << build.Run.Err;
        EXPECT_EQ(build.Written, c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(build.Run.Err.rfind(c.error, 0), 0u) << build.Run.Err;
        }
    }
}

// A command without execMode starts normal (0), as the help says.
TEST(ZabroFileBuildTest, ACommandWithoutExecModeStartsNormal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string base = dir.path().toStdString();
    const BuildRun build = Build(
        base, R"({"hotkeys": [{"name": "h", "shortcut": 49217, "commands": [{"name": "c", "commandLine": "true"}]}]})");
    // Fatal on failure, because the dump below needs the file this build writes.
    ASSERT_EQ(build.Run.Status, 0) << build.Run.Err;
    const int out = ::open((base + "/dump").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Dumping the built file shows the mode that was stored in it, not just what the build read
    // from the JSON.
    const ToolRun dump = RunProgram(ZABRO_FILE_PROGRAM, {"dump", base + "/out.zbr"}, out, base + "/err");
    ::close(out);
    ASSERT_EQ(dump.Status, 0) << dump.Err;
    // The closing brace is part of the searched text, so the value must be exactly 0 and not
    // merely begin with it.
    EXPECT_NE(Slurp(base + "/dump").find("\"commandLine\": \"true\", \"execMode\": 0}"), std::string::npos);
    const int help = ::open((base + "/help").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    RunProgram(ZABRO_FILE_PROGRAM, {"--help"}, help, base + "/err");
    ::close(help);
    EXPECT_NE(Slurp(base + "/help").find("without it a command starts normal (0)"), std::string::npos);
}

}  // namespace
