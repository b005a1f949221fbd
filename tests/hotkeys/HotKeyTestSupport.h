#pragma once
// Shared helpers of the hotkey catalogue's tests: hand-written record bytes, files, and a
// catalogue started in a private program directory.
#include "hotkeys/HotKeyFile.h"

#include "tests/support/HotKeyBuilders.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Little-endian record bytes, written independently of the object stream.
struct RecordBytes {
    std::vector<uint8_t> Data;

    RecordBytes& Int(int32_t value) {
        for (int i = 0; i < 4; ++i) Data.push_back(uint8_t(uint32_t(value) >> (8 * i)));
        return *this;
    }
    RecordBytes& Word(uint16_t value) {
        Data.push_back(uint8_t(value));
        Data.push_back(uint8_t(value >> 8));
        return *this;
    }
    RecordBytes& Byte(uint8_t value) {
        Data.push_back(value);
        return *this;
    }
    RecordBytes& Str(const std::string& text) {
        Int(int32_t(text.size()));
        Data.insert(Data.end(), text.begin(), text.end());
        return *this;
    }
    RecordBytes& Command(int32_t id, const std::string& name, const std::string& line, int32_t mode,
                         int32_t version = 100) {
        return Int(201).Int(id).Str(name).Int(version).Str(line).Int(mode);
    }
    // A hotkey record up to its command list's count; the caller adds the commands and LastID.
    RecordBytes& HotKeyHead(int32_t id, const std::string& name, uint16_t shortCut, int32_t commands,
                            int32_t version = 100) {
        return Int(155).Int(id).Str(name).Int(version).Word(shortCut).Int(108).Int(commands);
    }
    RecordBytes& FileHead(bool minimize, int32_t hotKeys, int32_t version = 100) {
        return Int(156).Int(version).Byte(minimize ? 1 : 0).Int(108).Int(hotKeys);
    }
};

inline void WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream file(name, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadFileBytes(const std::string& name) {
    std::ifstream file(name, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The temporary directory the tests' program directory points to.
const std::string& TestProgramDirectory();

// What the catalogue's start left behind, taken before any test ran.
struct CatalogueStart {
    std::string FileName;
    int32_t Count = 0;
    std::string FirstName;
    bool Minimize = false;
};
const CatalogueStart& CatalogueStartState();
