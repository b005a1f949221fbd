#include <gtest/gtest.h>

#include "platform/Cp1252.h"

TEST(Cp1252Test, Utf8ConvertsBothWaysAndMarksWhatTheCodePageCannotHold) {
    struct Case {
        const char* utf8;
        std::string cp1252;
        bool exact;
    };
    const Case cases[] = {
        {"abc", "abc", true},
        {"\xC3\xBC\xC3\x9F", "\xFC\xDF", true},          // ü ß
        {"\xE2\x82\xAC\xE2\x80\x9E", "\x80\x84", true},  // € „ from the 0x80-0x9F range
        {"\xC2\x81", "\x81", true},                      // an undefined byte maps to its C1 control
        {"a\xE4\xB8\xAD"
         "b",
         "a?b", false},                    // a CJK character
        {"\xF0\x9F\x98\x80", "?", false},  // four bytes, one character, one '?'
        {"x\xFFy", "x?y", false},          // no UTF-8 at all
        {"\xC0\x80", "??", false},         // an overlong form of NUL
        {"\xED\xA0\x80", "?", false},      // an encoded surrogate
        {"\xE2\x82", "?", false},          // cut short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252);
        EXPECT_EQ(Utf8ToCp1252Exact(c.utf8).has_value(), c.exact);
        if (c.exact) {
            EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8);
        }
    }
}

TEST(Cp1252Test, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    EXPECT_EQ(Utf8ToCp1252Exact(Cp1252ToUtf8(all)), all);
}

// The encoder the JSON reader shares: each length of sequence, at its bounds, read back whole.
TEST(Cp1252Test, CodePointsOfEveryLengthEncodeAndDecodeAlike) {
    const std::pair<char32_t, const char*> rows[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& [c, utf8] : rows) {
        std::string out;
        AppendUtf8(out, c);
        EXPECT_EQ(out, utf8) << std::hex << uint32_t(c);
        size_t pos = 0;
        EXPECT_EQ(NextCodePoint(out, pos), c);
        EXPECT_EQ(pos, out.size());
    }
}
