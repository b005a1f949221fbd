/*
 * Checks the hotkey file reader and writer by round trips, damaged input and exact sizes.
 * Expected() is the shared reference record: one test compares it with a file from the Linux
 * build, one writes it out for that build, and one damages its bytes. Environment variables name
 * the two exchanged files, and an empty one skips the step that needs it.
 */
#include "HotKeyRecords.h"
#include "WinTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The content of hotkeys.json, from which the Linux build writes the file these tests read.
HotKeyFileRecord Expected() {
    HotKeyFileRecord file;
    file.MinimizeAtStartup = true;
    file.LastId = 5;
    // Identifiers ascend in each list, so reading reorders nothing. The fourth value is LastId, 2
    // for the first hotkey and -1 for the empty list, although the file stores it after the
    // commands. One literal is split after \xDC because the hex escape would otherwise take in the
    // b that follows.
    file.HotKeys = {
        {0,
         "B\xFCrozeit \x80",
         0xC045,
         2,
         {{0, "Editor", "\"C:\\Program Files\\Editor\\edit.exe\" /n", 0}, {2, "Rechner", "calc.exe", 1}}},
        {3, "Leer", 0, -1, {}},
        {5,
         "Alle Modi",
         0x2070,
         4,
         {{1, "klein",
           "notepad.exe \"\xDC"
           "bersicht.txt\"",
           2},
          {3, "daneben", "cmd.exe /c echo \xE4", 3},
          {4, "", "x", 4}}},
    };
    return file;
}

TEST(HotKeyFileFormat, TheLinuxFileReadsAsWrittenAndWritesBackByteForByte) {
    const std::string path = wintest::GetEnv("ZABRO_LINUX_HOTKEY_FILE");
    if (path.empty()) GTEST_SKIP() << "ZABRO_LINUX_HOTKEY_FILE names no file written by the Linux build";
    std::vector<uint8_t> fromLinux;
    ASSERT_TRUE(wintest::ReadBytes(path, fromLinux)) << path;
    const HotKeyFileRecord read = ReadHotKeyFile(fromLinux);
    EXPECT_EQ(read, Expected());
    EXPECT_EQ(WriteHotKeyFile(read), fromLinux);
}

TEST(HotKeyFileFormat, WritesTheFileForLinux) {
    const std::vector<uint8_t> bytes = WriteHotKeyFile(Expected());
    EXPECT_EQ(ReadHotKeyFile(bytes), Expected());
    const std::string path = wintest::GetEnv("ZABRO_WINDOWS_HOTKEY_FILE");
    if (path.empty()) GTEST_SKIP() << "ZABRO_WINDOWS_HOTKEY_FILE names no file for the Linux build to read";
    ASSERT_TRUE(wintest::WriteBytes(path, bytes)) << path;
}

TEST(HotKeyFileFormat, BrokenFilesAreRejected) {
    // The unpadded records are cut because a file cut within its zero padding would still read.
    // Here even the longest prefix lacks a byte of the closing last identifier.
    const std::vector<uint8_t> good = HotKeyRecordBytes(Expected());
    for (size_t size = 0; size < good.size(); ++size) {
        const std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_THROW(ReadHotKeyFile(cut), EFormatError) << size;
    }
    // Offsets in the file of Expected(): the first hotkey's class code, its name's length,
    // the hotkey list's count.
    const std::pair<size_t, int32_t> changes[] = {{17, 201}, {25, -1}, {13, 0x10000000}};
    for (const auto& [offset, value] : changes) {
        std::vector<uint8_t> bad = good;
        for (int i = 0; i < 4; ++i) bad[offset + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        EXPECT_THROW(ReadHotKeyFile(bad), EFormatError) << offset;
    }
}

TEST(HotKeyFileFormat, ShortRecordsArePaddedToTheMinimumSizeAndLongOnesAreNot) {
    const std::vector<uint8_t> empty = WriteHotKeyFile(HotKeyFileRecord{});
    ASSERT_EQ(empty.size(), MinimumFileSize);
    // Code, version, flag byte, then the list's code, count and last identifier: 4 + 4 + 1 + 4 + 4
    // + 4 = 21.
    EXPECT_EQ(HotKeyRecordBytes(HotKeyFileRecord{}).size(), 21u);
    EXPECT_EQ(std::count(empty.begin() + 21, empty.end(), 0), static_cast<std::ptrdiff_t>(MinimumFileSize - 21));

    HotKeyFileRecord big;
    // Each hotkey takes 130 bytes with its 100-byte name and empty command list, so the records
    // come to 26021 bytes, beyond the minimum.
    for (int32_t i = 0; i < 200; ++i) big.HotKeys.push_back({i, std::string(100, 'n'), 0, -1, {}});
    const std::vector<uint8_t> bytes = WriteHotKeyFile(big);
    EXPECT_GT(bytes.size(), MinimumFileSize);
    EXPECT_EQ(bytes, HotKeyRecordBytes(big));
    EXPECT_EQ(ReadHotKeyFile(bytes), big);
}

TEST(HotKeyFileFormat, ListsReadInIdentifierOrder) {
    HotKeyFileRecord file;
    file.HotKeys = {{5, "five", 0, -1, {}}, {-1, "new", 0, -1, {}}, {2, "two", 0, -1, {}}, {2, "later two", 0, -1, {}}};
    std::vector<std::string> names;
    for (const HotKeyRecord& h : ReadHotKeyFile(WriteHotKeyFile(file)).HotKeys)
        names.push_back(std::to_string(h.Id) + " " + h.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"0 new", "2 later two", "2 two", "5 five"}));
}

}  // namespace
