#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "persist/ObjectStream.h"
#include "persist/Persist.h"
#include "tests/support/MessageOf.h"
#include "tests/support/TempDir.h"

// Each test starts from a freshly initialised library.
class PersistTest : public ::testing::Test {
protected:
    void SetUp() override { PersistInitialize(); }
    void TearDown() override { PersistFinalize(); }
};

inline std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> bytes;
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return bytes;
}

// The bytes a stream holds up to its position (a write stream is preset to 16384 zeros).
inline std::vector<uint8_t> Written(const TObjectStream& stream) {
    return {stream.Bytes().begin(), stream.Bytes().begin() + static_cast<long>(stream.Position())};
}

inline TObjectStream ReadStream(std::vector<uint8_t> bytes) {
    TObjectStream stream(0);
    stream.SetBytes(std::move(bytes));
    return stream;
}

// Tests of files, each in a directory of its own.
class PersistFileTest : public PersistTest {
protected:
    TempDir dir;
    std::string Path(const char* name) const { return dir.path() + "/" + name; }
    static std::string Content(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return f ? std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()) : "<missing>";
    }
};
