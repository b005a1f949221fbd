/*
 * Covers what a single TDatum knows and how it is converted: whether it exists, its German texts
 * and words, sort keys, comparison, platform day numbers and the stored record. Most tests build a
 * date from plain ints and compare the result with a table. Dates that do not exist are included
 * on purpose, since the class stores them and each conversion treats them in its own way.
 * Comparison depends on the global order settings, which DateOrderScope changes for a block. The
 * last test takes each day of the accepted range through its text and back.
 */
#include <cmath>
#include <limits>

#include "DateTimeTestSupport.h"
#include "datetime/Zeit.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace {
struct DateCase {
    int tag, monat, jahr;
};
TDatum D(int tag, int monat, int jahr) {
    return TDatum(static_cast<int8_t>(tag), static_cast<int8_t>(monat), static_cast<int16_t>(jahr));
}
}  // namespace

TEST(Datum, ExistsOnlyInTheCalendarFrom1800To2099) {
    const std::pair<DateCase, bool> cases[] = {
        {{29, 2, 2000}, true},  {{29, 2, 1996}, true},   {{29, 2, 1900}, false}, {{29, 2, 1800}, false},
        {{28, 2, 1900}, true},  {{31, 4, 1998}, false},  {{30, 4, 1998}, true},  {{1, 1, 1800}, true},
        {{31, 12, 2099}, true}, {{31, 12, 1799}, false}, {{1, 1, 2100}, false},  {{0, 0, 0}, false},
        {{0, 3, 1998}, false},  {{1, 0, 1998}, false},   {{1, 13, 1998}, false}, {{-1, 3, 1998}, false},
        {{32, 1, 1998}, false}, {{31, 12, 1999}, true},
    };
    // 1800 and 1900 are divisible by 100 but not by 400, so they have no 29 February. 2000 has
    // one.
    for (const auto& [c, exists] : cases)
        EXPECT_EQ(D(c.tag, c.monat, c.jahr).DateExists(), exists) << Fields(D(c.tag, c.monat, c.jahr));
}

TEST(Datum, ZeroDateComponentsAndEquality) {
    TDatum date;
    EXPECT_TRUE(date.IsZeroDate());
    date.SetDate(5, 3, 1998);
    EXPECT_FALSE(date.IsZeroDate());
    // Index 0 is the year, 1 the month and 2 the day, the numbering the sorting orders use. Other
    // indexes give -1.
    EXPECT_EQ(date.GetComponent(0), 1998);
    EXPECT_EQ(date.GetComponent(1), 3);
    EXPECT_EQ(date.GetComponent(2), 5);
    EXPECT_EQ(date.GetComponent(3), -1);
    EXPECT_EQ(date.GetComponent(-1), -1);
    EXPECT_TRUE(date.EqualTo(D(5, 3, 1998)));
    EXPECT_FALSE(date.EqualTo(D(5, 3, 1999)));
    date.SetDate(31, 2, 1998);  // stored without a check
    EXPECT_EQ(Fields(date), "31.2.1998");
    date.SetToZeroDate();
    EXPECT_TRUE(date.IsZeroDate());
}

