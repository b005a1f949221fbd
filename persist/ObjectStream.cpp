#include "persist/ObjectStream.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

#include "persist/ClassRegistry.h"

namespace {

// Keeps the nesting count right however a nested read ends.
struct NestingGuard {
    explicit NestingGuard(int& depth) : Depth(depth) {
        if (++Depth > TObjectStream::MaxNesting) {
            --Depth;
            RaiseReadError();
        }
    }
    ~NestingGuard() { --Depth; }
    int& Depth;
};
size_t MemoryBudgetFor(size_t bytes) {
    const size_t most = std::numeric_limits<size_t>::max();
    return bytes > (most - TObjectStream::LoadSlackBytes) / 2 ? most : 2 * bytes + TObjectStream::LoadSlackBytes;
}

// What the allocator takes for a block: its header, rounded to its granule.
constexpr size_t HeapBlock(size_t bytes) { return (bytes + 8 + 15) / 16 * 16; }
}  // namespace

TObjectStream::TObjectStream(int32_t initialSize) : Buffer(initialSize > 0 ? static_cast<size_t>(initialSize) : 0) {}

void TObjectStream::LoadFromFile(const std::string& nativeName, FileOrigin origin) {
    auto reader = std::make_unique<FileReader>();
    switch (reader->Open(nativeName, origin)) {
    case FileIoResult::Ok: break;
    case FileIoResult::ReadError: RaiseReadError();
    default: RaiseFOpenError(nativeName);
    }
    if (reader->Size() > std::numeric_limits<size_t>::max()) RaiseReadError();
    Buffer.clear();
    Buffer.shrink_to_fit();
    Pos = 0;
    SourceLeft = static_cast<size_t>(reader->Size());
    MemoryLeft = MemoryBudgetFor(SourceLeft);
    Stamp = reader->OpenedStamp();
    Source = std::move(reader);
    ForgetKnownClasses();
}

void TObjectStream::SaveToFile(const std::string& nativeName) const {
    switch (ReplaceWholeFile(nativeName, Buffer.data(), Buffer.size())) {
    case FileIoResult::Ok: return;
    case FileIoResult::WriteError: RaiseWriteError();
    default: RaiseFCreateError(nativeName);
    }
}

void TObjectStream::SetBytes(std::vector<uint8_t> bytes) {
    Buffer = std::move(bytes);
    MemoryLeft = MemoryBudgetFor(Buffer.size());
    Pos = 0;
    Source.reset();
    SourceLeft = 0;
    ForgetKnownClasses();
}

void TObjectStream::Write(const void* data, size_t size) {
    if (Pos + size > Buffer.size()) {
        try {
            Buffer.resize(Pos + size);
        } catch (const std::bad_alloc&) {
            throw EOutOfMemory("Zu wenig Arbeitsspeicher");
        }
    }
    std::memcpy(Buffer.data() + Pos, data, size);
    Pos += size;
}

void TObjectStream::ReadAcross(void* data, size_t size) {
    if (size > Remaining()) RaiseReadError();
    auto* out = static_cast<uint8_t*>(data);
    for (;;) {
        const size_t inBuffer = std::min(size, Buffer.size() - std::min(Pos, Buffer.size()));
        if (inBuffer > 0) std::memcpy(out, Buffer.data() + Pos, inBuffer);
        Pos += inBuffer;
        out += inBuffer;
        size -= inBuffer;
        if (size == 0) return;
        // The rest comes from the file: a large read straight into its place, a small one
        // through the next piece.
        const bool direct = size >= PieceSize;
        uint8_t* target = out;
        size_t wanted = size;
        if (!direct) {
            Buffer.resize(std::min(PieceSize, SourceLeft));
            Pos = 0;
            target = Buffer.data();
            wanted = Buffer.size();
        }
        size_t got = 0;
        while (got < wanted) {
            size_t n = 0;
            // A file that ends before its size said is cut short: the read error.
            if (Source->Read(target + got, wanted - got, n) != FileIoResult::Ok || n == 0) {
                Buffer.clear();
                SourceLeft = 0;
                RaiseReadError();
            }
            got += n;
        }
        SourceLeft -= wanted;
        if (direct) return;
    }
}

