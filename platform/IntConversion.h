#pragma once
// The platform's string-to-integer conversion: leading blanks, an optional sign, then decimal
// digits up to the end. Anything else, an empty text and a value outside 32 bits raise
// EConvertError "'%s' ist kein gültiger Integerwert" with the text.
#include <cstdint>
#include <string>

int32_t StrToInt(const std::string& text);
[[noreturn]] void RaiseIntConvertError(const std::string& text);
