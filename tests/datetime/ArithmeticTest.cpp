/*
 * Checks the calendar arithmetic of TDatum through tables of start date, operation and expected
 * result, compared as day.month.year text so that a mismatch can be read directly. Single steps,
 * months, years and weeks come first. Large day counts and the limits of the year field follow. A
 * randomised test then holds the fast day and week additions against the plain repeated step,
 * which serves as the reference. The last tests cover weekdays, working days and the text patterns
 * that select dates. Broken dates appear throughout, because a TDatum stores its fields without a
 * check.
 */
#include <climits>
#include <random>

#include "DateTimeTestSupport.h"
#include "datetime/Calendar.h"
#include "platform/Exception.h"

namespace {
// The fields are plain ints so that the tables need no casts. D narrows them to the field types of
// TDatum.
struct DateCase {
    int tag, monat, jahr;
};
// The casts cut silently, so callers must stay within -128 to 127 for day and month and within 16
// bits for the year.
TDatum D(int tag, int monat, int jahr) {
    return TDatum(static_cast<int8_t>(tag), static_cast<int8_t>(monat), static_cast<int16_t>(jahr));
}
TDatum D(const DateCase& c) { return D(c.tag, c.monat, c.jahr); }
// Formats the expected date by way of a real TDatum, so expected and actual text come from the
// same field types.
std::string F(const DateCase& c) { return Fields(D(c)); }
}  // namespace

TEST(DateArithmetic, DayCountsFromTheEndOf1900) {
    const std::pair<DateCase, int32_t> cases[] = {
        {{1, 1, 1901}, 1},      {{31, 12, 1900}, 0},   {{1, 1, 1900}, -364},  {{1, 1, 1800}, -36888},
        {{2, 1, 1995}, 34335},  {{5, 3, 1998}, 35493}, {{1, 3, 2000}, 36220}, {{31, 12, 2099}, 72684},
        {{28, 2, 2000}, 36218}, {{1, 3, 1900}, -305},  {{0, 0, 0}, -694326},
    };
    // Count 0 is 31.12.1900, so 1.1.1900 gives -364. The zero date still gets a number, since the
    // count does not ask whether the date exists.
    for (const auto& [c, count] : cases) EXPECT_EQ(D(c).Seit1900(), count) << F(c);
    const std::tuple<DateCase, DateCase, int32_t> differences[] = {
        {{31, 12, 1900}, {1, 1, 1901}, 1},
        {{1, 1, 1999}, {1, 1, 2001}, 731},
        {{1, 3, 2000}, {28, 2, 2000}, -2},
        {{1, 1, 1800}, {31, 12, 2099}, 109572},
    };
    // The result is the argument minus the object, negative when the argument is earlier. From
    // 1.3.2000 to 28.2.2000 it is -2, because 29.2. lies between them.
    for (const auto& [from, to, days] : differences) EXPECT_EQ(D(from).DayDifference(D(to)), days) << F(from);
}

TEST(DateArithmetic, SingleStepsAcrossMonthsYearsAndLeapDays) {
    const std::pair<DateCase, DateCase> next[] = {
        {{28, 2, 2000}, {29, 2, 2000}}, {{29, 2, 2000}, {1, 3, 2000}}, {{28, 2, 1900}, {1, 3, 1900}},
        {{31, 12, 1999}, {1, 1, 2000}}, {{30, 4, 1998}, {1, 5, 1998}}, {{31, 12, 2099}, {1, 1, 2100}},
        {{31, 2, 1998}, {1, 3, 1998}},  {{28, 2, 1800}, {1, 3, 1800}},
    };
    // A day beyond the end of its month moves on like the last day: 31.2.1998 goes to 1.3.1998.
    // 1800 and 1900 have no 29 February, 2000 has one.
    for (const auto& [from, to] : next) {
        TDatum date = D(from);
        date.NextDay();
        EXPECT_EQ(Fields(date), F(to)) << F(from);
    }
    const std::pair<DateCase, DateCase> previous[] = {
        {{1, 3, 2000}, {29, 2, 2000}}, {{1, 1, 2000}, {31, 12, 1999}}, {{1, 3, 1900}, {28, 2, 1900}},
        {{1, 5, 1998}, {30, 4, 1998}}, {{1, 1, 1800}, {31, 12, 1799}},
    };
    for (const auto& [from, to] : previous) {
        TDatum date = D(from);
        date.PreviousDay();
        EXPECT_EQ(Fields(date), F(to)) << F(from);
    }
}

