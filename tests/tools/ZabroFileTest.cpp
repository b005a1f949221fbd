/*
 * Runs the zabro-file tool in-process, through RunZabroFile with string streams, and checks its
 * exit status, its output and the files it writes. The main path is a round trip: a sample file is
 * saved through the program's own classes, dumped to JSON, built again and compared byte by byte.
 * Other tests build from JSON given as standard input and load the result back, or feed wrong
 * input and compare the messages. HotKeyFile and HotKeyFileName are globals which the save and
 * load calls work on, so they are set before each such call.
 */
#include "hotkeys/HotKeyFile.h"
#include "persist/Persist.h"
#include "platform/Cp1252.h"
#include "tools/ZabroFile.h"

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"
#include "tools/JsonReader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Sets up the persistence layer and the hotkey classes once for the whole test program, not for
// each test. The first hotkey file object is made after both, and the teardown runs the other way
// round, hotkeys before persistence.
class ToolEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        PersistInitialize();
        RegisterHotKeyClasses();
        HotKeyFile = std::make_unique<THotKeyFile>();
    }
    void TearDown() override {
        HotKeysFinalize();
        PersistFinalize();
    }
};
// The variable exists so that the call runs during static initialization, before main starts the
// tests. Google Test owns the environment and deletes it.
const auto* const Registered = ::testing::AddGlobalTestEnvironment(new ToolEnvironment);

// Reads in binary mode, so that comparisons see the exact bytes. A file that can't be opened gives
// an empty string.
std::string ReadText(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk when
// the function returns.
void WriteText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

struct ToolRun {
    int status;
    std::string out, err;
};

// Calls the tool as a command line would, without the program's name in args. The input stands for
// standard input and is empty unless a test gives one.
ToolRun Tool(std::vector<std::string> args, const std::string& input = std::string()) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = RunZabroFile(args, in, out, err);
    return {status, out.str(), err.str()};
}

class ZabroFileTest : public ::testing::Test {
protected:
    // Without a valid directory its path would be empty and Path would name files in the root
    // folder; a fatal failure here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    std::string Path(const std::string& name) const { return Dir.path() + "/" + name; }
    TempDir Dir;
};

// A file with what a dump must carry: texts outside ASCII, gaps in identifiers, the option.
void SaveSampleFile(const std::string& name) {
    // A new object, so that the ids start again at 0 whatever an earlier test left behind.
    HotKeyFile = std::make_unique<THotKeyFile>();
    HotKeyFile->MinimizeAtStartup = true;
    auto editor = std::make_unique<THotZabro>();
    editor->Name = Cp("Größe €");
    // The same number as 49221 in the JSON of the build test; the dump writes it as Strg+Alt+E.
    editor->ShortCut = 0xC045;
    for (const std::string& line :
         std::vector<std::string>{"gedit", "xterm -e 'vi \"a b\"' \\n", std::string("odd \x81\x01\t bytes")}) {
        auto command = std::make_unique<THotKeyCommand>();
        command->Name = Cp("Bäume");
        command->CommandLine = line;
        command->ExecMode = 3;
        editor->Commands->Add(std::move(command));
    }
    // The three commands got the ids 0, 1 and 2. Removing the first leaves 1 and 2, so the list no
    // longer starts at 0, while its last id stays 2.
    editor->Commands->FreeByID(0);
    // The list takes over the object, so the commands have to be added before this.
    HotKeyFile->HotKeyList->Add(std::move(editor));
    HotKeyFile->HotKeyList->Add(std::make_unique<THotZabro>());
    HotKeyFile->HotKeyList->Add(std::make_unique<THotZabro>());
    // Leaves the hotkeys 0 and 2, a gap in the middle that the dump has to keep.
    HotKeyFile->HotKeyList->FreeByID(1);
    // SaveHotKeyFile takes no name; it writes to the one set here.
    HotKeyFileName = name;
    SaveHotKeyFile();
}

