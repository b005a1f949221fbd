#include "platform/IntConversion.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"

void RaiseIntConvertError(const std::string& text) {
    throw EConvertError("'" + text + Cp("' ist kein gültiger Integerwert"));
}

int32_t StrToInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) RaiseIntConvertError(text);
    int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') RaiseIntConvertError(text);
        value = value * 10 + (c - '0');
        if (value > 2147483648LL) RaiseIntConvertError(text);
    }
    if (negative) value = -value;
    if (value > INT32_MAX) RaiseIntConvertError(text);
    return static_cast<int32_t>(value);
}
