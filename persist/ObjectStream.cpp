#include "persist/ObjectStream.h"

#include <bit>
#include <cstring>

#include "persist/ClassRegistry.h"
#include "platform/FileIo.h"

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
}  // namespace

TObjectStream::TObjectStream(int32_t initialSize) : Buffer(initialSize > 0 ? static_cast<size_t>(initialSize) : 0) {}

void TObjectStream::LoadFromFile(const std::string& nativeName) {
    std::vector<uint8_t> content;
    switch (ReadWholeFile(nativeName, content)) {
        case FileIoResult::Ok: break;
        case FileIoResult::ReadError: RaiseReadError();
        default: RaiseFOpenError(nativeName);
    }
    Buffer = std::move(content);
    Pos = 0;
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
    Pos = 0;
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

void TObjectStream::Read(void* data, size_t size) {
    if (size > Remaining()) RaiseReadError();
    std::memcpy(data, Buffer.data() + Pos, size);
    Pos += size;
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

template <class T>
T TObjectStream::ReadValue() {
    T value;
    Read(&value, sizeof value);
    return value;
}

int32_t TObjectStream::ReadInteger() { return ReadValue<int32_t>(); }
int16_t TObjectStream::ReadSmallInt() { return ReadValue<int16_t>(); }
uint16_t TObjectStream::ReadWord() { return ReadValue<uint16_t>(); }
uint8_t TObjectStream::ReadByte() { return ReadValue<uint8_t>(); }
bool TObjectStream::ReadBoolean() { return ReadByte() != 0; }

std::string TObjectStream::ReadString() {
    const int32_t length = ReadInteger();
    // Checked before anything is allocated for it.
    if (length < 0 || static_cast<size_t>(length) > Remaining()) RaiseReadError();
    std::string text(reinterpret_cast<const char*>(Buffer.data() + Pos), static_cast<size_t>(length));
    Pos += static_cast<size_t>(length);
    return text;
}

std::unique_ptr<TStreamableObject> TObjectStream::ReadObject() {
    NestingGuard guard(Nesting);
    const int32_t code = ReadInteger();
    std::unique_ptr<TStreamableObject> object = ClassRegistry->GetClassForID(code).Create();
    object->Load(*this);
    return object;
}