TEST_F(ZabroFileTest, DumpThenBuildGivesTheSameFile) {
    const std::string original = Path("original.zbr");
    SaveSampleFile(original);

    ToolRun dump = Tool({"dump", original});
    // Stops here on failure, since output that is not JSON would make the parser below throw and
    // hide the tool's own message.
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.err, "");
    // Read back with the tool's own reader; its tests hold it to the standard.
    const JsonValue root = ParseJson(dump.out);
    auto number = [](const JsonValue& object, const char* key) {
        const JsonValue* value = object.Find(key);
        // A field that is missing or of another kind gives a number no check expects, so the
        // comparison fails instead of following a null pointer.
        return value && value->Is(JsonValue::Kind::Number) ? value->Number : -999.0;
    };
    auto text = [](const JsonValue& object, const char* key) {
        const JsonValue* value = object.Find(key);
        return value && value->Is(JsonValue::Kind::String) ? value->String : std::string("<none>");
    };
    ASSERT_NE(root.Find("minimizeAtStartup"), nullptr);
    EXPECT_TRUE(root.Find("minimizeAtStartup")->Boolean);
    // Two hotkeys are left, but the last id given was 2, and it is kept so that new ids go on from
    // there.
    EXPECT_EQ(number(root, "lastId"), 2);
    ASSERT_NE(root.Find("hotkeys"), nullptr);
    const std::vector<JsonValue>& hotKeys = root.Find("hotkeys")->Items;
    ASSERT_EQ(hotKeys.size(), 2u);
    const JsonValue& editor = hotKeys.at(0);
    EXPECT_EQ(text(editor, "name"), "Größe €");
    EXPECT_EQ(number(editor, "shortcut"), 0xC045);
    EXPECT_EQ(text(editor, "shortcutText"), "Strg+Alt+E");
    EXPECT_EQ(number(editor, "lastId"), 2);
    ASSERT_NE(editor.Find("commands"), nullptr);
    const std::vector<JsonValue>& commands = editor.Find("commands")->Items;
    ASSERT_EQ(commands.size(), 2u);
    // The quotes and the backslash were escaped in the JSON and must come back as single
    // characters. The command "gedit" is gone, so this one is first.
    EXPECT_EQ(text(commands.at(0), "commandLine"), "xterm -e 'vi \"a b\"' \\n");
    EXPECT_EQ(number(commands.at(0), "id"), 1);
    // Byte 0x81 has no character in Windows-1252. The dump carries it as U+0081, from which the
    // build gets the same byte back.
    EXPECT_EQ(text(commands.at(1), "commandLine"), "odd \u0081\u0001\t bytes");
    EXPECT_EQ(number(hotKeys.at(1), "id"), 2);

    const std::string json = Path("keys.json");
    WriteText(json, dump.out);
    const std::string rebuilt = Path("rebuilt.zbr");
    ToolRun build = Tool({"build", json, rebuilt});
    ASSERT_EQ(build.status, 0) << build.err;
    // Equal bytes also prove what the checks above don't look at, such as the command names and
    // execution modes.
    EXPECT_EQ(ReadText(rebuilt), ReadText(original));
}

