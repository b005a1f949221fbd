#include "hotkeys/HotKeyFile.h"

#include "persist/ClassRegistry.h"
#include "persist/ObjectStream.h"
#include "platform/FileIo.h"
#include "platform/NativePath.h"
#include "platform/ProgramDir.h"
#include "platform/UserDirs.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>
#include <vector>

std::unique_ptr<THotKeyFile> HotKeyFile;
std::string HotKeyFileName;
bool RenumberRepeatedIDsAtLoad = true;

namespace {

constexpr int32_t StreamSize = 16384;

// An installed program (in /usr/bin) never writes beside itself, even as root: no package owns
// such a file.
bool BesideProgram(const std::string& program) {
    return IsWritableDirectory(program) && !IsInstalledProgramDirectory(program);
}

const char* const DefaultName = "KeyList.ZBR";

bool FileExists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(NativePath(name), error);
}

std::string Joined(std::string directory, const std::string& name) {
    if (directory.empty() || PathSeparators().find(directory.back()) == std::string_view::npos)
        directory += PreferredPathSeparator();
    return directory + name;
}

// Where the default file lives: beside the program when it may write there and the folder
// keeps its hotkeys (a portable copy that holds a KeyList.ZBR, or any folder where the
// platform wants it so), else the user's configuration directory, so that a build folder
// or an installed program never holds them.
std::string HotKeyDirectory() {
    const std::string program = ProgramDirectory();
    if (BesideProgram(program) && (DefaultFileBesideAnyProgram() || FileExists(Joined(program, DefaultName))))
        return program;
    const std::string user = UserHotKeyDirectory();
    return user.empty() ? program : user;
}

std::string InHotKeyDirectory(const std::string& name) { return Joined(HotKeyDirectory(), name); }

// A program on read-only media may carry its KeyList.ZBR (or another file) beside itself: until
// the user's directory holds a file of that name, the one beside the program is read, and the
// first save writes it to the user's directory. Empty when there is no such file.
std::string ProgramDirectoryCopyOf(const std::string& fileName) {
    const std::filesystem::path name = NativePath(fileName);
    const std::string user = UserHotKeyDirectory();
    if (user.empty() || name.parent_path().lexically_normal() != NativePath(user).lexically_normal())
        return std::string();
    const std::string program = ProgramDirectory();
    if (BesideProgram(program)) return std::string();
    const std::filesystem::path copy = NativePath(program) / name.filename();
    std::error_code error;
    return std::filesystem::exists(copy, error) ? NativeName(copy) : std::string();
}

// The user's directory does not exist before the first save into it; any other missing
// directory stays missing and the save reports it.
void CreateUserDirectoryFor(const std::string& fileName) {
    const std::string user = UserHotKeyDirectory();
    if (user.empty()) return;
    const std::filesystem::path directory = NativePath(fileName).parent_path().lexically_normal();
    if (directory != NativePath(user).lexically_normal()) return;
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
        if (!CreatePrivateDirectory(NativeName(*level))) return;  // the save names the file
}

// The version of the current file this process knows: the one it last loaded or saved.
std::string KnownName;
FileStamp KnownStamp;
bool ChangedByLoad = false;

// Of the elements that share an identifier, the first in the file keeps it and the others get
// fresh ones above all of the list's: those of one identifier in file order, the highest
// identifier's first; true when any changed. (A run of equal identifiers holds the later
// entries of the file first, as the load adds them one by one.)
bool RenumberRepeatedIDs(TIDList& list) {
    // Most hotkeys have one command: nothing to compare, and no marks to allocate.
    if (list.Count() < 2) return false;
    // Marked first and taken out in one walk: a file of many repeats costs no quadratic time.
    std::vector<bool> repeat(size_t(list.Count()));
    bool any = false;
    for (int32_t i = list.Count() - 1; i > 0; --i)
        if (IDOf(*list.At(i - 1)).ID == IDOf(*list.At(i)).ID) repeat[size_t(i - 1)] = any = true;
    if (!any) return false;
    std::vector<std::unique_ptr<TStreamableObject>> repeated = list.DeleteMarked(repeat);
    list.LastID = std::max(list.LastID, IDOf(*list.At(list.Count() - 1)).ID);
    for (auto& element : repeated) list.AddWithNewID(std::move(element));
    return true;
}

bool RenumberRepeatedIDs(THotKeyFile& file) {
    bool changed = RenumberRepeatedIDs(*file.HotKeyList);
    for (int32_t i = 0; i < file.HotKeyList->Count(); ++i)
        changed = RenumberRepeatedIDs(*file.HotKeyAt(i)->Commands) || changed;
    return changed;
}

