#include "hotkeys/HotKeyFile.h"

#include "persist/ClassRegistry.h"
#include "persist/ObjectStream.h"
#include "platform/ProgramDir.h"
#include "platform/UserDirs.h"

#include <filesystem>
#include <system_error>
#include <vector>

std::unique_ptr<THotKeyFile> HotKeyFile;
std::string HotKeyFileName;

namespace {

constexpr int32_t StreamSize = 16384;

// Where the default and bare command-line names go: beside the program when it may write
// there (a copy unpacked anywhere), else the user's configuration directory (an installed
// program in /usr/bin), so that saving works either way.
std::string HotKeyDirectory() {
    const std::string program = ProgramDirectory();
    if (IsWritableDirectory(program)) return program;
    const std::string user = UserHotKeyDirectory();
    return user.empty() ? program : user;
}

std::string InHotKeyDirectory(const std::string& name) {
    std::string directory = HotKeyDirectory();
    if (directory.empty() || PathSeparators().find(directory.back()) == std::string_view::npos)
        directory += PreferredPathSeparator();
    return directory + name;
}

// A program on read-only media may carry its KeyList.ZBR (or another file) beside itself: until
// the user's directory holds a file of that name, the one beside the program is read, and the
// first save writes it to the user's directory. Empty when there is no such file.
std::string ProgramDirectoryCopyOf(const std::string& fileName) {
    const std::filesystem::path name(fileName);
    const std::string user = UserHotKeyDirectory();
    if (user.empty() || name.parent_path().lexically_normal() != std::filesystem::path(user).lexically_normal())
        return std::string();
    const std::string program = ProgramDirectory();
    if (IsWritableDirectory(program)) return std::string();
    const std::filesystem::path copy = std::filesystem::path(program) / name.filename();
    std::error_code error;
    return std::filesystem::exists(copy, error) ? copy.string() : std::string();
}

// The user's directory does not exist before the first save into it; any other missing
// directory stays missing and the save reports it.
void CreateUserDirectoryFor(const std::string& fileName) {
    const std::string user = UserHotKeyDirectory();
    if (user.empty()) return;
    const std::filesystem::path directory = std::filesystem::path(fileName).parent_path().lexically_normal();
    if (directory != std::filesystem::path(user).lexically_normal()) return;
    std::error_code error;
    if (std::filesystem::exists(directory, error)) return;
    // Missing levels are created private to the user, one by one, outermost first.
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path level = directory; !level.empty() && !std::filesystem::exists(level, error);
         level = level.parent_path()) {
        missing.push_back(level);
        if (level == level.parent_path()) break;
    }
    for (auto level = missing.rbegin(); level != missing.rend(); ++level)
        if (!CreatePrivateDirectory(level->string())) return;  // the save names the file
}

}  // namespace

std::string UserHotKeyDirectory() { return UserConfigDirectory(); }

std::string DefaultHotKeyFileName() { return InHotKeyDirectory("KeyList.ZBR"); }

void LoadHotKeyFile() {
    std::error_code error;
    std::string source = HotKeyFileName;
    if (!std::filesystem::exists(std::filesystem::path(source), error)) {
        source = ProgramDirectoryCopyOf(HotKeyFileName);
        if (source.empty()) return;
    }
    TObjectStream stream(StreamSize);
    stream.LoadFromFile(source);
    // The new graph is complete before the old one goes, so a failed load changes nothing.
    std::unique_ptr<THotKeyFile> loaded = stream.ReadObjectAs<THotKeyFile>();
    HotKeyFile = std::move(loaded);
}

void SaveHotKeyFile() {
    TObjectStream stream(StreamSize);
    stream.WriteObject(*HotKeyFile);
    CreateUserDirectoryFor(HotKeyFileName);
    stream.SaveToFile(HotKeyFileName);
}

std::string CommandLineFileName(const std::string& argument) {
    const std::string::size_type slash = argument.find_last_of(PathSeparators());
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = argument;
    if (name.find('.', nameStart) == std::string::npos) name += ".zbr";
    if (slash == std::string::npos) name = InHotKeyDirectory(name);
    return name;
}

void LoadCommandLineFile(const std::string& firstArgument) {
    if (firstArgument.empty()) return;
    const std::string previousName = HotKeyFileName;
    HotKeyFileName = CommandLineFileName(firstArgument);
    try {
        LoadHotKeyFile();
    } catch (...) {
        // Keep the name and the hotkeys in memory together: a later save must not write
        // the default file's hotkeys over the file that failed to load.
        HotKeyFileName = previousName;
        throw;
    }
}

void RegisterHotKeyClasses() {
    ClassRegistry->RegisterObjectClass<THotKeyCommand>();
    ClassRegistry->RegisterObjectClass<THotZabro>();
    ClassRegistry->RegisterObjectClass<THotKeyFile>();
}

void HotKeysInitialize() {
    RegisterHotKeyClasses();
    HotKeyFileName = DefaultHotKeyFileName();
    HotKeyFile = std::make_unique<THotKeyFile>();
    LoadHotKeyFile();
}

void HotKeysFinalize() { HotKeyFile.reset(); }