TEST_F(ZabroFileTest, BuildFromStandardInputGivesNewIdsAboveEveryIdAndLastId) {
    const std::string out = Path("built.zbr");
    // No ids: new ones above lastId (5) for the hotkeys, above the kept id 7 for the commands,
    // so no new id can meet an id the file holds.
    ToolRun build = Tool({"build", "-", out}, R"({"lastId": 5, "hotkeys": [
        {"name": "Editor", "shortcut": 49221, "shortcutText": "ignored",
         "commands": [{"name": "edit", "commandLine": "gedit"}, {"id": 7, "commandLine": "x", "execMode": 2}]},
        {"name": "B"}]})");
    ASSERT_EQ(build.status, 0) << build.err;

    // Loads into a new object, so that no value from an earlier test can satisfy the checks.
    HotKeyFile = std::make_unique<THotKeyFile>();
    HotKeyFileName = out;
    LoadHotKeyFile();
    EXPECT_FALSE(HotKeyFile->MinimizeAtStartup);
    // The two hotkeys without an id got 6 and 7, counted on from the given last id 5.
    EXPECT_EQ(HotKeyFile->HotKeyList->LastID, 7);
    ASSERT_EQ(HotKeyFile->HotKeyList->Count(), 2);
    const THotZabro& editor = *HotKeyFile->HotKeyAt(0);
    EXPECT_EQ(editor.ID, 6);
    // 49221 is 0xC045. The shortcut comes from the number; the text "ignored" beside it has no
    // effect.
    EXPECT_EQ(editor.ShortCut, 0xC045);
    EXPECT_EQ(editor.Commands->LastID, 8);
    ASSERT_EQ(editor.Commands->Count(), 2);
    // The JSON lists the gedit command first, yet it comes back second: its new id 8 is above the
    // kept 7, and the commands come back in the order of their ids.
    EXPECT_EQ(editor.CommandAt(0)->ID, 7);
    EXPECT_EQ(editor.CommandAt(0)->ExecMode, 2);
    EXPECT_EQ(editor.CommandAt(1)->ID, 8);
    EXPECT_EQ(editor.CommandAt(1)->CommandLine, "gedit");
    EXPECT_EQ(HotKeyFile->HotKeyAt(1)->ID, 7);
    // Pins the size on disk too: these two small hotkeys give exactly 16384 bytes.
    EXPECT_EQ(std::filesystem::file_size(out), 16384u);
}

TEST_F(ZabroFileTest, BuildErrorsNameTheFieldAndWriteNothing) {
    // Each path names the entry by its index from 0, while lines and columns count from 1. In the
    // case with two ids of 3, the second object opens at character 25 of its line and the first at
    // 14. The numbers sit at the edges: 65536 is one above the largest shortcut, 2147483648 one
    // above the largest 32-bit integer, and a last id of 2147483647 leaves no higher one to give
    // out.
    const struct {
        const char* json;
        const char* error;  // the start of standard error
    } cases[] = {
        {R"({"hotkeys": [{"name": "Ωmega"}]})", "hotkeys[0].name: holds a character"},
        {R"({"hotkeys": [{"commands": [{}, {"commandLine": "→"}]}]})",
         "hotkeys[0].commands[1].commandLine: holds a character"},
        {R"({"hotkeys": [{"shortcut": 65536}]})", "hotkeys[0].shortcut: must be an integer from 0 to 65535"},
        {R"({"hotkeys": [{"shortcut": 1.5}]})", "hotkeys[0].shortcut: must be an integer"},
        {R"({"hotkeys": [{"id": "3"}]})", "hotkeys[0].id: must be an integer"},
        {R"({"hotkeys": [{"commands": [{"execMode": 2147483648}]}]})",
         "hotkeys[0].commands[0].execMode: must be an integer"},
        {R"({"hotkeys": [{"comands": []}]})", "hotkeys[0].comands: is not a known field"},
        {R"({"hotkeys": [{"id": 4}], "lastId": 3})", "lastId: 3 is below the id 4"},
        {R"({"hotkeys": [{"lastId": 2, "commands": [{"id": 3}]}]})", "hotkeys[0].lastId: 2 is below the id 3"},
        // Two entries of one list with one id, both named with their places.
        {R"({"hotkeys": [{"id": 3}, {"id": 3}]})",
         "hotkeys[1] (line 1, column 25): has the id 3 of hotkeys[0] (line 1, column 14)\n"},
        {"{\"hotkeys\": [{\"commands\": [\n  {\"id\": 0},\n  {}, {\"id\": 0}]}]}",
         "hotkeys[0].commands[2] (line 3, column 7): has the id 0 of hotkeys[0].commands[0] (line 2, column 3)\n"},
        // No identifier is left to hand out.
        {R"({"lastId": 2147483647, "hotkeys": [{}]})",
         "hotkeys[0] (line 1, column 36): needs a new id, but there is none"},
        {R"({"hotkeys": [{"commands": [{"id": 2147483647}, {}]}]})",
         "hotkeys[0].commands[1] (line 1, column 48): needs a new id"},
        {R"({"hotkeys": {}})", "hotkeys: must be an array"},
        {R"({"hotkeys": [3]})", "hotkeys[0]: must be an object"},
        {R"({"minimizeAtStartup": 1})", "minimizeAtStartup: must be true or false"},
        {R"([])", "the document: must be an object"},
        {R"({"hotkeys": [)", "JSON: "},
        {"{\"hotkeys\": [{\"name\": \"\xff\"}]}", "JSON: "},
        {R"({"hotkeys": [{"name": "\u00fc\ud83d\ude00"}]})", "hotkeys[0].name: holds a character"},
        {R"({"hotkeys": [], "hotkeys": []})", "JSON: duplicate key \"hotkeys\" at line 1, column 17"},
    };
    const std::string out = Path("out.zbr");
    // The output exists beforehand, so a build that opened it before checking the whole input
    // would be noticed by the lost content.
    WriteText(out, "previous content");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ToolRun build = Tool({"build", "-", out}, c.json);
        EXPECT_EQ(build.status, 1);
        // Compares the start only, as many rows give just the field and the first words of the
        // message.
        EXPECT_EQ(build.err.rfind(c.error, 0), 0u) << build.err;
        EXPECT_EQ(build.err.back(), '\n');
        EXPECT_EQ(ReadText(out), "previous content");
    }
}

