/*
 * Converts hotkey files to JSON and JSON back to hotkey files. RunZabroFile checks the arguments,
 * runs Dump or Build and turns their exceptions into a message and the status 1. Dump loads the
 * file into the global HotKeyFile and streams it through a JsonWriter, which hands the text to a
 * sink in pieces. Build parses the JSON, checks it through Fields and FillList and completes a new
 * THotKeyFile before it replaces the global one and saves, so bad input is refused before the
 * output is touched. HotKeyFileName has to be set before the load or the save.
 */
#include "tools/ZabroFile.h"

#include "hotkeys/HotKeyFile.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"

#include "platform/FileIo.h"
#include "platform/NativePath.h"
#include "tools/JsonReader.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>

namespace {

#ifdef _WIN32
// A macro and not a constant, because HelpText joins it with the string literals around it at
// compile time.
#define ExampleCommandLine "notepad"
#else
#define ExampleCommandLine "gedit"
#endif
// States limits that HotKeyFromJson and FillList enforce, so a change to the rules there has to be
// made here as well.
const char* const HelpText =
    "Usage: zabro-file dump [--] FILE\n"
    "       zabro-file build [--] JSON OUT\n"
    "\n"
    "Converts Zabro hotkey files (.zbr) to JSON and back.\n"
    "\n"
    "  dump FILE        print the hotkey file FILE as JSON on standard output\n"
    "  build JSON OUT   write the hotkey file that the JSON file describes to OUT\n"
    "                   (JSON '-' reads standard input)\n"
    "  --help           show this text\n"
    "  --               end of the options: a FILE, JSON or OUT that starts with \"-\" follows\n"
    "\n"
    "The JSON (UTF-8):\n"
    "  {\"minimizeAtStartup\": false, \"lastId\": 0,\n"
    "   \"hotkeys\": [{\"id\": 0, \"name\": \"Editor\", \"shortcut\": 49221, \"shortcutText\": \"Strg+Alt+E\",\n"
    "                \"lastId\": 0, \"commands\": [{\"id\": 0, \"name\": \"edit\",\n"
    "                                            \"commandLine\": \"" ExampleCommandLine "\", \"execMode\": 0}]}]}\n"
    "\n"
    "shortcut: the virtual-key code in the low byte, 0x1000 Super (the Windows key), 0x2000 Shift,\n"
    "          0x4000 Ctrl, 0x8000 Alt; no other bits. A key used for typing (a letter, digit,\n"
    "          punctuation, Space, Tab, Enter, BackSpace, an arrow or editing key) needs Ctrl,\n"
    "          Alt or Super; the function, media and application keys may stand alone.\n"
    "execMode: 0 normal, 1 maximized, 2 minimized, 3 normal (no activate), 4 minimized (no activate);\n"
    "          without it a command starts normal (0).\n"
    "build ignores shortcutText. Two entries of one list (hotkeys, or the commands of one\n"
    "hotkey) may not share an id; an id of -1 (or none) gets a new one above every id of\n"
    "its list and above lastId. lastId (when given) becomes the list's last handed-out\n"
    "identifier and may not be below an id of the list. Texts must be representable in\n"
    "Windows-1252.\n"
    "\n"
    "Errors go to standard error; the exit status is then 1 and nothing is written.\n"
    "A dump whose reader stops early (| head) ends quietly.\n";

// ---- dump ----
// Written by hand rather than through a document tree: a dump of 100 000 hotkeys has to take a
// fraction of a second, and the fields keep the order in which a reader expects them.

class JsonWriter {
public:
    // Filling the table once per writer leaves Text a mere lookup for each byte above 0x7F.
    JsonWriter() {
        // The UTF-8 form of every byte, taken from the platform's own code-page table.
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            Utf8[byte] = Cp1252ToUtf8(std::string_view(&c, 1));
        }
    }