TEST(DateArithmetic, MonthsYearsAndWeeks) {
    const std::tuple<DateCase, int, DateCase> months[] = {
        {{15, 1, 1998}, -1, {15, 12, 1997}},   {{15, 12, 1998}, 13, {15, 1, 2000}},
        {{31, 1, 1998}, 1, {31, 2, 1998}},     {{15, 6, 1998}, 0, {15, 6, 1998}},
        {{15, 6, 1998}, 127, {15, 1, 2009}},   {{15, 6, 1998}, -128, {15, 10, 1987}},
        {{15, 12, 1998}, -12, {15, 12, 1997}},
    };
    // The day is carried over unchanged even if the new month is shorter, so 31.1. plus one month
    // is 31.2. The counts 127 and -128 are the limits of the int8_t parameter: 127 months are 10
    // years and 7 months, which takes June 1998 to January 2009.
    for (const auto& [from, n, to] : months) {
        TDatum date = D(from);
        date.AddMonth(static_cast<int8_t>(n));
        EXPECT_EQ(Fields(date), F(to)) << F(from) << " + " << n;
    }
    TDatum leap = D(29, 2, 2000);
    // Adding years touches the year alone, so a leap day can land in a year that lacks it and the
    // date then no longer exists.
    leap.AddYear(1);
    EXPECT_EQ(Fields(leap), "29.2.2001");
    EXPECT_FALSE(leap.DateExists());
    leap.AddYear(-201);
    EXPECT_EQ(Fields(leap), "29.2.1800");
    // The year keeps to its field instead of wrapping back into the range.
    TDatum far = D(1, 1, 30000);
    far.AddYear(10000);
    // The sum is 40000. Cut to 16 bits it would become -25536.
    EXPECT_EQ(far.Jahr, 32767);

    const std::tuple<DateCase, int32_t, DateCase> weeks[] = {
        {{3, 1, 2000}, -1, {27, 12, 1999}},
        {{5, 3, 1998}, 1, {12, 3, 1998}},
        {{5, 3, 1998}, 0, {5, 3, 1998}},
        {{26, 2, 2000}, 1, {4, 3, 2000}},
    };
    // The step from 26.2.2000 passes 29.2. and therefore ends on 4.3., not on 5.3.
    for (const auto& [from, n, to] : weeks) {
        TDatum date = D(from);
        date.AddWeek(n);
        EXPECT_EQ(Fields(date), F(to)) << F(from) << " + " << n << " weeks";
    }
}

TEST(DateArithmetic, LargeDayCountsAndTheYearLimits) {
    const std::tuple<DateCase, int32_t, DateCase> cases[] = {
        {{5, 3, 1998}, 1000000, {31, 1, 4736}},
        {{5, 3, 1998}, -1000000, {7, 4, -740}},
        {{1, 1, 1800}, 109572, {31, 12, 2099}},
        {{31, 12, 2099}, -109572, {1, 1, 1800}},
        // Past 31.12.32767 the steps run through the year 32767 again (365 days).
        {{31, 12, 32767}, 1, {1, 1, 32767}},
        {{31, 12, 32767}, 366, {1, 1, 32767}},
        {{1, 1, -32768}, -1, {31, 12, -32768}},
        {{1, 1, -32768}, -367, {31, 12, -32768}},
    };
    // At the lower limit the same year repeats as well, and -32768 is a leap year. One step back
    // from 1.1. reaches 31.12., and 366 more steps reach it again, hence -367.
    for (const auto& [from, n, to] : cases) {
        TDatum date = D(from);
        date.AddDay(n);
        EXPECT_EQ(Fields(date), F(to)) << F(from) << " + " << n;
    }
    TDatum date = D(5, 3, 1998);
    date.AddWeek(INT_MAX);  // seven times the count does not fit 32 bits
    // The huge count ends in the last year the field can hold, far past 2099, so the date does not
    // exist.
    EXPECT_EQ(date.Jahr, 32767);
    EXPECT_FALSE(date.DateExists());
    // Starting in the year 32767, this count is still large enough to cross the whole field down
    // to its lowest year.
    date.AddWeek(INT_MIN);
    EXPECT_EQ(date.Jahr, -32768);
}

