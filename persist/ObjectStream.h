#pragma once
// The byte buffer every persistent record is written to and read from: written to a file in
// one step, read from one in bounded pieces, so a load holds little more than the objects it
// builds. Little-endian primitives; records are positional.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "persist/StreamableObject.h"
#include "platform/Exception.h"
#include "platform/FileIo.h"

struct TRegistryEntry;

class TObjectStream {
public:
    static constexpr int32_t DefaultSize = 16384;
    // Deeper nesting than any valid file has ends a load instead of exhausting the stack.
    static constexpr int MaxNesting = 64;

    explicit TObjectStream(int32_t initialSize = DefaultSize);

    // Makes the file what the reads take, from its start, piece by piece as they need it; on
    // an error the stream is unchanged. The stamp is that of the file opened.
    void LoadFromFile(const std::string& nativeName, FileOrigin origin = FileOrigin::Anybody);
    const FileStamp& LoadedStamp() const { return Stamp; }
    // Writes the whole buffer. The new content goes beside the old file and replaces it
    // only when all of it is written, so the file is either the old one or the new one.
    void SaveToFile(const std::string& nativeName) const;

    void WriteInteger(int32_t value);
    void WriteSmallInt(int16_t value);
    void WriteWord(uint16_t value);
    void WriteByte(uint8_t value);
    void WriteBoolean(bool value);
    void WriteString(const std::string& text);
    void WriteObject(const TStreamableObject& object);

    // Reading past the end of the data is the read error; so is running out of memory while
    // an object is read.
    // Inline, as Read: a load makes millions of them.
    int32_t ReadInteger() { return ReadValue<int32_t>(); }
    int16_t ReadSmallInt() { return ReadValue<int16_t>(); }
    uint16_t ReadWord() { return ReadValue<uint16_t>(); }
    uint8_t ReadByte() { return ReadValue<uint8_t>(); }
    bool ReadBoolean() { return ReadByte() != 0; }
    std::string ReadString();
    // The same into text, whose room is used again: a load reads hundreds of thousands.
    void ReadString(std::string& text);
    std::unique_ptr<TStreamableObject> ReadObject();
    // The next object: when it is of target's class, read into target (null returned), which
    // saves making one only to drop target for it; else as ReadObject.
    std::unique_ptr<TStreamableObject> ReadObjectInto(TStreamableObject& target);
    // An object of another class than T is the invalid-conversion error; it is released.
    template <class T>
    std::unique_ptr<T> ReadObjectAs() {
        std::unique_ptr<TStreamableObject> object = ReadObject();
        // The exact class, the usual case, is told by its type alone (no hierarchy walk).
        const TStreamableObject& read = *object;
        T* typed = typeid(read) == typeid(T) ? static_cast<T*>(object.get()) : dynamic_cast<T*>(object.get());
        if (!typed) RaiseInvalidCast();
        object.release();
        return std::unique_ptr<T>(typed);
    }

    // The bytes written or set (of a stream loaded from a file, only the piece last read).
    const std::vector<uint8_t>& Bytes() const { return Buffer; }
    void SetBytes(std::vector<uint8_t> bytes);
    size_t Position() const { return Pos; }
    // What is left to read, including what is still in the file.
    size_t Remaining() const { return (Pos < Buffer.size() ? Buffer.size() - Pos : 0) + SourceLeft; }

    // The size of the pieces a file is read in.
    static constexpr size_t PieceSize = 64 * 1024;

    // What the objects of one load may take in memory: twice the bytes they are read from and
    // a little for the smallest files. A file that claims more (millions of tiny records,
    // which cost far more in memory than in the file) is the read error before it gets there.
    static constexpr size_t LoadSlackBytes = 24u << 20;
    // Counts memory that a read takes against that bound; the read error past it.
    void ChargeMemory(size_t bytes) {
        if (bytes > MemoryLeft) RaiseReadError();
        MemoryLeft -= bytes;
    }
    // What an element slot of a list costs while the list is read (the vector growing, the sort).
    static constexpr size_t ListSlotBytes = 24;

    // The next list that is read admits only elements for which check says true: it fails at
    // the first other one, not after reading them all. Taken (and cleared) by that list's Load.
    using ElementCheck = bool (*)(const TStreamableObject&);
    void ExpectListElements(ElementCheck check) { NextElementCheck = check; }
    ElementCheck TakeElementCheck() {
        const ElementCheck check = NextElementCheck;
        NextElementCheck = nullptr;
        return check;
    }

private:
    void Write(const void* data, size_t size);
    // A read that the piece at hand holds is copied here, inline: loads make millions of them.
    void Read(void* data, size_t size) {
        if (Pos <= Buffer.size() && size <= Buffer.size() - Pos) {
            std::memcpy(data, Buffer.data() + Pos, size);
            Pos += size;
            return;
        }
        ReadAcross(data, size);
    }
    void ReadAcross(void* data, size_t size);
    template <class T>
    T ReadValue() {
        T value;
        Read(&value, sizeof value);
        return value;
    }
    std::unique_ptr<TStreamableObject> ReadNestedObject(TStreamableObject* target = nullptr);

    std::vector<uint8_t> Buffer;
    size_t Pos = 0;
    int Nesting = 0;
    // While a loaded file is read: the file and how much of it has not been read yet.
    std::unique_ptr<FileReader> Source;
    size_t SourceLeft = 0;
    FileStamp Stamp;
    size_t MemoryLeft = SIZE_MAX;
    ElementCheck NextElementCheck = nullptr;
    // The classes last read: a file repeats a few class codes hundreds of thousands of times,
    // so most codes are found here without a registry search. Kept per stream (no shared
    // state between threads) and for the registry they came from.
    struct KnownClass {
        int32_t Code = 0;
        const TRegistryEntry* Entry = nullptr;
    };
    KnownClass KnownClasses[4];
    // The registry the known classes came from; another one forgets them.
    const void* KnownRegistry = nullptr;
    size_t NextKnownClass = 0;
    const TRegistryEntry& ClassForCode(int32_t code);
    // A new load may come after the registry changed.
    void ForgetKnownClasses();
};