    // With a sink the text goes out in pieces of about SpillBytes, so that a dump holds little
    // more than the file's objects, however long one text is. The sink says false once the
    // output failed; nothing more goes to it then.
    std::function<bool(std::string_view)> Sink;
    static constexpr size_t SpillBytes = 1u << 20;
    // Stays true once set. WriteHotKeyFileJson reads it too, so that the last piece is not sent
    // after a failure.
    bool Failed = false;
    // Without a sink the text simply gathers in Out. After a failure Out is still cleared, so the
    // rest of the dump is formatted and dropped without using more memory. The sink gets a view of
    // Out and has to use it before it returns.
    void Spill() {
        if (!Sink || Out.size() < SpillBytes) return;
        if (!Failed && !Sink(Out)) Failed = true;
        Out.clear();
    }

    void Raw(std::string_view text) {
        Out.append(text);
        Spill();
    }
    // Does not call Spill: a number is short, and the next Raw makes the check.
    void Number(int64_t value) { Out.append(std::to_string(value)); }
    void Boolean(bool value) { Out.append(value ? "true" : "false"); }
    void Text(const std::string& cp1252) {
        Out.push_back('"');
        for (const char c : cp1252) {
            // Checked for each byte, because one text may be far longer than SpillBytes; Out then
            // passes the limit by no more than one escaped character.
            if (Out.size() >= SpillBytes) Spill();
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '"' || byte == '\\') {
                Out.push_back('\\');
                Out.push_back(c);
            } else if (byte < 0x20) {
                static const char* const hex = "0123456789abcdef";
                Out.append("\\u00");
                Out.push_back(hex[byte >> 4]);
                Out.push_back(hex[byte & 15]);
            } else if (byte < 0x80) {
                Out.push_back(c);
            } else {
                Out.append(Utf8[byte]);
            }
        }
        Out.push_back('"');
    }

    std::string Out;

private:
    std::string Utf8[256];
};

// The keys must stay among those that CommandFromJson knows, since it refuses others and a dump
// could then not be built again.
void CommandToJson(JsonWriter& json, const THotKeyCommand& command) {
    json.Raw("{\"id\": ");
    json.Number(command.ID);
    json.Raw(", \"name\": ");
    json.Text(command.Name);
    json.Raw(", \"commandLine\": ");
    json.Text(command.CommandLine);
    json.Raw(", \"execMode\": ");
    json.Number(command.ExecMode);
    json.Raw("}");
}

// The shortcutText is for the human reader: HotKeyFromJson lets the key pass but takes the value
// from shortcut alone. The comma between two hotkeys comes from WriteHotKeyFileJson.
void HotKeyToJson(JsonWriter& json, const THotZabro& hotKey) {
    json.Raw("        {\n            \"id\": ");
    json.Number(hotKey.ID);
    json.Raw(",\n            \"name\": ");
    json.Text(hotKey.Name);
    json.Raw(",\n            \"shortcut\": ");
    json.Number(hotKey.ShortCut);
    json.Raw(",\n            \"shortcutText\": ");
    json.Text(ShortCutText(hotKey.ShortCut));
    json.Raw(",\n            \"lastId\": ");
    json.Number(hotKey.Commands->LastID);
    json.Raw(",\n            \"commands\": [");
    const int32_t count = hotKey.Commands->Count();
    for (int32_t i = 0; i < count; ++i) {
        // The separator goes before an element, not after it, so the last one has no trailing
        // comma.
        json.Raw(i == 0 ? "\n                " : ",\n                ");
        CommandToJson(json, *hotKey.CommandAt(i));
    }
    json.Raw(count == 0 ? "]\n        }" : "\n            ]\n        }");
}

// ---- build ----

