#pragma once
// The code page itself, shared by the byte-string and the QString conversions.
#include <array>
#include <optional>

// Code points of the bytes 0x80 to 0x9F; the rest equal their byte value.
inline constexpr std::array<char16_t, 32> Cp1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline char16_t Cp1252Decode(unsigned char b) { return b >= 0x80 && b < 0xA0 ? Cp1252High[b - 0x80] : char16_t(b); }

inline std::optional<unsigned char> Cp1252Encode(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (size_t i = 0; i < Cp1252High.size(); ++i)
        if (Cp1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}
