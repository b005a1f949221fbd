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