std::unique_ptr<THotKeyFile> ReadHotKeyFile(const std::string& name, FileStamp& stamp, bool& renumbered,
                                            FileOrigin origin = FileOrigin::Anybody) {
    TObjectStream stream(StreamSize);
    stream.LoadFromFile(name, origin);
    std::unique_ptr<THotKeyFile> loaded = stream.ReadObjectAs<THotKeyFile>();
    renumbered = RenumberRepeatedIDsAtLoad && RenumberRepeatedIDs(*loaded);
    stamp = stream.LoadedStamp();
    return loaded;
}

struct ReadFile {
    std::unique_ptr<THotKeyFile> File;
    FileStamp Stamp;
    bool Renumbered = false;
};

// The one read begun by ReadHotKeyFileAhead and not yet taken by a load.
struct ReadAhead {
    std::string Source;
    std::future<ReadFile> Result;
};
ReadAhead Ahead;

// Waits for the read ahead: no other read or write of a file works on the persistence's state
// beside it.
void FinishReadAhead() {
    if (Ahead.Result.valid()) Ahead.Result.wait();
}

void WriteHotKeyFile(const std::string& name, FileStamp* written, FileAccess access = FileAccess::Usual) {
    FinishReadAhead();
    TObjectStream stream(StreamSize);
    stream.WriteObject(*HotKeyFile);
    switch (ReplaceWholeFile(name, stream.Bytes().data(), stream.Bytes().size(), written, access)) {
    case FileIoResult::Ok: return;
    case FileIoResult::WriteError: RaiseWriteError();
    default: RaiseFCreateError(name);
    }
}

}  // namespace

std::string UserHotKeyDirectory() { return UserConfigDirectory(); }

std::string DefaultHotKeyFileName() { return InHotKeyDirectory(DefaultName); }

namespace {
// The file a load of name reads: name itself, else its copy beside the program; empty when
// neither exists.
std::string SourceOf(const std::string& name, bool& exists) {
    exists = FileExists(name);
    return exists ? name : ProgramDirectoryCopyOf(name);
}

void Load(bool emptyWhenMissing) {
    bool exists = false;
    const std::string source = SourceOf(HotKeyFileName, exists);
    FinishReadAhead();
    if (source.empty()) {
        if (emptyWhenMissing) HotKeyFile = std::make_unique<THotKeyFile>();
        KnownName = HotKeyFileName;
        KnownStamp = FileStamp{};
        ChangedByLoad = false;
        return;
    }
    // The new graph is complete before the old one goes, so a failed load changes nothing.
    ReadFile read;
    if (Ahead.Result.valid() && Ahead.Source == source) {
        ReadAhead ahead = std::move(Ahead);
        Ahead = {};
        try {
            read = ahead.Result.get();
            // Read a moment ago: the file's contents unless it changed since.
            if (!(StampOfFile(source) == read.Stamp)) read = {};
        } catch (...) {
            // Read again below: the error is then this load's own, of the file as it is now.
            read = {};
        }
    }
    if (!read.File) read.File = ReadHotKeyFile(source, read.Stamp, read.Renumbered);
    HotKeyFile = std::move(read.File);
    KnownName = HotKeyFileName;
    // A copy beside the program is not the file a save replaces.
    KnownStamp = exists ? read.Stamp : FileStamp{};
    ChangedByLoad = read.Renumbered;
}
}  // namespace

void ReadHotKeyFileAhead(const std::string& fileName) {
    DropReadAhead();
    bool exists = false;
    std::string source = SourceOf(fileName, exists);
    if (source.empty()) return;
    try {
        Ahead.Result = std::async(std::launch::async, [source] {
            ReadFile read;
            read.File = ReadHotKeyFile(source, read.Stamp, read.Renumbered);
            return read;
        });
        Ahead.Source = std::move(source);
    } catch (const std::system_error&) {
        // No thread to be had: the load reads the file itself, as without this call.
        Ahead = {};
    }
}

void DropReadAhead() {
    FinishReadAhead();
    Ahead = {};
}

void LoadHotKeyFile() { Load(false); }

void LoadHotKeyFileOrEmpty() { Load(true); }

bool HotKeyFileChangedByLoad() { return ChangedByLoad; }

