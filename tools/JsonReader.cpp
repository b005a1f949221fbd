/*
 * Turns JSON text into a tree of JsonValue objects by recursive descent. ParseJson makes one
 * Parser, whose Pos moves forward through the text: a parsing method starts with Pos on the first
 * byte of its construct and leaves it just behind the last one, so that its caller can go on from
 * there. Value chooses the method by the first byte, and Object and Array call Value again with a
 * depth one higher. The first error throws JsonSyntaxError, so a half-built tree never reaches the
 * caller.
 */
#include "tools/JsonReader.h"

#include "platform/Cp1252.h"

#include <charconv>
#include <cmath>
#include <set>

JsonValue::JsonValue() = default;
JsonValue::~JsonValue() = default;
JsonValue::JsonValue(const JsonValue&) = default;
JsonValue::JsonValue(JsonValue&&) noexcept = default;
JsonValue& JsonValue::operator=(const JsonValue&) = default;
JsonValue& JsonValue::operator=(JsonValue&&) noexcept = default;

// A linear search. A value that the parser made as something other than an object has no members,
// so the answer is null there too. The pointer leads into Members and is lost when that vector
// changes or the value goes away.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const JsonMember& member : Members)
        if (member.Key == key) return &member.Value;
    return nullptr;
}

namespace {
void LineAndColumn(std::string_view text, size_t offset, size_t& line, size_t& column) {
    size_t lineStart = 0;
    line = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    column = offset - lineStart + 1;
}
}  // namespace

