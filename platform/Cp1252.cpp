#include "platform/Cp1252.h"

#include <array>

namespace {
// Code points of the bytes 0x80 to 0x9F; the rest equal their byte value.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::optional<unsigned char> Encode(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
    for (size_t i = 0; i < High.size(); ++i)
        if (High[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}
}  // namespace

QString FromCp1252(std::string_view bytes) {
    QString result;
    result.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes)
        result.append(QChar(b >= 0x80 && b < 0xA0 ? High[b - 0x80] : char16_t(b)));
    return result;
}

std::optional<std::string> ToCp1252Exact(const QString& text) {
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        auto b = Encode(c.unicode());
        if (!b) return std::nullopt;
        result.push_back(static_cast<char>(*b));
    }
    return result;
}

std::string ToCp1252(const QString& text) {
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        // A surrogate pair is one character: one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        auto b = Encode(c.unicode());
        result.push_back(b ? static_cast<char>(*b) : '?');
    }
    return result;
}

std::string NativeToCp1252(const std::string& native) { return ToCp1252(QString::fromLocal8Bit(native)); }

std::string Cp1252ToUtf8(std::string_view bytes) { return FromCp1252(bytes).toUtf8().toStdString(); }
