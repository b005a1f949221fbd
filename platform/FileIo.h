#pragma once
// Whole-file reads, reads in pieces and atomic whole-file replaces, the only file access the
// object streams need. Names are native byte strings in UTF-8 (on Windows handed to the
// system's wide functions).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class FileIoResult { Ok, OpenError, ReadError, CreateError, WriteError };

// What tells one version of a file from another: a replaced or rewritten file differs in at
// least one of these. Exists is false for a name that names no file.
struct FileStamp {
    bool Exists = false;
    uint64_t Device = 0;
    uint64_t Inode = 0;
    uint64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a name leads to (through symbolic links).
FileStamp StampOfFile(const std::string& nativeName);

// Who may have made a file that is read. OwnOnly: only a regular file of the user's own whose
// name is not a link, for files the program trusts as it trusts its own (recovery files).
enum class FileOrigin { Anybody, OwnOnly };
// The stamp of a file as OwnOnly takes it; Exists is false for anything else.
FileStamp StampOfOwnFile(const std::string& nativeName);

// Only regular files: a FIFO or a device could block or never end (OpenError).
FileIoResult ReadWholeFile(const std::string& nativeName, std::vector<uint8_t>& content);

// One regular file open for reading from its start, read in pieces of the caller's size.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // OpenError for anything but a regular file (of the user's own, not through a link, for
    // OwnOnly).
    FileIoResult Open(const std::string& nativeName, FileOrigin origin = FileOrigin::Anybody);
    // Up to `size` bytes into data; done is 0 at the end of the file.
    FileIoResult Read(uint8_t* data, size_t size, size_t& done);
    // The size and stamp when it was opened.
    uint64_t Size() const { return Stamp.Size; }
    const FileStamp& OpenedStamp() const { return Stamp; }

private:
    intptr_t Handle = -1;
    FileStamp Stamp;
};

// Writes a temporary file beside the target (an unpredictable short name, created exclusively
// and private to the user until it takes the target's place), flushes it to the disk, renames
// it over the target and flushes the directory, so the target is either the old file or the new
// one, also after a power cut. An existing target that is not a regular writable file is
// CreateError and stays as it is; it keeps its permissions, and on POSIX its owner and group
// where the process may set them. A symbolic link is written through only where an ordinary
// open in a sticky, world-writable directory would follow it (the link is the user's or the
// directory owner's); otherwise, and for a loop of links, CreateError. A dangling link creates
// the file it names. No temporary file outlives a failure. `written`, when given, receives the
// stamp of the new file once it has taken the target's place (so also when only the flush of the
// directory failed after that). Private: the file gets mode 0600 whatever it had or the umask says.
enum class FileAccess { Usual, Private };
FileIoResult ReplaceWholeFile(const std::string& nativeName, const uint8_t* data, size_t size,
                              FileStamp* written = nullptr, FileAccess access = FileAccess::Usual);

// The steps of a replace, each of which the system may refuse.
enum class FileStep { Create, Write, Flush, OwnerAndMode, Rename, FolderFlush };
// The tests' fault seam: while set, a step for which `fails` says true fails as the system's call
// would (the write as with a full disk, the others as with an I/O error). Empty: none fails.
void SetFileStepFaultForTests(std::function<bool(FileStep)> fails);
// Whether the seam fails this step now; sets errno (or the last error) as the call would.
bool FileStepFails(FileStep step);
