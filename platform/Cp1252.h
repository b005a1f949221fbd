#pragma once
// Windows-1252 is the encoding of every text the system stores and shows.
// The conversion is total both ways for bytes: each byte value maps to one code point,
// the five bytes the code page leaves undefined to the C1 control of the same value.
#include <QString>
#include <optional>
#include <string>
#include <string_view>

QString FromCp1252(std::string_view bytes);
// Characters Windows-1252 cannot hold become '?'.
std::string ToCp1252(const QString& text);
// Empty when some character cannot be held.
std::optional<std::string> ToCp1252Exact(const QString& text);

// For literals in UTF-8 source files.
inline std::string Cp(const char* utf8) { return ToCp1252(QString::fromUtf8(utf8)); }
// For native file names (UTF-8 on this platform).
std::string NativeToCp1252(const std::string& native);
std::string Cp1252ToUtf8(std::string_view bytes);