// The stored form is little-endian, as is every machine this builds for; a byte-swapping
// build would convert here.
static_assert(std::endian::native == std::endian::little, "the record format is little-endian");

void TObjectStream::WriteInteger(int32_t value) { Write(&value, 4); }
void TObjectStream::WriteSmallInt(int16_t value) { Write(&value, 2); }
void TObjectStream::WriteWord(uint16_t value) { Write(&value, 2); }
void TObjectStream::WriteByte(uint8_t value) { Write(&value, 1); }
void TObjectStream::WriteBoolean(bool value) { WriteByte(value ? 1 : 0); }

void TObjectStream::WriteString(const std::string& text) {
    WriteInteger(static_cast<int32_t>(text.size()));
    Write(text.data(), text.size());
}

void TObjectStream::WriteObject(const TStreamableObject& object) {
    WriteInteger(object.GetRegistrationCode());
    object.Store(*this);
}

std::string TObjectStream::ReadString() {
    std::string text;
    ReadString(text);
    return text;
}

void TObjectStream::ReadString(std::string& text) {
    const int32_t length = ReadInteger();
    if (length < 0) RaiseReadError();
    const auto size = static_cast<size_t>(length);
    // Beyond the text kept inside the string object itself.
    if (size >= sizeof(std::string)) ChargeMemory(HeapBlock(size + 1));
    // The usual case, a text within the piece at hand, needs no other check.
    if (Pos <= Buffer.size() && size <= Buffer.size() - Pos) {
        text.assign(reinterpret_cast<const char*>(Buffer.data() + Pos), size);
        Pos += size;
        return;
    }
    // Checked before anything is allocated for it.
    if (size > Remaining()) RaiseReadError();
    text.assign(size, '\0');
    Read(text.data(), text.size());
}

std::unique_ptr<TStreamableObject> TObjectStream::ReadObject() {
    if (Nesting > 0) return ReadNestedObject();
    // However large a file claims its texts and lists to be, memory running out ends the load
    // with the read error.
    try {
        return ReadNestedObject();
    } catch (const std::bad_alloc&) {
        RaiseReadError();
    }
}

std::unique_ptr<TStreamableObject> TObjectStream::ReadObjectInto(TStreamableObject& target) {
    if (Nesting > 0) return ReadNestedObject(&target);
    try {
        return ReadNestedObject(&target);
    } catch (const std::bad_alloc&) {
        RaiseReadError();
    }
}

std::unique_ptr<TStreamableObject> TObjectStream::ReadNestedObject(TStreamableObject* target) {
    NestingGuard guard(Nesting);
    const int32_t code = ReadInteger();
    const TRegistryEntry& entry = ClassForCode(code);
    // Charged alike either way: a file's limits do not depend on where it is read into.
    ChargeMemory(HeapBlock(entry.InstanceBytes));
    if (target && target->GetRegistrationCode() == code) {
        target->Load(*this);
        return nullptr;
    }
    std::unique_ptr<TStreamableObject> object = entry.Create();
    object->Load(*this);
    return object;
}

void TObjectStream::ForgetKnownClasses() {
    for (KnownClass& known : KnownClasses) known = {};
    NextKnownClass = 0;
    KnownRegistry = nullptr;
}

const TRegistryEntry& TObjectStream::ClassForCode(int32_t code) {
    if (KnownRegistry != ClassRegistry) {
        ForgetKnownClasses();
        KnownRegistry = ClassRegistry;
    }
    for (const KnownClass& known : KnownClasses)
        if (known.Code == code && known.Entry) return *known.Entry;
    const TRegistryEntry& entry = ClassRegistry->GetClassForID(code);
    KnownClasses[NextKnownClass] = {code, &entry};
    NextKnownClass = (NextKnownClass + 1) % std::size(KnownClasses);
    return entry;
}