// Point, minus, slash and comma all separate. From 31 to 999 the year gets 1900 added, so 31 is
// 1931 and 999 is 2899, while 30 stays as it is. An empty year or 00 means the current year.
// Without a second separator, or with an empty day or month, the result is the zero date. A
// leading minus is such a separator, which leaves the day of "-5.3.98" empty.
TEST(Datum, Text2DateForms) {
    // clang-format off
    const std::pair<const char*, DateCase> cases[] = {
        {"5.3.98", {5, 3, 1998}},       {"5-3-98", {5, 3, 1998}},     {"5/3/98", {5, 3, 1998}},
        {"5,3,98", {5, 3, 1998}},       {"5.3.1998", {5, 3, 1998}},   {"05.03.1998", {5, 3, 1998}},
        {"5.3.30", {5, 3, 30}},         {"5.3.31", {5, 3, 1931}},     {"5.3.150", {5, 3, 2050}},
        {"5.3.999", {5, 3, 2899}},      {"5.3.1000", {5, 3, 1000}},   {"5.3.1899", {5, 3, 1899}},
        {"5.3.1800", {5, 3, 1800}},     {"5.3.1900", {5, 3, 1900}},   {"5.3.", {5, 3, TodayYear}},
        {"5.3.00", {5, 3, TodayYear}}, {"5.3", {0, 0, 0}},           {"", {0, 0, 0}},
        {".5.3.98", {0, 0, 0}},         {"5..98", {0, 0, 0}},         {"31.2.1998", {31, 2, 1998}},
        {" 5. 3. 98", {5, 3, 1998}},    {"-5.3.98", {0, 0, 0}},       {"+5.+3.+98", {5, 3, 1998}},
        // Numbers beyond the fields keep to the fields' limits and never become a real date.
        {"261.3.98", {127, 3, 1998}},   {"5.259.98", {5, 127, 1998}}, {"5.3.67534", {5, 3, 32767}},
        {"-300.3.98", {0, 0, 0}},
    };
    // clang-format on
    for (const auto& [text, expected] : cases) {
        // Starts from another date to show that the zero date is really written and the old value
        // does not just remain.
        TDatum date(9, 9, 1999);
        date.Text2Date(text);
        EXPECT_EQ(Fields(date), Fields(D(expected.tag, expected.monat, expected.jahr))) << '"' << text << '"';
    }
    TDatum big;
    big.Text2Date("261.3.98");
    // Cut to eight bits, 261 would be 5 and the text would pass as 5.3.1998. In the table 259
    // would likewise turn into month 3 and 67534 into 1998.
    EXPECT_FALSE(big.DateExists());
}

TEST(Datum, Text2DateRejectsAPieceThatIsNoNumberAndKeepsTheDate) {
    const std::pair<const char*, const char*> cases[] = {
        {"5 .3.98", "5 "},  {"5.3.1998.", "1998."},           {"x.3.98", "x"}, {"5.x.98", "x"},
        {"5.3.98x", "98x"}, {"5.3.9999999999", "9999999999"}, {"5.3. ", " "},  {"5.3.1998 ", "1998 "},
    };
    // The third piece is all the text after the second separator, so a trailing point or blank
    // belongs to it and spoils the number. A blank year is an error although an empty one means
    // the current year. 9999999999 does not fit 32 bits and is refused, while 67534 is merely
    // limited.
    for (const auto& [text, piece] : cases) {
        TDatum date(9, 9, 1999);
        // The name is captured as a copy of its own because C++17 does not let a lambda capture a
        // structured binding directly.
        EXPECT_EQ(MessageOf<EConvertError>([&, text = text] { date.Text2Date(text); }), IntegerError(piece)) << text;
        EXPECT_EQ(Fields(date), "9.9.1999") << text;
    }
}

TEST(Datum, Date2TextAndMonthNames) {
    EXPECT_EQ(D(5, 3, 1998).Date2Text(), "05.03.1998");
    EXPECT_EQ(D(1, 10, 2005).Date2Text(), "01.10.2005");
    EXPECT_EQ(D(31, 12, 2099).Date2Text(), "31.12.2099");
    // Day and month are padded to two digits, the year is not padded to four.
    EXPECT_EQ(TDatum().Date2Text(), "00.00.0");
    const char* const names[12] = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                   "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(D(1, m, 2000).GetMonthName(), Cp(names[m - 1])) << m;
    // Names the byte itself, so the check does not rest on Cp.
    EXPECT_EQ(D(1, 1, 2000).GetMonthName(), "J\xE4nner");
    // April is a valid month, but the name needs a date that exists as a whole.
    EXPECT_EQ(D(31, 4, 2000).GetMonthName(), "");
    EXPECT_EQ(D(1, 13, 2000).GetMonthName(), "");
    EXPECT_EQ(TDatum().GetMonthName(), "");
}