std::string JsonPositionText(std::string_view text, size_t offset) {
    size_t line = 0, column = 0;
    LineAndColumn(text, offset, line, column);
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

JsonSyntaxError::JsonSyntaxError(const std::string& problem, size_t offset, size_t line, size_t column)
    : std::runtime_error(problem + " at line " + std::to_string(line) + ", column " + std::to_string(column) +
                         " (offset " + std::to_string(offset) + ")"),
      Offset(offset) {}

namespace {

// Holds only a view of the text, which must outlive the parse; the values it builds own their
// strings.
class Parser {
public:
    explicit Parser(std::string_view text) : Text(text) {
        // The mark is stepped over, not cut off, so offsets still count from the real start of the
        // text: a value right behind it has the offset 3.
        if (Text.substr(0, 3) == "\xEF\xBB\xBF") Pos = 3;
    }

    JsonValue Document() {
        SkipSpace();
        JsonValue value = Value(0);
        SkipSpace();
        // Also catches letters glued to a literal: Literal compares only its own word, so "truex"
        // gets as far as this check.
        if (Pos != Text.size()) Fail("unexpected text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& problem) const { FailAt(problem, Pos); }
    [[noreturn]] void FailAt(const std::string& problem, size_t at) const {
        size_t line = 0, column = 0;
        LineAndColumn(Text, at, line, column);
        throw JsonSyntaxError(problem, at, line, column);
    }

    bool AtEnd() const { return Pos >= Text.size(); }
    // The NUL at the end lets callers compare without a bounds check. A NUL byte in the text looks
    // the same; where the difference matters, AtEnd tells them apart.
    char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }

    void SkipSpace() {
        while (!AtEnd() && (Text[Pos] == ' ' || Text[Pos] == '\t' || Text[Pos] == '\n' || Text[Pos] == '\r')) ++Pos;
    }

    void Expect(char c, const char* what) {
        if (Peek() != c)
            Fail(AtEnd() ? std::string("unexpected end, ") + what + " expected" : std::string(what) + " expected");
        ++Pos;
    }

    void Literal(std::string_view word) {
        if (Text.substr(Pos, word.size()) != word) Fail("invalid value");
        Pos += word.size();
    }

    JsonValue Value(int depth) {
        // The outermost value has depth 0, so 256 nested arrays pass if the innermost is empty. A
        // number inside that one would have depth 256 and is refused like a further array.
        if (depth >= JsonMaxDepth) Fail("nesting deeper than " + std::to_string(JsonMaxDepth) + " levels");
        JsonValue value;
        value.Offset = Pos;
        switch (Peek()) {
        case '{': Object(value, depth); break;
        case '[': Array(value, depth); break;
        case '"':
            value.Type = JsonValue::Kind::String;
            value.String = String();
            break;
        case 't':
            Literal("true");
            value.Type = JsonValue::Kind::Boolean;
            value.Boolean = true;
            break;
        case 'f':
            Literal("false");
            value.Type = JsonValue::Kind::Boolean;
            break;
        case 'n': Literal("null"); break;
        // A real NUL byte falls through and is reported as an invalid value, not as the end of the
        // text.
        case '\0':
            if (AtEnd()) Fail("unexpected end, a value expected");
            [[fallthrough]];
        default:
            if (Peek() == '-' || (Peek() >= '0' && Peek() <= '9')) {
                value.Type = JsonValue::Kind::Number;
                value.Number = Number();
            } else {
                Fail("invalid value");
            }
        }
        return value;
    }

    void Object(JsonValue& value, int depth) {
        value.Type = JsonValue::Kind::Object;
        ++Pos;
        SkipSpace();
        // The empty object is settled before the loop. Inside the loop a key must follow, which is
        // what refuses a trailing comma as in {"a": 1,}.
        if (Peek() == '}') {
            ++Pos;
            return;
        }
        std::set<std::string> keys;  // only for larger objects; a few keys are searched directly
        for (;;) {
            SkipSpace();
            const size_t keyStart = Pos;
            if (Peek() != '"') Fail(AtEnd() ? "unexpected end, a key expected" : "a key in double quotes expected");
            std::string key = String();
            const bool duplicate = keys.empty() ? value.Find(key) != nullptr : !keys.insert(key).second;
            if (duplicate) FailAt("duplicate key \"" + key + "\"", keyStart);
            SkipSpace();
            Expect(':', "':'");
            SkipSpace();
            JsonValue member = Value(depth + 1);
            value.Members.push_back({std::move(key), std::move(member)});
            // Runs once, at the 16th member, and must copy all the keys so far, because from then
            // on only the set is asked. It keeps large objects from taking quadratic time.
            if (keys.empty() && value.Members.size() == 16)
                for (const JsonMember& m : value.Members) keys.insert(m.Key);
            SkipSpace();
            if (Peek() == ',') {
                ++Pos;
                continue;
            }
            Expect('}', "',' or '}'");
            return;
        }
    }

    void Array(JsonValue& value, int depth) {
        value.Type = JsonValue::Kind::Array;
        ++Pos;
        SkipSpace();
        if (Peek() == ']') {
            ++Pos;
            return;
        }
        for (;;) {
            SkipSpace();
            value.Items.push_back(Value(depth + 1));
            SkipSpace();
            if (Peek() == ',') {
                ++Pos;
                continue;
            }
            Expect(']', "',' or ']'");
            return;
        }
    }

    // Pos stays on the first character that is no digit, so Fail points at it. The end of the text
    // fails the same way, through the NUL from Peek.
    unsigned Hex4() {
        unsigned v = 0;
        for (int i = 0; i < 4; ++i, ++Pos) {
            const char c = Peek();
            v <<= 4;
            if (c >= '0' && c <= '9')
                v |= unsigned(c - '0');
            else if (c >= 'a' && c <= 'f')
                v |= unsigned(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                v |= unsigned(c - 'A' + 10);
            else
                Fail("four hexadecimal digits expected after \\u");
        }
        return v;
    }

    // One UTF-8 sequence of the raw text, checked: no overlong forms, surrogates or values
    // beyond U+10FFFF.
    void Utf8Sequence(std::string& out) {
        const size_t start = Pos;
        if (!NextCodePoint(Text, Pos)) FailAt("invalid UTF-8", start);
        out.append(Text.substr(start, Pos - start));
    }

    std::string String() {
        const size_t start = Pos;
        ++Pos;
        std::string out;
        for (;;) {
            // Reported at the opening quote, since the end of the text would not show which string
            // was left open.
            if (AtEnd()) FailAt("unterminated string", start);
            const auto c = static_cast<unsigned char>(Text[Pos]);
            if (c == '"') {
                ++Pos;
                return out;
            }
            if (c < 0x20) Fail("control character in a string");
            if (c >= 0x80) {
                Utf8Sequence(out);
                continue;
            }
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                ++Pos;
                continue;
            }
            // Keeps the place of the backslash for the errors while Pos goes on to the character
            // after it.
            const size_t escape = Pos++;
            switch (Peek()) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': {
                ++Pos;
                char32_t code = Hex4();
                if (code >= 0xDC00 && code <= 0xDFFF) FailAt("a low surrogate without its high one", escape);
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (Text.substr(Pos, 2) != "\\u") FailAt("a high surrogate without its low one", escape);
                    Pos += 2;
                    const char32_t low = Hex4();
                    if (low < 0xDC00 || low > 0xDFFF) FailAt("a high surrogate without its low one", escape);
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, code);
                // Hex4 has already passed the digits; the step below the switch is for the
                // one-letter escapes and would swallow a character here.
                continue;
            }
            default: FailAt("invalid escape", escape);
            }
            ++Pos;
        }
    }

    // The grammar is checked by hand first, because from_chars also takes forms that JSON forbids,
    // such as "1." or "01". It then converts exactly the checked range.
    double Number() {
        const size_t start = Pos;
        auto digits = [&] {
            const size_t from = Pos;
            while (!AtEnd() && Text[Pos] >= '0' && Text[Pos] <= '9') ++Pos;
            return Pos > from;
        };
        if (Peek() == '-') ++Pos;
        if (Peek() == '0') {
            ++Pos;
        } else if (!digits()) {
            FailAt("invalid number", start);
        }
        if (Peek() == '.') {
            ++Pos;
            if (!digits()) FailAt("invalid number", start);
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++Pos;
            if (Peek() == '+' || Peek() == '-') ++Pos;
            if (!digits()) FailAt("invalid number", start);
        }
        // Only a lone zero can leave a digit here, as digits() consumes whole runs: "01" stops
        // behind the 0 and fails.
        if (Peek() >= '0' && Peek() <= '9') FailAt("invalid number", start);  // a leading zero
        double value = 0;
        const auto [end, error] = std::from_chars(Text.data() + start, Text.data() + Pos, value);
        // A number such as 1e400 has valid syntax but no finite double, so it ends here.
        if (error != std::errc() || end != Text.data() + Pos || !std::isfinite(value))
            FailAt("number out of range", start);
        return value;
    }

    std::string_view Text;
    size_t Pos = 0;
};

}  // namespace

JsonValue ParseJson(std::string_view text) { return Parser(text).Document(); }