// By definition AddDay is the repeated single step; the fast computation must agree for any
// fields, in and out of the range, with broken months and days and at the year limits.
TEST(DateArithmetic, AddDayAndAddWeekEqualRepeatedSingleSteps) {
    // The fixed seed repeats the same sequence in the same build, so a failure can be reproduced.
    std::mt19937 random(19980305);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // The reference takes its date by value and leaves the caller's untouched. At most one of the
    // two loops runs, and for a count of 0 neither does.
    auto stepwise = [](TDatum date, int64_t n) {
        for (; n > 0; --n) date.NextDay();
        for (; n < 0; ++n) date.PreviousDay();
        return Fields(date);
    };
    // ASSERT_EQ leaves just this lambda, not the test. The loops below therefore ask
    // HasFatalFailure after each call, otherwise one error would be followed by thousands more.
    auto check = [&](const TDatum& start, int32_t n) {
        TDatum fast;
        start.CopyTo(fast);
        fast.AddDay(n);
        ASSERT_EQ(Fields(fast), stepwise(D(start.Tag, start.Monat, start.Jahr), n)) << Fields(start) << " + " << n;
    };
    for (int i = 0; i < 3000; ++i) {
        const int kind = pick(0, 3);
        TDatum start;
        // Days stop at 28 here so that the start is a real day in whichever month is drawn.
        if (kind == 0)  // a calendar date anywhere in the field's years
            start = D(pick(1, 28), pick(1, 12), pick(-32768, 32767));
        else if (kind == 1)  // near the accepted range
            start = D(pick(1, 31), pick(1, 12), pick(1700, 2200));
        else if (kind == 2)  // near the year limits
            start = D(pick(1, 31), pick(1, 12), pick(0, 1) ? pick(32700, 32767) : pick(-32768, -32700));
        else  // any field values
            start = D(pick(-128, 127), pick(-128, 127), pick(-32768, 32767));
        check(start, pick(-4000, 4000));
        if (testing::Test::HasFatalFailure()) return;
    }
    // Long distances of up to 400000 days, about 1095 years. The reference takes one step per day,
    // so there are far fewer rounds. Starts from the year 32000 on can run into the upper limit.
    for (int i = 0; i < 60; ++i) {
        const TDatum start = D(pick(-128, 127), pick(-128, 127), pick(0, 1) ? pick(1700, 2200) : pick(32000, 32767));
        check(start, pick(-400000, 400000));
        if (testing::Test::HasFatalFailure()) return;
    }
    // Weeks must equal seven times as many single days. With at most 600 weeks the product stays
    // within 4200 days, and months from -20 to 20 often fall outside the calendar.
    for (int i = 0; i < 200; ++i) {
        const TDatum start = D(pick(-128, 127), pick(-20, 20), pick(1700, 2200));
        const int32_t weeks = pick(-600, 600);
        TDatum fast;
        start.CopyTo(fast);
        fast.AddWeek(weeks);
        // This assertion stands in the test body itself, so it ends the test without a further
        // check.
        ASSERT_EQ(Fields(fast), stepwise(D(start.Tag, start.Monat, start.Jahr), 7 * weeks)) << Fields(start);
    }
}

TEST(DateArithmetic, BrokenMonthsAndDaysStepWithinTheTableAndEnd) {
    // Months outside 1 to 12 count 31 days; the next month change reaches a real month.
    const std::pair<DateCase, DateCase> next[] = {
        {{31, 13, 1998}, {1, 1, 1999}},  {{5, 13, 1998}, {6, 13, 1998}},   {{31, 0, 1998}, {1, 1, 1998}},
        {{31, -5, 1998}, {1, -4, 1998}}, {{127, 127, 1998}, {1, 1, 1999}}, {{-5, 3, 1998}, {-4, 3, 1998}},
    };
    // The day moves on by one until it has reached the month's length, and then the month changes.
    // 127.127. is past both limits and goes straight to 1.1. of the next year, while 31.-5. just
    // goes to month -4.
    for (const auto& [from, to] : next) {
        TDatum date = D(from);
        date.NextDay();
        EXPECT_EQ(Fields(date), F(to)) << F(from);
    }
    const std::pair<DateCase, DateCase> previous[] = {
        {{1, 13, 1998}, {31, 12, 1998}}, {{1, 0, 1998}, {31, 12, 1997}},    {{-5, 3, 1998}, {28, 2, 1998}},
        {{0, 3, 1998}, {28, 2, 1998}},   {{1, -128, 1998}, {31, 12, 1997}},
    };
    // A day of 1 or less goes to the last day of the month before, so both 0.3. and -5.3. become
    // 28.2.1998. From a month of 0 or less the step reaches December of the previous year.
    for (const auto& [from, to] : previous) {
        TDatum date = D(from);
        date.PreviousDay();
        EXPECT_EQ(Fields(date), F(to)) << F(from);
    }
    // Month 13 counts the twelve full months before it, so its first day equals 1 January of the
    // next year. Month 0 adds no days and equals January.
    EXPECT_EQ(D(1, 13, 1998).Seit1900(), D(1, 1, 1999).Seit1900());
    EXPECT_EQ(D(1, 0, 1998).Seit1900(), D(1, 1, 1998).Seit1900());
    // Unlike the day count, the weekday demands a date that exists.
    EXPECT_EQ(D(1, -7, 1998).GetWeekday(), -1);
}