TEST_F(ZabroFileTest, FileErrorsAreTheSystemsTexts) {
    const std::string foreign = Path("foreign.zbr");
    // The four bytes are the number 999 with the lowest byte first: 0xE7 is 231, and 3 times 256
    // is 768. It is read as a class number that is not registered.
    WriteText(foreign, std::string("\xE7\x03\x00\x00", 4));
    ToolRun run = Tool({"dump", foreign});
    EXPECT_EQ(run.status, 1);
    // A failed dump must not leave half a document on standard output.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Klasse 999 nicht gefunden.\n");

    const std::string missing = Path("missing.zbr");
    run = Tool({"dump", missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Kann Datei " + missing + " nicht öffnen\n");

    run = Tool({"build", missing, Path("never.zbr")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Kann Datei " + missing + " nicht öffnen\n");
    // The input is read before the output is created, so a missing input leaves no new file.
    EXPECT_FALSE(std::filesystem::exists(Path("never.zbr")));

    const std::string intoNowhere = Path("no-dir/out.zbr");
    // An empty object is a valid document, so the only thing that can fail here is creating the
    // output in a folder that does not exist.
    run = Tool({"build", "-", intoNowhere}, "{}");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Kann Datei " + intoNowhere + " nicht erstellen\n");
}

// Help goes to standard output with status 0. Wrong arguments give status 1, nothing on standard
// output, and a hint to --help on standard error.
TEST(ZabroFileCommandLine, HelpAndWrongArguments) {
    ToolRun help = Tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("zabro-file dump [--] FILE"), std::string::npos);
    EXPECT_NE(help.out.find("zabro-file build [--] JSON OUT"), std::string::npos);
    // A mistyped option is an error too, never a file to read or write.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{},
                                                                                      {"dump"},
                                                                                      {"build", "a"},
                                                                                      {"dump", "a", "b"},
                                                                                      {"list", "a"},
                                                                                      {"dump", "-x"},
                                                                                      {"build", "-", "--out"}}) {
        // The list covers too few and too many names, an unknown command and unknown options. In
        // the last entry "-" alone is accepted as standard input, and the error is "--out" in the
        // place of the output name.
        ToolRun run = Tool(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("--help"), std::string::npos);
    }
    EXPECT_EQ(Tool({"dump", "-x"}).err, "zabro-file: unknown option '-x'; see zabro-file --help\n");
    // After "--" it is a name: here one that does not exist.
    EXPECT_EQ(Tool({"dump", "--", "-x"}).err, "Kann Datei -x nicht öffnen\n");
}

}  // namespace