TEST(Datum, ConvertToTextInGermanWords) {
    const std::pair<DateCase, const char*> cases[] = {
        {{1, 1, 2001}, "ersten Jänner zweitausendeins"},
        {{8, 3, 1998}, "achten März eintausendneunhundertachtundneunzig"},
        {{7, 5, 2000}, "siebenten Mai zweitausend"},
        {{21, 6, 1999}, "einundzwanzigsten Juni eintausendneunhundertneunundneunzig"},
        {{0, 0, 0}, "Nullten  Null"},
    };
    // The zero date keeps both blanks around its empty month name, hence the two in a row.
    for (const auto& [c, words] : cases) EXPECT_EQ(D(c.tag, c.monat, c.jahr).ConvertToText(), Cp(words));
    // Every day of a month as its ordinal.
    // clang-format off
    const char* const ordinals[31] = {
        "ersten",           "zweiten",          "dritten",          "vierten",           "fünften",
        "sechsten",         "siebenten",        "achten",           "neunten",           "zehnten",
        "elften",           "zwölften",         "dreizehnten",      "vierzehnten",       "fünfzehnten",
        "sechzehnten",      "siebzehnten",      "achtzehnten",      "neunzehnten",       "zwanzigsten",
        "einundzwanzigsten", "zweiundzwanzigsten", "dreiundzwanzigsten", "vierundzwanzigsten", "fünfundzwanzigsten",
        "sechsundzwanzigsten", "siebenundzwanzigsten", "achtundzwanzigsten", "neunundzwanzigsten", "dreißigsten",
        "einunddreißigsten"};
    // clang-format on
    for (int day = 1; day <= 31; ++day)
        EXPECT_EQ(D(day, 1, 2000).ConvertToText(), Cp(ordinals[day - 1]) + Cp(" Jänner zweitausend")) << day;
}

// A non-zero argument gives year, month and day in ascending form. With 0 each part is subtracted
// so that later dates get smaller numbers: 3000 minus the year, 13 minus the month, 32 minus the
// day. 5.3.1998 becomes 1002, 10 and 27, and the zero date shows the three constants themselves.
TEST(Datum, SortKeys) {
    const std::tuple<DateCase, int32_t, const char*> cases[] = {
        {{5, 3, 1998}, 1, "19980305"}, {{5, 3, 1998}, 0, "10021027"}, {{5, 3, 1998}, -1, "19980305"},
        {{0, 0, 0}, 1, "000000"},      {{0, 0, 0}, 0, "30001332"},    {{31, 12, 2099}, 0, "9010101"},
        {{1, 1, 2000}, 0, "10001231"}, {{1, 1, 2001}, 0, "9991231"},  {{25, 12, 2001}, 1, "20011225"},
    };
    for (const auto& [c, ascending, key] : cases)
        EXPECT_EQ(D(c.tag, c.monat, c.jahr).MakeForSort(ascending), key) << Fields(D(c.tag, c.monat, c.jahr));
}

TEST(Datum, CompareInTheActiveOrder) {
    EXPECT_EQ(D(5, 3, 1998).Compare(D(5, 3, 1998)), 0);
    EXPECT_EQ(D(5, 3, 1998).Compare(D(6, 3, 1998)), -1);
    EXPECT_EQ(D(5, 3, 1998).Compare(D(4, 3, 1998)), 1);
    // In the start order the year decides first, then the month, then the day.
    EXPECT_EQ(D(31, 12, 1997).Compare(D(1, 1, 1998)), -1);
    EXPECT_TRUE(D(1, 3, 1998).Before(D(1, 4, 1998)));
    EXPECT_TRUE(D(1, 4, 1998).After(D(1, 3, 1998)));
    EXPECT_FALSE(D(1, 4, 1998).After(D(1, 4, 1998)));
    EXPECT_FALSE(D(1, 4, 1998).Before(D(1, 4, 1998)));
    // Field values compare as signed numbers: a day byte of 255 is -1.
    EXPECT_TRUE(D(-1, 3, 1998).Before(D(1, 3, 1998)));
    {
        DateOrderScope anniversaries({0, 1, 2}, {1, 2, 0}, true);
        // The second order is now month, day, year. The months are equal and day 1 comes before
        // day 2, so the later year no longer matters.
        EXPECT_TRUE(D(1, 3, 1990).Before(D(2, 3, 1980)));
        EXPECT_EQ(D(2, 3, 1980).Compare(D(1, 3, 1990)), 1);
    }
    {
        // The switch chooses the first order.
        DateOrderScope first({1, 2, 0}, {0, 1, 2}, false);
        EXPECT_TRUE(D(1, 3, 1990).Before(D(2, 3, 1980)));
    }
    {
        // Indexes outside 0 to 2 compare equal on both sides.
        DateOrderScope broken({0, 1, 2}, {5, 5, 5}, true);
        EXPECT_FALSE(D(1, 3, 1990).Before(D(2, 3, 1980)));
        EXPECT_FALSE(D(2, 3, 1980).Before(D(1, 3, 1990)));
        // The dates differ, so the answer is not 0, and Before is false, which leaves 1.
        EXPECT_EQ(D(1, 3, 1990).Compare(D(2, 3, 1980)), 1);
    }
    // The scopes have restored the start order, so the year decides again.
    EXPECT_TRUE(D(1, 3, 1990).After(D(2, 3, 1980)));
}