TEST(DateArithmetic, WeekdaysAndTheirNames) {
    const std::tuple<DateCase, int32_t, const char*> cases[] = {
        {{2, 1, 1995}, 0, "Montag"},
        {{1, 1, 1995}, 6, "Sonntag"},
        {{31, 12, 1900}, 0, "Montag"},
        {{1, 3, 2000}, 2, "Mittwoch"},
        {{5, 3, 1998}, 3, "Donnerstag"},
        {{6, 3, 1998}, 4, "Freitag"},
        {{7, 3, 1998}, 5, "Samstag"},
        {{3, 3, 1998}, 1, "Dienstag"},
        {{1, 1, 1800}, 2, "Mittwoch"},
        {{31, 12, 2099}, 3, "Donnerstag"},
        {{0, 0, 0}, -1, ""},
        {{29, 2, 1900}, -1, ""},
    };
    // Monday is 0 and Sunday 6. The numbers agree with the day count modulo 7, since count 0 is a
    // Monday: 2.1.1995 has the count 34335, which is 7 times 4905. A date that does not exist has
    // weekday -1 and no name, yet IsWeekday is true for it because -1 is neither 5 nor 6.
    for (const auto& [c, weekday, name] : cases) {
        EXPECT_EQ(D(c).GetWeekday(), weekday) << F(c);
        EXPECT_EQ(D(c).GetWeekdayName(), name) << F(c);
        EXPECT_EQ(D(c).IsWeekday(), weekday != 5 && weekday != 6) << F(c);
    }
    EXPECT_EQ(D(5, 3, 1998).GetLongText(), Cp("Donnerstag 5.März 1998"));
    EXPECT_EQ(D(1, 1, 2000).GetLongText(), Cp("Samstag 1.Jänner 2000"));
    // Weekday and month name are both empty for a date that does not exist, but the blanks and the
    // point around them stay.
    EXPECT_EQ(D(31, 2, 1998).GetLongText(), " 31. 1998");
}

TEST(DateArithmetic, WorkingDaysAndMondays) {
    const std::tuple<void (TDatum::*)(), DateCase, DateCase> cases[] = {
        {&TDatum::NextWeekday, {6, 3, 1998}, {9, 3, 1998}},
        {&TDatum::NextWeekday, {7, 3, 1998}, {9, 3, 1998}},
        {&TDatum::NextWeekday, {5, 3, 1998}, {6, 3, 1998}},
        {&TDatum::PreviousWeekday, {9, 3, 1998}, {6, 3, 1998}},
        {&TDatum::PreviousWeekday, {8, 3, 1998}, {6, 3, 1998}},
        {&TDatum::GoBackToMonday, {8, 3, 1998}, {2, 3, 1998}},
        {&TDatum::GoBackToMonday, {2, 3, 1998}, {2, 3, 1998}},
        {&TDatum::GoBackToMonday, {1, 3, 2000}, {28, 2, 2000}},
        // The Monday before the first days of 1800 lies outside the range.
        {&TDatum::GoBackToMonday, {1, 1, 1800}, {30, 12, 1799}},
        // A date that does not exist has no week.
        {&TDatum::GoBackToMonday, {31, 12, 1799}, {31, 12, 1799}},
        {&TDatum::GoBackToMonday, {0, 0, 0}, {0, 0, 0}},
        // A day past the range counts as a working day: one step.
        {&TDatum::NextWeekday, {31, 12, 2099}, {1, 1, 2100}},
    };
    // The table holds pointers to member functions, so one loop serves all three operations. Each
    // changes the date in place. From Friday 6.3.1998 the next working day is Monday 9.3., while
    // GoBackToMonday leaves a Monday where it is.
    for (const auto& [operation, from, to] : cases) {
        TDatum date = D(from);
        (date.*operation)();
        EXPECT_EQ(Fields(date), F(to)) << F(from);
    }
}

