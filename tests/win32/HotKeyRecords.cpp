/*
 * Turns the bytes of a hotkey file into plain records and back. Reading moves one Reader through
 * the bytes: ReadHotKeyFile takes the header and hands the hotkeys to ReadList, which calls
 * ReadHotKey for each, and that uses ReadList again for the commands. Each read checks the bytes
 * left and throws EFormatError instead of running past the end. Writing appends the same fields in
 * the same order to a Writer, and WriteHotKeyFile then adds the padding.
 */
#include "HotKeyRecords.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t FileCode = 156;
constexpr int32_t ListCode = 108;
constexpr int32_t HotKeyCode = 155;
constexpr int32_t CommandCode = 201;
// Written into the file, hotkey and command records; the reader consumes these fields without
// comparing them.
constexpr int32_t Version = 100;

class Reader {
public:
    // Keeps a reference, so the vector must outlive the Reader.
    explicit Reader(const std::vector<uint8_t>& bytes) : Bytes(bytes) {}

    // Pos moves only after a size check and so never passes the end; the subtraction cannot wrap.
    size_t Remaining() const { return Bytes.size() - Pos; }
    void Take(void* out, size_t size, const char* what) {
        if (size > Remaining()) throw EFormatError(std::string("file ends inside ") + what);
        std::memcpy(out, Bytes.data() + Pos, size);
        Pos += size;
    }
    int32_t Integer(const char* what) {
        uint8_t b[4];
        Take(b, 4, what);
        // Widening to unsigned first keeps a top byte of 0x80 or more from being shifted into an
        // int's sign bit. FF FF FF FF gives -1.
        return static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    uint16_t Word(const char* what) {
        uint8_t b[2];
        Take(b, 2, what);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint8_t Byte(const char* what) {
        uint8_t b;
        Take(&b, 1, what);
        return b;
    }
    std::string String(const char* what) {
        const int32_t length = Integer(what);
        // The negative test comes before the casts, and the size test before the string is
        // allocated. A length equal to the bytes left is accepted.
        if (length < 0 || static_cast<size_t>(length) > Remaining())
            throw EFormatError(std::string("impossible length of ") + what);
        std::string text(reinterpret_cast<const char*>(Bytes.data() + Pos), static_cast<size_t>(length));
        Pos += static_cast<size_t>(length);
        return text;
    }
    void Expect(int32_t code, const char* what) {
        if (Integer(what) != code) throw EFormatError(std::string("not a ") + what);
    }

private:
    const std::vector<uint8_t>& Bytes;
    size_t Pos = 0;
};

class Writer {
public:
    void Integer(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) Bytes.push_back(static_cast<uint8_t>(u >> shift));
    }
    void Word(uint16_t v) {
        Bytes.push_back(static_cast<uint8_t>(v));
        Bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void Byte(uint8_t v) { Bytes.push_back(v); }
    void String(const std::string& s) {
        Integer(static_cast<int32_t>(s.size()));
        Bytes.insert(Bytes.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> Bytes;
};

// The program's identifier list: elements without an identifier (-1) get the next ones, a
// sequence that is not strictly ascending is sorted (of equal identifiers the later first).
template <class Record, class ReadElement>
std::vector<Record> ReadList(Reader& in, int32_t elementCode, const char* what, int32_t& lastId, ReadElement element) {
    in.Expect(ListCode, "list");
    const int32_t count = in.Integer("list");
    // Each element starts with a four-byte code, so a count above a quarter of the bytes left
    // cannot be true. Checking it here keeps a damaged count from reaching reserve.
    if (count < 0 || static_cast<size_t>(count) > in.Remaining() / 4) throw EFormatError("impossible list count");
    std::vector<Record> items;
    items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        in.Expect(elementCode, what);
        items.push_back(element(in));
    }
    // Numbering starts at 0 in each list and takes no account of identifiers already present: 5,
    // -1, 2, 2 becomes 5, 0, 2, 2.
    int32_t next = -1;
    for (Record& item : items)
        if (item.Id == -1) item.Id = ++next;
    const auto before = [](const Record& a, const Record& b) { return a.Id < b.Id; };
    if (!std::is_sorted(items.begin(), items.end(), [](const Record& a, const Record& b) { return a.Id <= b.Id; })) {
        // The stable sort keeps equal identifiers in the order it finds them, so reversing first
        // puts the later one in front.
        std::reverse(items.begin(), items.end());
        std::stable_sort(items.begin(), items.end(), before);
    }
    // Follows the elements in the file and is kept as stored, not worked out from the identifiers.
    lastId = in.Integer("list");
    return items;
}

CommandRecord ReadCommand(Reader& in) {
    CommandRecord c;
    c.Id = in.Integer("command");
    c.Name = in.String("command name");
    in.Integer("command");  // record version: any value reads the same
    c.CommandLine = in.String("command line");
    c.ExecMode = in.Integer("command");
    return c;
}

// ReadList has already consumed the element code, so reading starts at the identifier.
HotKeyRecord ReadHotKey(Reader& in) {
    HotKeyRecord h;
    h.Id = in.Integer("hotkey");
    h.Name = in.String("hotkey name");
    in.Integer("hotkey");
    h.ShortCut = in.Word("hotkey");
    h.Commands = ReadList<CommandRecord>(in, CommandCode, "command", h.LastId, ReadCommand);
    return h;
}

}  // namespace

HotKeyFileRecord ReadHotKeyFile(const std::vector<uint8_t>& bytes) {
    Reader in(bytes);
    HotKeyFileRecord file;
    in.Expect(FileCode, "hotkey file");
    in.Integer("hotkey file");
    // Any non-zero byte counts as true, and it is written back as 1.
    file.MinimizeAtStartup = in.Byte("hotkey file") != 0;
    file.HotKeys = ReadList<HotKeyRecord>(in, HotKeyCode, "hotkey", file.LastId, ReadHotKey);
    return file;
}

std::vector<uint8_t> WriteHotKeyFile(const HotKeyFileRecord& file) {
    std::vector<uint8_t> bytes = HotKeyRecordBytes(file);
    if (bytes.size() < MinimumFileSize) bytes.resize(MinimumFileSize, 0);
    return bytes;
}

// Lists are written in the order given and identifiers as they stand, even -1; numbering and
// sorting happen on reading.
std::vector<uint8_t> HotKeyRecordBytes(const HotKeyFileRecord& file) {
    Writer out;
    out.Integer(FileCode);
    out.Integer(Version);
    out.Byte(file.MinimizeAtStartup ? 1 : 0);
    out.Integer(ListCode);
    out.Integer(static_cast<int32_t>(file.HotKeys.size()));
    for (const HotKeyRecord& h : file.HotKeys) {
        out.Integer(HotKeyCode);
        out.Integer(h.Id);
        out.String(h.Name);
        out.Integer(Version);
        out.Word(h.ShortCut);
        out.Integer(ListCode);
        out.Integer(static_cast<int32_t>(h.Commands.size()));
        for (const CommandRecord& c : h.Commands) {
            out.Integer(CommandCode);
            out.Integer(c.Id);
            out.String(c.Name);
            out.Integer(Version);
            out.String(c.CommandLine);
            out.Integer(c.ExecMode);
        }
        out.Integer(h.LastId);
    }
    out.Integer(file.LastId);
    return out.Bytes;
}
