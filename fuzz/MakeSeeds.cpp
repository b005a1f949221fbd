// Writes the seed corpora of the fuzz targets into the directory given as the argument, one
// subdirectory per target: hotkey files written by the catalogue's own save, the records of
// every registered class, and the typed texts, patterns and command lines the tests use.
#include "FuzzSupport.h"

#include "datetime/Zeit.h"
#include "datetime/Zeitraum.h"
#include "hotkeys/HotKeyFile.h"
#include "persist/ClassRegistry.h"
#include "persist/ID.h"
#include "persist/Text.h"
#include "platform/Cp1252.h"
#include "tests/support/HotKeyBuilders.h"
#include "tools/ZabroFile.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Set by main before anything is written; Seed and SavedFile both build their paths from it.
std::filesystem::path Root;

// Binary mode keeps line feeds and zero bytes as given. A second seed with the same target and
// name replaces the first, so names must differ within a target.
void Seed(const char* target, const std::string& name, const std::string& bytes) {
    const std::filesystem::path dir = Root / target;
    std::filesystem::create_directories(dir);
    std::ofstream(dir / name, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Builds a new object on each call, so callers may use it as a temporary. The three hotkeys differ
// on purpose: two commands with quotes and backslashes, non-ASCII names, and one with no shortcut
// and no commands.
std::unique_ptr<THotKeyFile> SampleFile() {
    auto file = std::make_unique<THotKeyFile>();
    file->MinimizeAtStartup = true;
    auto editor = MakeHotKey("Editor", 0x4000 | 0x8000 | 'E');
    editor->Commands->AddWithNewID(MakeCommand("edit", "xterm -e 'vi notes.txt'", 0));
    editor->Commands->AddWithNewID(MakeCommand("second", "\"/usr/bin/env\" a\\ b", 2));
    file->HotKeyList->AddWithNewID(std::move(editor));
    auto umlaut = MakeHotKey(Cp("Grüße"), 0x2000 | 0x70);  // Shift+F1
    umlaut->Commands->AddWithNewID(MakeCommand(Cp("Bücher"), Cp("xdg-open /home/jörg"), 4));
    file->HotKeyList->AddWithNewID(std::move(umlaut));
    file->HotKeyList->AddWithNewID(MakeHotKey("empty", 0));
    return file;
}

// A hotkey file as the catalogue saves it.
std::string SavedFile(const THotKeyFile& file) {
    // SaveHotKeyFile takes no arguments, so the object and file name go in through the globals
    // HotKeyFile and HotKeyFileName, replacing what they held. The temporary file lies in Root
    // itself, outside the target subdirectories, and is removed once read.
    const std::string name = (Root / "saved.tmp").string();
    HotKeyFile = std::make_unique<THotKeyFile>();
    file.CopyTo(*HotKeyFile);
    HotKeyFileName = name;
    SaveHotKeyFile();
    std::ifstream in(name, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(name);
    return bytes;
}

void HotKeyFileSeeds() {
    const std::string empty = SavedFile(THotKeyFile());
    const std::string sample = SavedFile(*SampleFile());
    Seed("hotkey_file_load", "empty.zbr", empty);
    Seed("hotkey_file_load", "sample.zbr", sample);
    // Only the records, without the zero bytes that fill the file to its least size.
    Seed("hotkey_file_load", "sample-records.zbr", AsString(StoredBytes(*SampleFile())));
    // Cut after 40 bytes, so the loader meets a file that ends early.
    Seed("hotkey_file_load", "truncated.zbr", sample.substr(0, 40));
}

// Each seed here is one byte with the class's position in the registry, then the stored record
// without its first four bytes, where the class code stands. The object at position 3 thus starts
// with byte 03. One byte tells at most 256 classes apart.
void ReadObjectSeeds() {
    for (int32_t i = 0; i < ClassRegistry->Count(); ++i) {
        const TRegistryEntry& entry = ClassRegistry->At(i);
        const std::vector<uint8_t> bytes = StoredBytes(*entry.Create());
        Seed("read_object", entry.ClassName, std::string(1, char(i)) + AsString(bytes).substr(4));
    }
    // Same layout for objects with content; the position is looked up by class code, so the class
    // must be registered.
    auto seed = [](const TStreamableObject& object, const std::string& name) {
        int32_t position = 0;
        ClassRegistry->GetPosition(object.GetRegistrationCode(), position);
        Seed("read_object", name, std::string(1, char(position)) + AsString(StoredBytes(object)).substr(4));
    };
    seed(*SampleFile(), "sample-file");
    TIDList ids;
    for (int i = 0; i < 3; ++i) ids.AddWithNewID(std::make_unique<TID>());
    seed(ids, "id-list");
    seed(TText(Cp("Straße")), "text");
    TDatumUndZeit moment;
    moment.Datum->SetDate(5, 3, 1998);
    moment.Zeit->SetTime(14, 30, 5);
    seed(moment, "date-and-time");
    TZeitraum period;
    period.Von->SetDate(1, 1, 1999);
    period.Bis->SetDate(31, 12, 2000);
    seed(period, "period");
}

void TextSeeds() {
    // Mixes separators, missing parts and limits: 29.2.2000 exists, 30.2.1999 does not, and
    // 99999999999 exceeds a 32-bit integer.
    const char* dates[] = {"5.3.98",   "5-3-98",    "5/3/98", "5,3,98", "5.3.",      "31.12.2099",     "29.2.2000",
                           "1.1.1800", "30.2.1999", "x.3.98", "5..",    "-5.-3.-98", "99999999999.1.1"};
    // The number in a name is the text's place in its list (date0 to date12), so inserting a text
    // renames those after it.
    int n = 0;
    for (const char* text : dates) Seed("text2date", "date" + std::to_string(n++), text);
    // 24:00 and 12:60:00 lie just past the last valid hour and minute.
    const char* times[] = {"14:30", "7:5:9", "8", "23:59:59", "24:00", "12:60:00", ":", "1:2:3:4", "a:b"};
    n = 0;
    for (const char* text : times) Seed("text2time", "time" + std::to_string(n++), text);

    const char* patterns[] = {"*.*.*", "5.3.1998", "1-15.3.1998", "5.3-4.*", "*.*.1990-2000", "5.3",
                              "5",     "",         "a-b.*.*",     "-.-.-",   "31.*.98"};
    const int16_t year = 1998;
    // Four bytes precede each pattern: day, month and a two-byte year in the machine's own byte
    // order. On a little-endian machine 5.3.1998 becomes 05 03 CE 07. The brace list keeps the
    // zero bytes, where a string literal would end at the first.
    std::string date = {char(5), char(3), 0, 0};
    std::memcpy(date.data() + 2, &year, 2);
    n = 0;
    for (const char* pattern : patterns) Seed("datums_suche", "pattern" + std::to_string(n++), date + pattern);

    // Covers escaped quotes, an escaped line break, blanks only, an unclosed quote and a final
    // backslash.
    const char* lines[] = {"xterm -e 'vi notes.txt'",
                           "\"a \\\"b\\\" c\" d",
                           "a\\ b\\\nc",
                           "  ",
                           "'unclosed",
                           "trailing\\",
                           "\"$HOME\" '$HOME' ~/x *.txt",
                           "a\tb\nc"};
    n = 0;
    for (const char* line : lines) Seed("split_command_line", "line" + std::to_string(n++), line);

    Seed("zabro_file_json", "sample.json", HotKeyFileToJson(*SampleFile()));
    Seed("zabro_file_json", "empty.json", HotKeyFileToJson(THotKeyFile()));
    // Leaves out optional-looking detail to keep the input small; 16453 is 0x4045, that is 0x4000
    // | 'E'.
    Seed("zabro_file_json", "minimal.json",
         "{\"hotkeys\": [{\"name\": \"a\", \"shortcut\": 16453, \"commands\": [{\"commandLine\": \"true\"}]}]}");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds DIR\n");
        return 2;
    }
    Root = argv[1];
    // SavedFile writes straight into Root, so the directory must exist first; Seed creates only
    // its own subdirectories.
    std::filesystem::create_directories(Root);
    // Must precede the seed functions: ReadObjectSeeds walks the registry that this fills.
    StartLibraries();
    HotKeyFileSeeds();
    ReadObjectSeeds();
    TextSeeds();
    // Frees the last catalogue here, not during the destruction of globals, whose order across
    // source files the language leaves open.
    HotKeyFile.reset();
    return 0;
}