TEST(Datum, PastAndFutureAgainstTodayAtStartUp) {
    EXPECT_TRUE(D(9, 7, 2024).LiesInPast());
    // Today itself belongs to neither the past nor the future.
    EXPECT_FALSE(D(10, 7, 2024).LiesInPast());
    EXPECT_FALSE(D(10, 7, 2024).LiesInFuture());
    EXPECT_TRUE(D(11, 7, 2024).LiesInFuture());
    // Today is not refreshed when the clock moves on.
    ScopedClockOverride later(EncodeDate(2030, 1, 1));
    EXPECT_TRUE(D(11, 7, 2024).LiesInFuture());
}

// Day 0 is 30.12.1899, so each number is the count of Seit1900 plus 366: for 5.3.1998 that is
// 35493 + 366 = 35859.
TEST(Datum, PlatformDateTimeNumbers) {
    const std::pair<DateCase, double> cases[] = {
        {{30, 12, 1899}, 0},   {{31, 12, 1899}, 1},    {{1, 1, 1900}, 2},
        {{5, 3, 1998}, 35859}, {{1, 1, 1800}, -36522}, {{31, 12, 2099}, 73050},
    };
    for (const auto& [c, number] : cases) {
        EXPECT_EQ(D(c.tag, c.monat, c.jahr).GetTDateTime(), number) << Fields(D(c.tag, c.monat, c.jahr));
        TDatum back(9, 9, 9);
        // In a negative number the fraction still counts away from zero, so -36522.75 is a time on
        // 1.1.1800. The fraction therefore takes the sign of the day.
        back.SetTDateTime(number + (number < 0 ? -0.75 : 0.75));  // the time of day is ignored
        EXPECT_EQ(Fields(back), Fields(D(c.tag, c.monat, c.jahr)));
    }
    // Outside the library's range the calendar still has the day.
    EXPECT_EQ(D(1, 1, 1700).GetTDateTime(), -73046);
    // What counts here is a real day in a positive year, not the range of DateExists: 1.1.1700
    // above has a number, while 29.2.1900 and the year -5 throw.
    for (const DateCase c : {DateCase{0, 0, 0}, {29, 2, 1900}, {31, 4, 1998}, {1, 13, 1998}, {1, 1, -5}})
        EXPECT_EQ(MessageOf<EConvertError>([&] { D(c.tag, c.monat, c.jahr).GetTDateTime(); }),
                  Cp("Ungültiges Argument für Datumskodierung"));
    TDatum none(5, 3, 1998);
    // Numbers that stand for no day give the zero date instead of an exception.
    none.SetTDateTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(none.IsZeroDate());
    none.SetTDateTime(1e300);
    EXPECT_TRUE(none.IsZeroDate());
}

TEST(Datum, CurrentDateComesFromTheClock) {
    // The fraction puts the clock shortly before midnight. Rounding would give the next day.
    ScopedClockOverride clock(EncodeDate(1998, 3, 5) + 0.99);
    TDatum date;
    date.GetCurrDate();
    EXPECT_EQ(Fields(date), "5.3.1998");
}