void SaveHotKeyFile() {
    CreateUserDirectoryFor(HotKeyFileName);
    FileStamp written;
    try {
        WriteHotKeyFile(HotKeyFileName, &written);
    } catch (...) {
        // In place, but not known to be on the disk: the save is reported as failed, and the
        // file there is still the one this process wrote, not another program's.
        if (written.Exists) {
            KnownName = HotKeyFileName;
            KnownStamp = written;
        }
        throw;
    }
    KnownName = HotKeyFileName;
    KnownStamp = written;
}

bool HotKeyFileChangedOnDisk() {
    const FileStamp now = StampOfFile(HotKeyFileName);
    if (!now.Exists) return false;
    return KnownName != HotKeyFileName || !(now == KnownStamp);
}

std::string RecoveryFileName(const std::string& hotKeyFileName) {
    const std::string state = UserStateDirectory();
    if (state.empty() || hotKeyFileName.empty()) return std::string();
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(NativePath(hotKeyFileName), error);
    if (error) full = NativePath(hotKeyFileName);
    const std::string whole = NativeName(full.lexically_normal());
    // FNV-1a: stable across runs and platforms, which the name must be.
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : whole) hash = (hash ^ c) * 1099511628211ull;
    // The file name tells the user whose changes these are; a UTF-8 sequence is never cut.
    std::string stem = NativeName(full.filename());
    constexpr size_t StemBytes = 64;
    if (stem.size() > StemBytes) {
        size_t cut = StemBytes;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
        stem.resize(cut);
    }
    char digits[17];
    for (int i = 0; i < 16; ++i) digits[i] = "0123456789abcdef"[(hash >> (60 - 4 * i)) & 0xF];
    digits[16] = '\0';
    return state + PreferredPathSeparator() + stem + "-" + digits + ".unsaved";
}

void SaveRecoveryFile() {
    const std::string name = RecoveryFileName(HotKeyFileName);
    if (name.empty()) RaiseFCreateError("the state folder (no home folder)");
    if (!MakePrivateDirectory(UserStateDirectory())) RaiseFCreateError(UserStateDirectory());
    WriteHotKeyFile(name, nullptr, FileAccess::Private);
}

bool RecoveryFileIsNewer() {
    const std::string name = RecoveryFileName(HotKeyFileName);
    if (name.empty()) return false;
    const FileStamp recovery = StampOfOwnFile(name);
    if (!recovery.Exists) return false;
    const FileStamp file = StampOfFile(HotKeyFileName);
    return !file.Exists || recovery.ModifiedNs > file.ModifiedNs;
}

void LoadRecoveryFile() {
    FileStamp stamp;  // the file's own stays the one compared before Save
    bool renumbered = false;
    FinishReadAhead();
    std::unique_ptr<THotKeyFile> loaded =
        ReadHotKeyFile(RecoveryFileName(HotKeyFileName), stamp, renumbered, FileOrigin::OwnOnly);
    HotKeyFile = std::move(loaded);
    RemoveRecoveryFile();
}

void RemoveRecoveryFile() {
    const std::string name = RecoveryFileName(HotKeyFileName);
    if (name.empty()) return;
    std::error_code error;
    std::filesystem::remove(NativePath(name), error);
}

std::string CommandLineFileName(const std::string& argument, const std::string& startFolder) {
    const std::string::size_type slash = argument.find_last_of(PathSeparators());
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string name = argument;
    if (name.find('.', nameStart) == std::string::npos) name += ".zbr";
    if (slash != std::string::npos) return name;
    // As an editor takes a bare name: the file in the folder the user typed it in; else one
    // where the default file lives (so "work" finds work.zbr there); else a new file in the
    // folder the user typed it in.
    const std::string here = startFolder.empty() ? name : Joined(startFolder, name);
    if (FileExists(here)) return here;
    const std::string beside = InHotKeyDirectory(name);
    if (FileExists(beside) || !ProgramDirectoryCopyOf(beside).empty()) return beside;
    return here;
}

std::string CommandLineFileName(const std::string& argument) {
    std::error_code error;
    const std::filesystem::path here = std::filesystem::current_path(error);
    return CommandLineFileName(argument, error ? std::string() : NativeName(here));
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

void HotKeysStartWithoutFile() {
    RegisterHotKeyClasses();
    HotKeyFileName = DefaultHotKeyFileName();
    HotKeyFile = std::make_unique<THotKeyFile>();
}

void HotKeysInitialize() {
    HotKeysStartWithoutFile();
    LoadHotKeyFile();
}

void HotKeysFinalize() {
    // Before the classes it reads go.
    DropReadAhead();
    HotKeyFile.reset();
}
