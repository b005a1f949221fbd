#include "platform/ShortDateFormat.h"

#include "platform/Cp1252.h"

#include <QDate>
#include <QLocale>

std::string FormatShortDate(TDateTime value) {
    int32_t year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const QLocale locale;
    return ToCp1252(locale.toString(QDate(year, month, day), locale.dateFormat(QLocale::ShortFormat)));
}
