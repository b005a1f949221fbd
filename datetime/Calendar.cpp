/*
 * Moves dates by days and months and counts days, on fields that need not form a calendar date.
 * StepDays walks broken fields with StepNextDay or StepPreviousDay until they are well formed,
 * then adds the remaining count as one day number through DaysFromCivil and SetFromDays. Year
 * changes go through SaturateInt16, so the bulk jump has to reproduce what single steps do at the
 * first and last year.
 */
#include "datetime/Calendar.h"

#include "platform/DateTimeEncoding.h"

namespace {
constexpr int32_t CommonLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int32_t DaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// A date on which the single steps are plain calendar steps.
bool WellFormed(int32_t day, int32_t month, int32_t year) {
    return month >= 1 && month <= 12 && day >= 1 && day <= MonthLength(month, year);
}

void SetFromDays(int64_t days, int8_t& day, int8_t& month, int16_t& year) {
    int64_t y = 0;
    int32_t m = 0, d = 0;
    CivilFromDays(days, y, m, d);
    day = static_cast<int8_t>(d);
    month = static_cast<int8_t>(m);
    year = SaturateInt16(y);
}

int64_t YearLength(int32_t year) { return IsLeapYear(year) ? 366 : 365; }
}  // namespace

int32_t MonthLength(int32_t month, int32_t year) {
    if (month < 1 || month > 12) return 31;
    return month == 2 && IsLeapYear(year) ? 29 : CommonLengths[month - 1];
}

bool DateFieldsExist(int32_t day, int32_t month, int32_t year) {
    return year >= 1800 && year <= 2099 && WellFormed(day, month, year);
}

// A plain cast would wrap 300 to 44; this gives 127.
int8_t SaturateInt8(int64_t value) {
    return static_cast<int8_t>(value < INT8_MIN ? INT8_MIN : value > INT8_MAX ? INT8_MAX : value);
}

int16_t SaturateInt16(int64_t value) {
    return static_cast<int16_t>(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
}

int32_t DayCountSince1900(int32_t day, int32_t month, int32_t year) {
    // The extra 1 makes this the count for the day before 1 January: 0 for 1901, so adding day 1
    // gives 1.
    const int64_t yearStart = DaysFromCivil(year, 1, 1) - DaysFromCivil(1900, 12, 31) - 1;
    // Clamped to the table: a month above 12 counts the full 365 days, a month below 1 counts
    // none.
    const int32_t before = month < 1 ? 0 : month > 12 ? DaysBefore[12] : DaysBefore[month - 1];
    const int32_t leap = month > 2 && IsLeapYear(year) ? 1 : 0;
    return static_cast<int32_t>(yearStart + before + leap + day);
}

void StepNextDay(int8_t& day, int8_t& month, int16_t& year) {
    // Held in 32 bits, so day 127 becomes 128 and is caught by the length test before narrowing.
    int32_t d = day + 1;
    if (d > MonthLength(month, year)) {
        d = 1;
        int32_t m = month + 1;
        if (m > 12) {
            m = 1;
            year = SaturateInt16(year + 1);
        }
        month = static_cast<int8_t>(m);
    }
    day = static_cast<int8_t>(d);
}

void StepPreviousDay(int8_t& day, int8_t& month, int16_t& year) {
    int32_t d = day - 1;
    if (d < 1) {
        int32_t m = month - 1;
        if (m < 1) {
            year = SaturateInt16(year - 1);
            m = 12;
            d = 31;
        } else {
            // The length is that of the month stepped into: from 1.3.2000, m is 2 and d becomes
            // 29.
            d = MonthLength(m, year);
        }
        month = static_cast<int8_t>(m);
    }
    day = static_cast<int8_t>(d);
}

void StepDays(int8_t& day, int8_t& month, int16_t& year, int64_t count) {
    // A date with broken fields becomes a calendar date within a few thousand single steps.
    while (count != 0 && !WellFormed(day, month, year)) {
        if (count > 0) {
            StepNextDay(day, month, year);
            --count;
        } else {
            StepPreviousDay(day, month, year);
            ++count;
        }
    }
    if (count == 0) return;
    const int64_t current = DaysFromCivil(year, month, day);
    if (count > 0) {
        const int64_t last = DaysFromCivil(INT16_MAX, 12, 31);
        if (current + count <= last) return SetFromDays(current + count, day, month, year);
        // The year stays at its limit: past its last day the steps run through that year again.
        count -= last - current + 1;
        // Landing one day past last leaves count 0, which is 1 January of the same year, as a
        // single step gives.
        SetFromDays(DaysFromCivil(INT16_MAX, 1, 1) + count % YearLength(INT16_MAX), day, month, year);
    } else {
        const int64_t first = DaysFromCivil(INT16_MIN, 1, 1);
        if (current + count >= first) return SetFromDays(current + count, day, month, year);
        // One day before first leaves 0, which is 31 December; larger overshoots stay negative,
        // and so does their remainder, counting back from there.
        count += current - first + 1;
        SetFromDays(DaysFromCivil(INT16_MIN, 12, 31) + count % YearLength(INT16_MIN), day, month, year);
    }
}

void StepMonths(int8_t& month, int16_t& year, int32_t count) {
    int64_t m = static_cast<int64_t>(month) + count;
    int64_t y = year;
    if (m < 1) {
        // Month 1 with count -2 gives m = -1: 13 / 12 is 1 year back, and m becomes 11.
        const int64_t years = (12 - m) / 12;  // smallest k with m + 12k >= 1
        y -= years;
        m += 12 * years;
    } else if (m > 12) {
        // Using m - 1 keeps December in its year: 24 gives 1 year and month 12, not 2 years and
        // month 0.
        const int64_t years = (m - 1) / 12;
        y += years;
        m -= 12 * years;
    }
    month = static_cast<int8_t>(m);
    year = SaturateInt16(y);
}
