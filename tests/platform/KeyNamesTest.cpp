/*
 * Checks the names KeyboardLayoutKeyName gives to key codes: letter, digit and punctuation keys
 * are named by their character, keys such as 0x0D by something longer, and 0x07 and 0xFF by an
 * empty string.
 */
#include "platform/KeyNames.h"

#include <gtest/gtest.h>

namespace {

TEST(KeyNamesTest, WithoutDisplayTheUsLayoutNamesTheKeys) {
    const std::pair<unsigned, const char*> rows[] = {
        {0xBA, ";"},  {0xBB, "="}, {0xBC, ","}, {0xBD, "-"}, {0xBE, "."}, {0xBF, "/"}, {0xC0, "`"}, {0xDB, "["},
        {0xDC, "\\"}, {0xDD, "]"}, {0xDE, "'"}, {'A', "A"},  {'7', "7"},  {0x07, ""},  {0xFF, ""},
    };
    for (const auto& [vk, name] : rows) EXPECT_EQ(KeyboardLayoutKeyName(vk), name) << std::hex << vk;
}

TEST(KeyNamesTest, KeysWithoutCharacterGetLongerNames) {
    for (unsigned vk : {0x6Au, 0x6Bu, 0x6Eu, 0x13u, 0x14u, 0x90u, 0x91u, 0x10u, 0x0Du, 0x08u})
        EXPECT_GT(KeyboardLayoutKeyName(vk).size(), 1u) << std::hex << vk;
}

}  // namespace