// Reads one JSON object whose keys must all be known; the path names it in errors.
class Fields {
public:
    // Keeps only the pointer, so the parsed document must outlive this object. The body has to use
    // Path, since the parameter path has been moved from by then. An empty path stands for the
    // document itself.
    Fields(const JsonValue* value, std::string path, std::initializer_list<const char*> known)
        : Path(std::move(path)), Object(value) {
        if (!value || !value->Is(JsonValue::Kind::Object))
            Fail(Path.empty() ? "the document" : Path, "must be an object");
        for (const auto& member : value->Members) {
            bool isKnown = false;
            for (const char* key : known) isKnown = isKnown || member.Key == key;
            if (!isKnown) Fail(Name(member.Key), "is not a known field");
        }
    }

    // Separates a missing key from one that holds the default value; FillList needs this for
    // lastId.
    bool Has(const char* key) const { return Object->Find(key) != nullptr; }

    // The range is tested on the double before the cast, because casting a double that does not
    // fit is undefined. Hence low and high must be exact as doubles, as the 32-bit limits are.
    // 100.0 and 1e2 pass as 100, while 2.5 fails because its floor is 2. Only a missing key gives
    // defaultValue, which is not checked; an explicit null is an error.
    int64_t Integer(const char* key, int64_t defaultValue, int64_t low, int64_t high) const {
        const JsonValue* value = Object->Find(key);
        if (!value) return defaultValue;
        const double number = value->Number;
        if (!value->Is(JsonValue::Kind::Number) || std::floor(number) != number || number < double(low) ||
            number > double(high)) {
            Fail(Name(key), "must be an integer from " + std::to_string(low) + " to " + std::to_string(high));
        }
        return static_cast<int64_t>(number);
    }

