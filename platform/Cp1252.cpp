#include "platform/Cp1252.h"

#include "platform/Cp1252Table.h"

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::optional<char32_t> NextCodePoint(std::string_view s, size_t& pos) {
    auto b = static_cast<unsigned char>(s[pos++]);
    if (b < 0x80) return b;
    int more;
    char32_t c;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        more = 1;
        c = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        more = 2;
        c = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        more = 3;
        c = b & 0x07;
        min = 0x10000;
    } else
        return std::nullopt;
    for (int i = 0; i < more; ++i) {
        if (pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (static_cast<unsigned char>(s[pos++]) & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    return c;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string result;
    result.reserve(bytes.size());
    for (unsigned char b : bytes) AppendUtf8(result, Cp1252Decode(b));
    return result;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        auto c = NextCodePoint(utf8, pos);
        auto b = c ? Cp1252Encode(*c) : std::nullopt;
        result.push_back(b ? static_cast<char>(*b) : '?');
    }
    return result;
}

std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8) {
    std::string result;
    result.reserve(utf8.size());
    for (size_t pos = 0; pos < utf8.size();) {
        auto c = NextCodePoint(utf8, pos);
        if (!c) return std::nullopt;
        auto b = Cp1252Encode(*c);
        if (!b) return std::nullopt;
        result.push_back(static_cast<char>(*b));
    }
    return result;
}

std::string ShownText(std::string_view bytes) {
    if (bytes.size() <= MaxShownBytes) return std::string(bytes);
    std::string shown(bytes.substr(0, MaxShownBytes));
    shown.push_back('\x85');  // the ellipsis of Windows-1252
    return shown;
}
