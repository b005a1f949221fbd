#pragma once
// The hotkey file's records read and written without the object library (which needs Qt):
// a second, independent reading of the format, to show that a file moves between the Linux
// and the Windows build unchanged.
//   file     = i32 156, i32 version, u8 minimize, list(hotkey, 155)
//   hotkey   = i32 id, str name, i32 version, u16 shortcut, list(command, 201)
//   command  = i32 id, str name, i32 version, str command line, i32 exec mode
//   list(X,c)= i32 108, i32 count, count * (i32 c, X), i32 last id
//   str      = i32 length, bytes (Windows-1252); all integers little-endian
// A file is the records, then zero bytes up to 16384 bytes when the records are shorter.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct CommandRecord {
    int32_t Id = -1;
    std::string Name;
    std::string CommandLine;
    int32_t ExecMode = 0;
    bool operator==(const CommandRecord&) const = default;
};

struct HotKeyRecord {
    int32_t Id = -1;
    std::string Name;
    uint16_t ShortCut = 0;
    int32_t LastId = -1;
    std::vector<CommandRecord> Commands;
    bool operator==(const HotKeyRecord&) const = default;
};

struct HotKeyFileRecord {
    bool MinimizeAtStartup = false;
    int32_t LastId = -1;
    std::vector<HotKeyRecord> HotKeys;
    bool operator==(const HotKeyFileRecord&) const = default;
};

// A file that is cut short, holds another record than expected or a count that cannot be.
class EFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr size_t MinimumFileSize = 16384;

// Lists come back in identifier order, as the program keeps them. Bytes after the root
// record are ignored.
HotKeyFileRecord ReadHotKeyFile(const std::vector<uint8_t>& bytes);
// The records alone, and the whole file.
std::vector<uint8_t> HotKeyRecordBytes(const HotKeyFileRecord& file);
std::vector<uint8_t> WriteHotKeyFile(const HotKeyFileRecord& file);
