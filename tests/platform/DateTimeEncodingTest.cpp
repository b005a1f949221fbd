/*
 * Checks the encoding of dates and times as one double, whose whole part counts days from 30
 * December 1899 and whose fraction is the time of day, together with the text-to-integer
 * conversion and the replaceable clock. Known values go through the encoders and back through the
 * decoders, so both directions have to agree. Bad input takes two paths: the encoders and StrToInt
 * throw EConvertError with a German text in Windows-1252, while the decoders return zeros.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <limits>

#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/DateTimeEncoding.h"
#include "platform/Exception.h"
#include "platform/IntConversion.h"
#include "tests/support/MessageOf.h"

TEST(DateTimeEncoding, DayNumbersFrom30December1899) {
    // 1 March 1900 is 61: day 2 for 1 January, plus 31 for January and 28 for February, since 1900
    // is no leap year.
    const std::tuple<int, int, int, double> cases[] = {
        {1899, 12, 30, 0},   {1899, 12, 31, 1},    {1900, 1, 1, 2},    {1900, 3, 1, 61},
        {1998, 3, 5, 35859}, {2000, 2, 29, 36585}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& [y, m, d, number] : cases) {
        EXPECT_EQ(EncodeDate(y, m, d), number) << y << "-" << m << "-" << d;
        int32_t year = 0, month = 0, day = 0;
        DecodeDate(number, year, month, day);
        EXPECT_EQ(std::tuple(year, month, day), std::tuple(y, m, d)) << number;
    }
}

TEST(DateTimeEncoding, DatesTheCalendarDoesNotHave) {
    const std::tuple<int, int, int> cases[] = {{0, 0, 0},    {1900, 2, 29}, {1998, 4, 31}, {1998, 13, 1},
                                               {1998, 0, 1}, {1998, 1, 0},  {0, 1, 1},     {10000, 1, 1},
                                               {-5, 1, 1},   {1998, 1, -1}};
    for (const auto& [y, m, d] : cases)
        EXPECT_EQ(MessageOf<EConvertError>([y = y, m = m, d = d] { EncodeDate(y, m, d); }),
                  Cp("Ungültiges Argument für Datumskodierung"))
            << y << "-" << m << "-" << d;
    // The first two values lie one day outside the range from -693593 (1 January of year 1) to
    // 2958465 (31 December 9999).
    for (double outside : {-693594.0, 2958466.0, 1e300, -1e300, std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()}) {
        // Starting at 7 shows that DecodeDate writes the zeros itself and does not leave its
        // outputs untouched.
        int32_t year = 7, month = 7, day = 7;
        DecodeDate(outside, year, month, day);
        EXPECT_EQ(std::tuple(year, month, day), std::tuple(0, 0, 0)) << outside;
    }
}

TEST(DateTimeEncoding, TimesAsFractionsOfADay) {
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(0, 0, 0, 0), 0.0);
    EXPECT_EQ(EncodeTime(18, 0, 0, 0), 0.75);
    // This quotient has no exact binary form, so a few units in the last place are allowed; 0.5
    // and 0.75 above are exact.
    EXPECT_DOUBLE_EQ(EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
    for (const auto& [h, m, s, ms] :
         {std::tuple(24, 0, 0, 0), {0, 60, 0, 0}, {0, 0, 60, 0}, {0, 0, 0, 1000}, {-1, 0, 0, 0}, {0, -1, 0, 0}})
        EXPECT_EQ(MessageOf<EConvertError>([h = h, m = m, s = s, ms = ms] { EncodeTime(h, m, s, ms); }),
                  Cp("Ungültiges Argument für Zeitkodierung"));
    // 0.999999999999 of a day is 86399999.9999 ms; rounding that to the nearest millisecond would
    // give hour 24, so it has to stay at 23:59:59.999.
    const std::pair<double, std::tuple<int, int, int, int>> decoded[] = {
        {0.5, {12, 0, 0, 0}},
        {35859.75, {18, 0, 0, 0}},
        {-1.25, {6, 0, 0, 0}},  // below zero the fraction's magnitude
        {0.999999999999, {23, 59, 59, 999}},
        {EncodeTime(14, 30, 5, 250), {14, 30, 5, 250}},
        {36000 + EncodeTime(7, 5, 9, 1), {7, 5, 9, 1}},
        {std::numeric_limits<double>::quiet_NaN(), {0, 0, 0, 0}},
    };
    for (const auto& [number, expected] : decoded) {
        int32_t h = -1, m = -1, s = -1, ms = -1;
        DecodeTime(number, h, m, s, ms);
        EXPECT_EQ(std::tuple(h, m, s, ms), expected) << number;
    }
}

TEST(DateTimeEncoding, ComposedNumbersKeepTheTimeBeforeDayZero) {
    const double noon = EncodeTime(12, 0, 0, 0);
    EXPECT_EQ(ComposeDateTime(EncodeDate(1998, 3, 5), noon), 35859.5);
    // Before day zero the time is subtracted: 25 December 1899 is -5, and 06:00 makes it -5.25.
    // Adding would give -4.75, which decodes as 18:00 on 26 December.
    const double before = ComposeDateTime(EncodeDate(1899, 12, 25), EncodeTime(6, 0, 0, 0));
    EXPECT_EQ(before, -5.25);
    int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    DecodeDate(before, y, mo, d);
    DecodeTime(before, h, mi, s, ms);
    EXPECT_EQ(std::tuple(y, mo, d, h), std::tuple(1899, 12, 25, 6));
}

TEST(IntConversion, LeadingBlanksSignAndDigits) {
    // Leading zeros do not count towards overflow: the last row has twenty digits and is still 42.
    const std::pair<const char*, int32_t> cases[] = {
        {"0", 0},
        {"12", 12},
        {"  -5", -5},
        {"+7", 7},
        {"007", 7},
        {"-0", 0},
        {" +98", 98},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"00000000000000000042", 42},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(StrToInt(text), value) << '"' << text << '"';
}

TEST(IntConversion, AnythingElseIsTheConversionError) {
    // Blanks may lead but not follow, and a tab is no blank here. 2147483648 and -2147483649 are
    // one past either end of int32_t.
    for (const char* text : {"", " ", "-", "+", "5 ", " 5 ", "1a", "a1", "1.5", "--5", "+-5", "2147483648",
                             "-2147483649", "99999999999999999999", "$10", "0x10", "\t5", "1e3", "\xB2"}) {
        EXPECT_EQ(MessageOf<EConvertError>([&] { StrToInt(text); }),
                  std::string("'").append(text).append(Cp("' ist kein gültiger Integerwert")))
            << '"' << text << '"';
    }
    EXPECT_EQ(Cp("' ist kein gültiger Integerwert").find('\xFC'), 12u);  // one cp1252 byte for the umlaut
}

TEST(Clock, TestsCanFixTheTimeForAScope) {
    const double fixed = EncodeDate(1998, 3, 5) + EncodeTime(14, 30, 5, 0);
    {
        // Overrides nest: leaving the inner scope brings back the outer value, leaving the outer
        // one the system clock.
        ScopedClockOverride clock(fixed);
        EXPECT_EQ(Now(), fixed);
        EXPECT_EQ(CurrentDate(), 35859.0);
        {
            ScopedClockOverride inner(1.5);
            EXPECT_EQ(Now(), 1.5);
        }
        EXPECT_EQ(Now(), fixed);
    }
    // Back on the system clock: today, within a day of what the C library says (day 25569
    // of the encoding is 1 January 1970).
    const double system = Now();
    const double days = 25569.0 + std::floor(static_cast<double>(std::time(nullptr)) / 86400.0);
    // A day of room on either side covers any time zone offset and a midnight that passes between
    // the two calls.
    EXPECT_GE(system, days - 1);
    EXPECT_LT(system, days + 2);
    EXPECT_EQ(CurrentDate(), std::trunc(Now()));
}
