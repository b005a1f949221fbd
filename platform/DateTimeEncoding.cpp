#include "platform/DateTimeEncoding.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"

#include <cmath>

namespace {
// Day 0 of the date-time number, 30 December 1899, counted from 1 January 1970.
constexpr int64_t EpochOffset = -25569;
constexpr int64_t MSecsPerDay = 86400000;

int32_t DaysInMonth(int32_t year, int32_t month) {
    static constexpr int32_t lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}
}  // namespace

bool IsLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int64_t DaysFromCivil(int64_t year, int32_t month, int64_t day) {
    // Shift the year to start in March so that February's length only matters at its end.
    year -= month <= 2;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yoe = year - era * 400;
    const int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
    year = yoe + era * 400 + (month <= 2);
}

void RaiseDateEncodeError() { throw EConvertError(Cp("Ungültiges Argument für Datumskodierung")); }
void RaiseTimeEncodeError() { throw EConvertError(Cp("Ungültiges Argument für Zeitkodierung")); }

TDateTime EncodeDate(int32_t year, int32_t month, int32_t day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        RaiseDateEncodeError();
    return static_cast<TDateTime>(DaysFromCivil(year, month, day) - EpochOffset);
}

TDateTime EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t msec) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        RaiseTimeEncodeError();
    const int64_t ms = ((hour * 60 + minute) * 60 + second) * 1000LL + msec;
    return static_cast<TDateTime>(ms) / MSecsPerDay;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

void DecodeDate(TDateTime value, int32_t& year, int32_t& month, int32_t& day) {
    year = month = day = 0;
    if (!std::isfinite(value)) return;
    const double whole = std::trunc(value);
    // Outside 1 January 0001 to 31 December 9999, the platform's calendar.
    if (whole < -693593.0 || whole > 2958465.0) return;
    int64_t y = 0;
    CivilFromDays(static_cast<int64_t>(whole) + EpochOffset, y, month, day);
    year = static_cast<int32_t>(y);
}

void DecodeTime(TDateTime value, int32_t& hour, int32_t& minute, int32_t& second, int32_t& msec) {
    hour = minute = second = msec = 0;
    if (!std::isfinite(value)) return;
    const double fraction = std::fabs(value - std::trunc(value));
    int64_t ms = std::llround(fraction * MSecsPerDay);
    if (ms >= MSecsPerDay) ms = MSecsPerDay - 1;  // a fraction just below 1 stays in its day
    msec = static_cast<int32_t>(ms % 1000);
    ms /= 1000;
    second = static_cast<int32_t>(ms % 60);
    ms /= 60;
    minute = static_cast<int32_t>(ms % 60);
    hour = static_cast<int32_t>(ms / 60);
}
