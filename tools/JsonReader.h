#pragma once
// A small, strict JSON reader (RFC 8259) for the documents zabro-file builds from: no
// extensions, no duplicate keys, valid UTF-8 only, a bounded depth.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct JsonMember;

class JsonValue {
public:
    // Out of line, where JsonMember is complete.
    JsonValue();
    ~JsonValue();
    JsonValue(const JsonValue&);
    JsonValue(JsonValue&&) noexcept;
    JsonValue& operator=(const JsonValue&);
    JsonValue& operator=(JsonValue&&) noexcept;

    enum class Kind { Null, Boolean, Number, String, Array, Object };

    Kind Type = Kind::Null;
    size_t Offset = 0;  // where the value begins in the document, in bytes
    bool Boolean = false;
    double Number = 0;
    std::string String;  // UTF-8
    std::vector<JsonValue> Items;
    std::vector<JsonMember> Members;  // in the document's order

    bool Is(Kind kind) const { return Type == kind; }
    // The member of an object with this key, or null.
    const JsonValue* Find(std::string_view key) const;
};

struct JsonMember {
    std::string Key;
    JsonValue Value;
};

// What is wrong and where: "<problem> at line L, column C (offset O)", columns and offsets in bytes.
class JsonSyntaxError : public std::runtime_error {
public:
    JsonSyntaxError(const std::string& problem, size_t offset, size_t line, size_t column);
    size_t Offset;
};

// "line L, column C" of a byte offset in a document, both counted from 1, columns in bytes.
std::string JsonPositionText(std::string_view text, size_t offset);

// Deeper nesting than this is refused rather than risking the stack.
constexpr int JsonMaxDepth = 256;

// One value, with white space around it and nothing else; a UTF-8 byte order mark before it is
// skipped. Throws JsonSyntaxError.
JsonValue ParseJson(std::string_view text);
