#pragma once
// Windows-1252 is the encoding of every text the system stores and shows.
// The conversion is total both ways for bytes: each byte value maps to one code point,
// the five bytes the code page leaves undefined to the C1 control of the same value.
// The byte-string functions need no Qt; the QString ones (Cp1252Qt.cpp) exist where Qt does.
#include <optional>
#include <string>
#include <string_view>

class QString;

std::string Cp1252ToUtf8(std::string_view bytes);
// Characters Windows-1252 cannot hold, and bytes that are no UTF-8, become '?' (one per character).
std::string Utf8ToCp1252(std::string_view utf8);
// Empty when some character cannot be held or the text is no valid UTF-8.
std::optional<std::string> Utf8ToCp1252Exact(std::string_view utf8);

// A code point (at most U+10FFFF, no surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// The next code point of a UTF-8 text, or nothing for a malformed sequence (overlong forms,
// surrogates and values above U+10FFFF included); `pos` moves past what was read either way.
std::optional<char32_t> NextCodePoint(std::string_view s, size_t& pos);

// For literals in UTF-8 source files.
inline std::string Cp(const char* utf8) { return Utf8ToCp1252(utf8); }
// For native file names (UTF-8; on Windows the platform layer speaks UTF-16 to the system).
std::string NativeToCp1252(const std::string& native);

QString FromCp1252(std::string_view bytes);
// A text as a row, a menu item or a desktop's list shows it: at most MaxShownBytes of it,
// then "…". Nobody reads a name of megabytes, and its copies would cost many times its size.
inline constexpr size_t MaxShownBytes = 1024;
std::string ShownText(std::string_view bytes);
// Characters Windows-1252 cannot hold become '?'.
std::string ToCp1252(const QString& text);
// Empty when some character cannot be held.
std::optional<std::string> ToCp1252Exact(const QString& text);