TEST(Datum, RecordIsFourBytesAndRoundTrips) {
    const TDatum date(5, 3, 1998);
    // Day and month take one byte each, then the year follows with its low byte first: 0x07CE is
    // 1998.
    EXPECT_EQ(StoredBytes(date), (std::vector<uint8_t>{5, 3, 0xCE, 0x07}));
    EXPECT_EQ(WrittenObject(date), (std::vector<uint8_t>{102, 0, 0, 0, 5, 3, 0xCE, 0x07}));
    // The extremes of each field must survive as well, because a stored date need not exist.
    // Nothing may be left over in the stream.
    for (const TDatum& value : {TDatum(5, 3, 1998), TDatum(), TDatum(-1, -128, -32768), TDatum(127, 127, 32767)}) {
        TObjectStream reader = ReaderOf(WrittenObject(value));
        auto back = reader.ReadObjectAs<TDatum>();
        EXPECT_TRUE(back->EqualTo(value)) << Fields(value);
        EXPECT_EQ(reader.Remaining(), 0u);
    }
    // Byte 255 is read as a signed day.
    TObjectStream reader = ReaderOf({255, 12, 0xCE, 0x07});
    TDatum loaded;
    loaded.Load(reader);
    EXPECT_EQ(Fields(loaded), "-1.12.1998");
}

TEST(Datum, ShortRecordIsAReadErrorAndKeepsTheDate) {
    // The record breaks off inside the year. Day and month were readable, but the date must not
    // change in part.
    TObjectStream reader = ReaderOf({5, 3, 0xCE});
    TDatum date(9, 9, 1999);
    EXPECT_THROW(date.Load(reader), EReadError);
    EXPECT_EQ(Fields(date), "9.9.1999");
}

TEST(Datum, CopyAndCompareNeedADate) {
    TDatum target;
    TDatum(5, 3, 1998).CopyTo(target);
    EXPECT_EQ(Fields(target), "5.3.1998");
    auto copy = TDatum(6, 3, 1998).CreateCopy();
    EXPECT_EQ(Fields(dynamic_cast<TDatum&>(*copy)), "6.3.1998");
    // A TZeit is a different streamable class, so both the copy and the comparison refuse it with
    // a cast error.
    TZeit time;
    EXPECT_EQ(MessageOf<EInvalidCast>([&] { TDatum(5, 3, 1998).CopyTo(time); }), Cp("Ungültige Typumwandlung"));
    EXPECT_THROW(TDatum().Compare(time), EInvalidCast);
}

TEST(DateSortingOrder, RecordIsTwelveBytesAndCopies) {
    TDateSortingOrder order;
    // Three 32-bit indexes, low byte first. A new order starts with 0, 1, 2.
    EXPECT_EQ(StoredBytes(order), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
    order.Order[0] = 1;
    order.Order[1] = 2;
    order.Order[2] = 0;
    TObjectStream reader = ReaderOf(WrittenObject(order));
    auto back = reader.ReadObjectAs<TDateSortingOrder>();
    EXPECT_EQ(std::vector<int32_t>(back->Order, back->Order + 3), (std::vector<int32_t>{1, 2, 0}));
    TDateSortingOrder target;
    order.CopyTo(target);
    EXPECT_EQ(target.Order[0], 1);
    EXPECT_EQ(target.Order[2], 0);
    TDatum date;
    EXPECT_THROW(order.CopyTo(date), EInvalidCast);
}

TEST(Datum, EveryDateOfTheRangeReadsBackFromItsText) {
    TDatum date(1, 1, 1800);
    int32_t days = 0;
    // The loop ends by itself at 1.1.2100, the first day that does not exist for this class. The
    // years have four digits, so reading the text back adds no century.
    for (; date.DateExists(); date.NextDay(), ++days) {
        TDatum back;
        back.Text2Date(date.Date2Text());
        ASSERT_TRUE(back.EqualTo(date)) << date.Date2Text();
    }
    // One more than the difference of 109572 days between the first and the last date, since both
    // ends are counted. It also shows that the loop did not stop early.
    EXPECT_EQ(days, 109573);
    EXPECT_EQ(Fields(date), "1.1.2100");
}
