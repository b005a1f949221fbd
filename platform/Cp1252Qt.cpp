#include <QString>

#include "platform/Cp1252.h"
#include "platform/Cp1252Table.h"

QString FromCp1252(std::string_view bytes) {
    QString result;
    result.reserve(static_cast<qsizetype>(bytes.size()));
    for (unsigned char b : bytes) result.append(QChar(Cp1252Decode(b)));
    return result;
}

std::optional<std::string> ToCp1252Exact(const QString& text) {
    std::string result;
    result.reserve(static_cast<size_t>(text.size()));
    for (QChar c : text) {
        auto b = Cp1252Encode(c.unicode());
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
        auto b = Cp1252Encode(c.unicode());
        result.push_back(b ? static_cast<char>(*b) : '?');
    }
    return result;
}