// A part is a number, a range in either order, or open when it starts with a star. With a single
// point the parts are day and year, so "5.1998" accepts the 5th of any month in 1998. Text without
// a point, or with one at the start, accepts the dates tried here. Short years are completed
// before the comparison: 98 means 1998 and 150 means 2050, but 30 stays the year 30. In "99-1990"
// the 99 becomes 1999 first, and then the bounds are swapped.
TEST(DateArithmetic, DatumsSuchePatterns) {
    // clang-format off
    const std::tuple<const char*, DateCase, bool> cases[] = {
        {"*.*.*", {5, 3, 1998}, true},     {"*.*.*", {31, 12, 2099}, true},
        {"1-15.3.1998", {1, 3, 1998}, true}, {"1-15.3.1998", {15, 3, 1998}, true},
        {"1-15.3.1998", {16, 3, 1998}, false}, {"1-15.3.1998", {5, 4, 1998}, false},
        {"15-1.3.98", {7, 3, 1998}, true},  {"15-1.3.98", {7, 3, 1999}, false},
        {"24.12.*", {24, 12, 1850}, true},  {"24.12.*", {24, 12, 2099}, true},
        {"24.12.*", {25, 12, 2000}, false}, {"*.*.90-99", {1, 1, 1990}, true},
        {"*.*.90-99", {31, 12, 1999}, true}, {"*.*.90-99", {1, 1, 2000}, false},
        {"*.*.99-1990", {5, 5, 1995}, true}, {"5.1998", {5, 7, 1998}, true},
        {"5.1998", {6, 7, 1998}, false},    {"5.1998", {5, 7, 1999}, false},
        {"5", {9, 9, 1999}, true},          {".5.3", {9, 9, 1999}, true},
        {"", {9, 9, 1999}, true},           {"5.3.1998", {5, 3, 1998}, true},
        {"5.3.98", {5, 3, 1998}, true},     {"5.3.150", {5, 3, 2050}, true},
        {"5.3.30", {5, 3, 1930}, false},    {"5.3.30", {5, 3, 30}, true},
        {"*.*.1850", {5, 3, 1850}, true},   {"*.*.1800-1899", {31, 12, 1899}, true},
        {"*.*.1800-1899", {1, 1, 1900}, false},
        {"*x.*y.*z", {1, 1, 2000}, true},   {"5.*.*", {6, 3, 1998}, false},
        // An empty year part leaves the year open.
        {"5.3.", {5, 3, 1850}, true},       {"5.3.", {5, 4, 1850}, false},
    };
    // clang-format on
    for (const auto& [pattern, c, matches] : cases)
        EXPECT_EQ(D(c).DatumsSuche(pattern), matches) << pattern << " " << F(c);
}

TEST(DateArithmetic, DatumsSucheReadsAPartOnlyAfterTheEarlierPartsPassed) {
    // The day already fails, so the unreadable month is never converted and the answer is a plain
    // false.
    EXPECT_FALSE(D(2, 3, 1998).DatumsSuche("1.x.1998"));
    EXPECT_EQ(MessageOf<EConvertError>([] { D(1, 3, 1998).DatumsSuche("1.x.1998"); }), IntegerError("x"));
    // The minus sign marks a range, so the text before it is an empty lower bound, which is no
    // number.
    EXPECT_EQ(MessageOf<EConvertError>([] { D(1, 3, 1998).DatumsSuche("1.3.-5"); }), IntegerError(""));
    // An empty month is not open as an empty year is. The second point ends up in the piece that
    // is converted.
    EXPECT_EQ(MessageOf<EConvertError>([] { D(1, 3, 1998).DatumsSuche("1..1998"); }), IntegerError(".1998"));
    EXPECT_EQ(MessageOf<EConvertError>([] { D(1, 3, 1998).DatumsSuche("a.3.1998"); }), IntegerError("a"));
}
