// The short date in the user's locale for the build without Qt: the locale's picture, filled in
// here, as the system's own date formatting stops at the year 1601.
#include "platform/ShortDateFormat.h"
#include "platform/win32/DatePicture.h"

#include "platform/win32/Win32Calls.h"

#include <cmath>
#include <string_view>

namespace {
std::string Number(int32_t value, size_t width) {
    std::string text = std::to_string(value);
    if (text.size() < width) text.insert(0, width - text.size(), '0');
    return text;
}
}  // namespace

std::string FormatShortDate(TDateTime value) {
    std::string picture = win32::ShortDatePicture();
    return FormatDatePicture(picture.empty() ? "dd.MM.yyyy" : picture, value);
}

std::string FormatDatePicture(const std::string& picture, TDateTime value) {
    int32_t year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    // Day 0 of the encoding, 30 December 1899, was a Saturday (5 counted from Monday).
    const auto days = static_cast<long long>(std::floor(value));
    const int weekday = static_cast<int>(((days + 5) % 7 + 7) % 7);

    std::string out;
    for (size_t i = 0; i < picture.size();) {
        const char c = picture[i];
        if (c == '\'') {  // quoted text; '' inside is one quote
            for (++i; i < picture.size(); ++i) {
                if (picture[i] == '\'') {
                    if (i + 1 < picture.size() && picture[i + 1] == '\'') {
                        out += '\'';
                        ++i;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    out += picture[i];
                }
            }
            continue;
        }
        size_t run = 1;
        while (i + run < picture.size() && picture[i + run] == c) ++run;
        if (c == 'd') {
            out += run <= 2 ? Number(day, run) : win32::DayName(weekday, run == 3);
        } else if (c == 'M') {
            out += run <= 2 ? Number(month, run) : win32::MonthName(month - 1, run == 3);
        } else if (c == 'y') {
            out += run <= 2 ? Number(year % 100, run) : Number(year, 4);
        } else if (c == 'g') {
            // The era, which the Gregorian calendar leaves out of its short dates.
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}