    int32_t Int32(const char* key, int32_t defaultValue) const {
        return static_cast<int32_t>(
            Integer(key, defaultValue, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    bool Boolean(const char* key) const {
        const JsonValue* value = Object->Find(key);
        if (!value) return false;
        if (!value->Is(JsonValue::Kind::Boolean)) Fail(Name(key), "must be true or false");
        return value->Boolean;
    }

    // Returns Windows-1252 bytes, not the UTF-8 of the parsed value. A missing key gives an empty
    // text.
    std::string String(const char* key) const {
        const JsonValue* value = Object->Find(key);
        if (!value) return std::string();
        if (!value->Is(JsonValue::Kind::String)) Fail(Name(key), "must be a string");
        std::optional<std::string> bytes = Utf8ToCp1252Exact(value->String);
        if (!bytes) Fail(Name(key), "holds a character that Windows-1252 cannot represent");
        return *bytes;
    }

    const std::vector<JsonValue>& Array(const char* key) const {
        // Static, because the method returns a reference and a missing key needs an empty list
        // that outlives the call.
        static const std::vector<JsonValue> none;
        const JsonValue* value = Object->Find(key);
        if (!value) return none;
        if (!value->Is(JsonValue::Kind::Array)) Fail(Name(key), "must be an array");
        return value->Items;
    }

    // Builds the path shown in errors: "hotkeys[2]" and "commands[0]" become
    // "hotkeys[2].commands[0]". At the top level the key stands alone.
    std::string Name(const std::string& key) const { return Path.empty() ? key : Path + "." + key; }

    // Static, so that FillList can report an entry's own path instead of a field of the object at
    // hand.
    [[noreturn]] static void Fail(const std::string& field, const std::string& problem) {
        throw EJsonInput(field + ": " + problem);
    }

private:
    std::string Path;
    const JsonValue* Object;
};

// One element of a list as the JSON gave it, with where it stands for the errors.
struct Entry {
    // Owned here until FillList moves it into the list.
    std::unique_ptr<TStreamableObject> Object;  // a TID
    std::string Path;
    size_t Offset;
};

// Puts the entries into the list and gives it its LastID. Two entries with one id would be
// launched together and deleted in each other's place, so they are refused; an entry without
// an id gets one above every id of the list and above lastId. A lastId below an id of the list
// would make the program hand that id out again.
void FillList(TIDList& list, std::vector<Entry> entries, const Fields& fields, std::string_view document) {
    // Called only when an error is certain, as JsonPositionText scans the document from its start.
    const auto where = [&](const Entry& entry) {
        return entry.Path + " (" + JsonPositionText(document, entry.Offset) + ")";
    };
    // Points into entries, which must not grow or be moved from while this map is in use; the
    // objects are moved out only in the second loop.
    std::map<int32_t, const Entry*> seen;
    std::optional<int32_t> highest;
    for (const Entry& entry : entries) {
        const int32_t id = CheckedCast<TID>(*entry.Object).ID;
        // -1 means "no id yet", so several entries may have it. Other negative numbers count as
        // real ids.
        if (id == -1) continue;
        const auto [other, added] = seen.emplace(id, &entry);
        if (!added) Fields::Fail(where(entry), "has the id " + std::to_string(id) + " of " + where(*other->second));
        highest = std::max(highest.value_or(id), id);
    }
    // Without a lastId in the JSON the highest id serves, but nothing below -1: ids 3 and 7 give
    // 7, a single id of -5 gives -1.
    int32_t lastId = std::max(highest.value_or(-1), -1);
    if (fields.Has("lastId")) {
        lastId = fields.Int32("lastId", -1);
        // Equality is allowed: a lastId of 7 fits a list whose highest id is 7.
        if (highest && *highest > lastId) {
            Fields::Fail(fields.Name("lastId"),
                         std::to_string(lastId) + " is below the id " + std::to_string(*highest) + " of the list");
        }
    }
    // Must come before the entries are added. New ids are counted from here, so an entry without
    // an id that stands first still gets one above an id given further down.
    list.LastID = lastId;
    for (Entry& entry : entries) {
        if (CheckedCast<TID>(*entry.Object).ID != -1) {
            list.Add(std::move(entry.Object));
            continue;
        }
        // Tested before the call, since the counter has no room left at this value.
        if (list.LastID == std::numeric_limits<int32_t>::max())
            Fields::Fail(where(entry), "needs a new id, but there is none above 2147483647");
        list.AddWithNewID(std::move(entry.Object));
    }
}

// A missing id becomes -1, which tells FillList to hand out a new one. The path is that of the
// command itself, so errors name it in full.
std::unique_ptr<THotKeyCommand> CommandFromJson(const JsonValue& value, const std::string& path) {
    Fields fields(&value, path, {"id", "name", "commandLine", "execMode"});
    auto command = std::make_unique<THotKeyCommand>();
    command->ID = fields.Int32("id", -1);
    command->Name = fields.String("name");
    command->CommandLine = fields.String("commandLine");
    command->ExecMode = fields.Int32("execMode", 0);
    return command;
}

// The document text is needed only to give line and column in errors; the values come from the
// parsed tree.
std::unique_ptr<THotZabro> HotKeyFromJson(const JsonValue& value, const std::string& path, std::string_view document) {
    Fields fields(&value, path, {"id", "name", "shortcut", "shortcutText", "lastId", "commands"});
    auto hotKey = std::make_unique<THotZabro>();
    hotKey->ID = fields.Int32("id", -1);
    hotKey->Name = fields.String("name");
    // 49221 is 0xC045: 0x8000 for Alt, 0x4000 for Ctrl and 0x45 for the E key. A missing shortcut
    // counts as 0.
    hotKey->ShortCut = static_cast<TShortCut>(fields.Integer("shortcut", 0, 0, 0xFFFF));
    // The program would never register these; a file is better refused than built with them.
    if (const ShortCutProblem problem = CheckShortCut(hotKey->ShortCut); problem != ShortCutProblem::None) {
        const std::string where =
            fields.Name("shortcut") + " (" + JsonPositionText(document, value.Find("shortcut")->Offset) + ")";
        Fields::Fail(where, std::to_string(hotKey->ShortCut) +
                                (problem == ShortCutProblem::UnknownBits
                                     ? " has bits that no key or modifier has (0x0F00)"
                                     : " is a key used for typing without Ctrl, Alt or Super, which would take it "
                                       "from every program's typing"));
    }
    const std::vector<JsonValue>& commands = fields.Array("commands");
    std::vector<Entry> entries;
    for (size_t i = 0; i < commands.size(); ++i) {
        const std::string name = fields.Name("commands[" + std::to_string(i) + "]");
        entries.push_back({CommandFromJson(commands[i], name), name, commands[i].Offset});
    }
    // Gets the fields of this hotkey, so the lastId is its own and command ids need to be unique
    // only within the hotkey.
    FillList(*hotKey->Commands, std::move(entries), fields, document);
    return hotKey;
}

// ---- the command line ----

std::string ReadJsonInput(const std::string& name, std::istream& in) {
    // These iterators read the raw characters; formatted input would skip white space, even inside
    // strings.
    if (name == "-") return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> content;
    // Only Ok leaves the switch with content. The ReadError case has no break, so it relies on
    // RaiseReadError not returning.
    switch (ReadWholeFile(name, content)) {
    case FileIoResult::Ok: break;
    case FileIoResult::ReadError: RaiseReadError();
    default: RaiseFOpenError(name);
    }
    return std::string(content.begin(), content.end());
}

// The status of a program ended by SIGPIPE, as a shell shows it.
constexpr int ClosedPipeStatus = 128 + 13;

// A full disk is an error to report; a reader that went away (| head) is not: the output
// ends quietly there, as it does for other tools.
int WriteOutput(std::string_view text, std::ostream& out, std::ostream& err) {
    // A successful call need not reset errno, so an old value could otherwise be reported as the
    // cause of this failure.
    errno = 0;
    out.write(text.data(), std::streamsize(text.size()));
    // Pushes the buffered text out now, so that a full disk shows in the test below and not after
    // the status has been chosen.
    out.flush();
    if (out) return 0;
    // Saved at once, since later library calls, such as those writing to err, may change errno.
    const int error = errno;
    if (error == EPIPE) return ClosedPipeStatus;
    err << "zabro-file: cannot write the output: " << (error != 0 ? std::strerror(error) : "write error") << "\n";
    return 1;
}

int Dump(const std::string& fileName, std::ostream& out, std::ostream& err) {
    // A missing file is an error here; the catalogue's load would just keep what it has.
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (!std::filesystem::exists(NativePath(fileName), error)) RaiseFOpenError(fileName);
    HotKeyFileName = fileName;
    LoadHotKeyFile();
    int status = 0;
    // After a false the writer does not call again, so status keeps the result of the first failed
    // write.
    WriteHotKeyFileJson(*HotKeyFile, [&](std::string_view piece) {
        status = WriteOutput(piece, out, err);
        return status == 0;
    });
    return status;
}

// Failures leave as exceptions, so 0 is the only status returned. The first line does all the
// reading and checking; if it throws, HotKeyFile and HotKeyFileName are unchanged.
int Build(const std::string& jsonName, const std::string& outName, std::istream& in) {
    std::unique_ptr<THotKeyFile> built = HotKeyFileFromJson(ReadJsonInput(jsonName, in));
    HotKeyFile = std::move(built);
    HotKeyFileName = outName;
    SaveHotKeyFile();
    return 0;
}

}  // namespace

// Gathers the pieces in one string, so unlike Dump it holds the complete text in memory.
std::string HotKeyFileToJson(const THotKeyFile& file) {
    std::string text;
    WriteHotKeyFileJson(file, [&](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

// When the sink says false the loop still runs to its end, but nothing more is sent.
void WriteHotKeyFileJson(const THotKeyFile& file, const std::function<bool(std::string_view)>& sink) {
    JsonWriter json;
    json.Sink = sink;
    const int32_t count = file.HotKeyList->Count();
    // Raw appends before it checks the limit, so the buffer needs some room above SpillBytes to
    // avoid growing.
    json.Out.reserve(JsonWriter::SpillBytes + 4096);
    json.Raw("{\n    \"minimizeAtStartup\": ");
    json.Boolean(file.MinimizeAtStartup);
    json.Raw(",\n    \"lastId\": ");
    json.Number(file.HotKeyList->LastID);
    json.Raw(",\n    \"hotkeys\": [");
    for (int32_t i = 0; i < count; ++i) {
        json.Raw(i == 0 ? "\n" : ",\n");
        HotKeyToJson(json, *file.HotKeyAt(i));
    }
    json.Raw(count == 0 ? "]\n}\n" : "\n    ]\n}\n");
    // Spill sends only full pieces, so the rest, or the whole of a small dump, goes out here. The
    // result can be ignored because nothing follows.
    if (!json.Failed && !json.Out.empty()) sink(json.Out);
}

std::unique_ptr<THotKeyFile> HotKeyFileFromJson(std::string_view json) {
    // Declared outside the try block, because fields and hotKeys refer into it until the end of
    // the function.
    JsonValue document;
    try {
        document = ParseJson(json);
    } catch (const JsonSyntaxError& error) {
        throw EJsonInput(std::string("JSON: ") + error.what());
    }
    Fields fields(&document, std::string(), {"minimizeAtStartup", "lastId", "hotkeys"});
    auto file = std::make_unique<THotKeyFile>();
    file->MinimizeAtStartup = fields.Boolean("minimizeAtStartup");
    const std::vector<JsonValue>& hotKeys = fields.Array("hotkeys");
    std::vector<Entry> entries;
    for (size_t i = 0; i < hotKeys.size(); ++i) {
        const std::string name = "hotkeys[" + std::to_string(i) + "]";
        // A hotkey is complete, with its commands in place, before it becomes an entry; FillList
        // then settles the ids among the hotkeys.
        entries.push_back({HotKeyFromJson(hotKeys[i], name, json), name, hotKeys[i].Offset});
    }
    FillList(*file->HotKeyList, std::move(entries), fields, json);
    return file;
}

// Expects args without the program's name, so args[0] is the command. Help is shown only when it
// is the sole argument.
int RunZabroFile(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        return WriteOutput(HelpText, out, err);
    }
    // A mistyped option is never taken for a file name; "--" ends the options ("-" alone is
    // standard input for build).
    std::vector<std::string> operands;
    bool options = true;
    for (size_t i = 1; i < args.size(); ++i) {
        // Only the first "--" is dropped; a second one is an operand. "dump -- -a.zbr" thus reads
        // the file -a.zbr.
        if (options && args[i] == "--") {
            options = false;
        } else if (options && args[i].size() > 1 && args[i][0] == '-') {
            err << "zabro-file: unknown option '" << args[i] << "'; see zabro-file --help\n";
            return 1;
        } else {
            operands.push_back(args[i]);
        }
    }
    // The test for empty args must come first, as args[0] would not exist.
    const bool isDump = !args.empty() && args[0] == "dump" && operands.size() == 1;
    const bool isBuild = !args.empty() && args[0] == "build" && operands.size() == 2;
    if (!isDump && !isBuild) {
        err << "zabro-file: wrong arguments; see zabro-file --help\n";
        return 1;
    }
    try {
        // Dump may return 141 (128 + 13) for a closed pipe, which is passed on unchanged.
        return isDump ? Dump(operands[0], out, err) : Build(operands[0], operands[1], in);
    } catch (const Exception& error) {
        err << error.what() << "\n";  // the system's own text, in UTF-8
    } catch (const EJsonInput& error) {
        err << error.what() << "\n";
    } catch (const std::exception& error) {
        // Takes what the standard library throws, such as std::bad_alloc, and adds the program's
        // name, as such a text says little alone.
        err << "zabro-file: " << error.what() << "\n";
    }
    return 1;
}
