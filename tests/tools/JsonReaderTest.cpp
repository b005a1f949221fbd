/*
 * Holds the JSON reader to strict JSON from both sides: one document that uses each kind of value
 * must come back exactly, and a table of malformed texts must be refused with the right message
 * and place. ErrorOf turns the outcome of a parse into a string, so that refusals can be compared
 * like values. The last test covers the limits, on nesting depth and on finding duplicate keys in
 * a large object.
 */
#include "tools/JsonReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Gives the message of the syntax error, or a marker that matches no expected message when the
// text parses. Other exception types pass through and fail the test.
std::string ErrorOf(std::string_view text) {
    try {
        ParseJson(text);
    } catch (const JsonSyntaxError& error) {
        return error.what();
    }
    return "<accepted>";
}
}  // namespace

TEST(JsonReaderTest, ReadsEveryKindOfValue) {
    // The text starts with a UTF-8 byte order mark and ends with a line break, and both must be
    // accepted around the value.
    const JsonValue doc = ParseJson(
        "\xEF\xBB\xBF { \"s\": \"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00fc\\u20AC\\ud83d\\ude00\xC3\xA4\", "
        "\"n\": [0, -12, 3.5, 1e3, -2E-2], \"t\": true, \"f\": false, \"z\": null, \"o\": {\"e\": [], \"x\": {}}}\r\n");
    ASSERT_TRUE(doc.Is(JsonValue::Kind::Object));
    ASSERT_EQ(doc.Members.size(), 6u);
    EXPECT_EQ(doc.Members[0].Key, "s") << "members keep the document's order";
    EXPECT_EQ(doc.Find("s")->String, "a\"\\/\b\f\n\r\t\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80\xC3\xA4");
    const auto& numbers = doc.Find("n")->Items;
    ASSERT_EQ(numbers.size(), 5u);
    const double expected[] = {0, -12, 3.5, 1000, -0.02};
    for (size_t i = 0; i < numbers.size(); ++i) EXPECT_DOUBLE_EQ(numbers[i].Number, expected[i]);
    EXPECT_TRUE(doc.Find("t")->Boolean);
    EXPECT_TRUE(doc.Find("f")->Is(JsonValue::Kind::Boolean));
    EXPECT_FALSE(doc.Find("f")->Boolean);
    EXPECT_TRUE(doc.Find("z")->Is(JsonValue::Kind::Null));
    EXPECT_TRUE(doc.Find("o")->Find("e")->Is(JsonValue::Kind::Array));
    EXPECT_EQ(doc.Find("missing"), nullptr);
}

TEST(JsonReaderTest, RefusesWhatIsNotStrictJsonAndSaysWhere) {
    const struct {
        // A std::string rather than a pointer, because the last case holds a zero byte that would
        // end a C string early.
        std::string text;
        const char* error;
    } cases[] = {
        {"", "unexpected end, a value expected at line 1, column 1 (offset 0)"},
        {"{\"a\": 1,}", "a key in double quotes expected at line 1, column 9 (offset 8)"},
        {"[1,]", "invalid value at line 1, column 4 (offset 3)"},
        {"{\"a\" 1}", "':' expected at line 1, column 6 (offset 5)"},
        {"{\"a\": 1 \"b\": 2}", "',' or '}' expected"},
        {"[1 2]", "',' or ']' expected"},
        {"{'a': 1}", "a key in double quotes expected"},
        {"{\"a\": 1, \"a\": 2}", "duplicate key \"a\" at line 1, column 10 (offset 9)"},
        {"{}\n {}", "unexpected text after the value at line 2, column 2 (offset 4)"},
        {"[\n\"abc", "unterminated string at line 2, column 1 (offset 2)"},
        {"[\"a\tb\"]", "control character in a string"},
        {"[\"\\x\"]", "invalid escape at line 1, column 3"},
        {"[\"\\u12g4\"]", "four hexadecimal digits expected after \\u"},
        {"[\"\\ud83d\"]", "a high surrogate without its low one"},
        {"[\"\\ud83d\\u0041\"]", "a high surrogate without its low one"},
        {"[\"\\ude00\"]", "a low surrogate without its high one"},
        {"[\"\xFF\"]", "invalid UTF-8 at line 1, column 3"},
        {"[\"\xC0\x80\"]", "invalid UTF-8"},
        {"[\"\xED\xA0\x80\"]", "invalid UTF-8"},
        {"[\"\xE2\x82\"]", "invalid UTF-8"},
        {"[01]", "invalid number"},
        {"[1.]", "invalid number"},
        {"[.5]", "invalid value"},
        {"[-]", "invalid number"},
        {"[1e]", "invalid number"},
        {"[+1]", "invalid value"},
        {"[1e999]", "number out of range"},
        {"[NaN]", "invalid value"},
        {"[tru]", "invalid value"},
        {"[nul", "invalid value"},
        {"[1", "unexpected end, ',' or ']' expected"},
        {std::string("[1]\0", 4), "unexpected text after the value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // rfind from position 0 gives 0 exactly when the message starts with the expected text, so
        // a row may leave out the place.
        EXPECT_EQ(ErrorOf(c.text).rfind(c.error, 0), 0u) << ErrorOf(c.text);
    }
}

TEST(JsonReaderTest, DepthIsBoundedAndLargeObjectsStillFindDuplicates) {
    // The limit itself is still allowed; one level more is refused.
    const std::string deepest = std::string(JsonMaxDepth, '[') + std::string(JsonMaxDepth, ']');
    EXPECT_NO_THROW(ParseJson(deepest));
    const std::string tooDeep = std::string(JsonMaxDepth + 1, '[') + std::string(JsonMaxDepth + 1, ']');
    EXPECT_EQ(ErrorOf(tooDeep).rfind("nesting deeper than", 0), 0u);
    // A million brackets end with the error, not with the stack.
    EXPECT_NE(ErrorOf(std::string(1000000, '[')), "<accepted>");

    std::string wide = "{";
    // Each member ends with a comma, so the text needs one more member and the brace: k0 to k39
    // and "last" make 41.
    for (int i = 0; i < 40; ++i) wide += "\"k" + std::to_string(i) + "\": " + std::to_string(i) + ", ";
    EXPECT_EQ(ParseJson(wide + "\"last\": 0}").Members.size(), 41u);
    EXPECT_EQ(ErrorOf(wide + "\"k3\": 0}").rfind("duplicate key \"k3\"", 0), 0u);
    // An early key (k3) and the newest one (k39) must both be found again.
    EXPECT_EQ(ErrorOf(wide + "\"k39\": 0}").rfind("duplicate key \"k39\"", 0), 0u);
}
