#pragma once
// Whole-file reads, reads in pieces and atomic whole-file replaces, the only file access the
// object streams need. Names are native byte strings in UTF-8 (on Windows handed to the
// system's wide functions).
#include <cstddef>
#include <cstdint>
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

// Only regular files: a FIFO or a device could block or never end (OpenError).
FileIoResult ReadWholeFile(const std::string& nativeName, std::vector<uint8_t>& content);

// One regular file open for reading from its start, read in pieces of the caller's size.
class FileReader {
public:
    FileReader() = default;
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // OpenError for anything but a regular file.
    FileIoResult Open(const std::string& nativeName);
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
// stamp of the new file.
FileIoResult ReplaceWholeFile(const std::string& nativeName, const uint8_t* data, size_t size,
                              FileStamp* written = nullptr);
