#pragma once
// German cardinal numbers in words, written as one word ("eintausendneunhundertachtundneunzig").
#include <cstdint>
#include <string>

// The words of the magnitude (the sign is dropped), as Windows-1252 text.
std::string NumberToWords(int32_t number);
