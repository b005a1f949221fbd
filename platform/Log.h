#pragma once
// The one way to write a line on standard error (for the user or the session's log): the
// parts and a newline, in one write where memory allows, so lines of several processes or
// threads do not mix. UTF-8 text. Never throws: it runs in error paths.
#include <initializer_list>
#include <string_view>

void LogLine(std::initializer_list<std::string_view> parts) noexcept;
inline void LogLine(std::string_view line) noexcept { LogLine({line}); }
