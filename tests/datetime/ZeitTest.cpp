/*
 * Checks a time of day held in three 8-bit fields, and a value that pairs a date with such a time.
 * The small helpers narrow plain ints into these objects and turn times back into unpadded text,
 * so that both sides of a comparison and its failure message go through one format. The cases run
 * from parsing, carrying and comparing to day-fraction numbers and byte records, with the clock
 * overridden where the current time is read. Wrong input has two outcomes that the tests keep
 * apart: a false result for times that do not exist, and an exception for unreadable numbers,
 * unsuitable classes and broken records.
 */
#include <cmath>

#include "DateTimeTestSupport.h"
#include "datetime/Zeit.h"
#include "datetime/Zeitraum.h"
#include "persist/Text.h"
#include "platform/Clock.h"
#include "platform/Exception.h"

namespace {
// Holds ints so that the tables need no casts. T narrows them to int8_t, so only -128 to 127
// arrive unchanged.
struct TimeCase {
    int h, m, s;
};
// Builds impossible times too, such as -1:0:0, which the tests of TimeExists and the encoding
// errors rely on.
TZeit T(int h, int m, int s) { return TZeit(static_cast<int8_t>(h), static_cast<int8_t>(m), static_cast<int8_t>(s)); }
TZeit T(const TimeCase& c) { return T(c.h, c.m, c.s); }
// Reads the raw fields instead of calling Time2Text, so a fault in the text code cannot hide here.
// std::to_string widens each field to int and prints digits: 7, 5, 9 gives "7:5:9".
std::string Fields(const TZeit& t) {
    return std::to_string(t.Stunde) + ":" + std::to_string(t.Minute) + ":" + std::to_string(t.Sekunde);
}
// Sends an expected row through the same narrowing and format as the actual value.
std::string F(const TimeCase& c) { return Fields(T(c)); }

// Fills the two parts that a new object already owns. Nothing is validated on the way, so
// 31.2.1998 25:00:00 can be built for the error cases.
std::unique_ptr<TDatumUndZeit> DZ(int tag, int monat, int jahr, int h, int m, int s) {
    auto value = std::make_unique<TDatumUndZeit>();
    value->Datum->SetDate(static_cast<int8_t>(tag), static_cast<int8_t>(monat), static_cast<int16_t>(jahr));
    value->Zeit->SetTime(static_cast<int8_t>(h), static_cast<int8_t>(m), static_cast<int8_t>(s));
    return value;
}
}  // namespace

TEST(Zeit, Text2TimeParsesAndRejectsTimesThatDoNotExist) {
    const std::tuple<const char*, bool, TimeCase> cases[] = {
        {"14:30", true, {14, 30, 0}},
        {"7:5:9", true, {7, 5, 9}},
        {"8", true, {8, 0, 0}},
        {"23:59:59", true, {23, 59, 59}},
        {"0:0:0", true, {0, 0, 0}},
        {" 7: 05", true, {7, 5, 0}},
        {"23:60", false, {0, 0, 0}},
        {"24:00", false, {0, 0, 0}},
        {"-1:00", false, {0, 0, 0}},
        {"12:30:60", false, {0, 0, 0}},
        // Beyond the 8-bit fields: no wrap into a valid time (256 is not midnight).
        {"256:00", false, {0, 0, 0}},
        {"12:316", false, {0, 0, 0}},
    };
    for (const auto& [text, ok, expected] : cases) {
        // The start value 1:2:3 shows what parsing overwrites: "8" gives 8:0:0 and not 8:2:3, and
        // a rejected time leaves 0:0:0 instead of the old value.
        TZeit time = T(1, 2, 3);
        EXPECT_EQ(time.Text2Time(text), ok) << text;
        EXPECT_EQ(Fields(time), F(expected)) << text;
    }
}

// The second column is the piece quoted by the message. A colon at the start of the remaining text
// does not split it: "12::30" takes 12 as the hour and then fails on ":30" as a whole. After a
// trailing colon the piece is empty.
TEST(Zeit, Text2TimeRejectsAPieceThatIsNoNumberAndKeepsTheTime) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},       {"12:", ""},        {"12:30:", ""},  {"ab", "ab"},
        {":30", ":30"}, {"12.30", "12.30"}, {"12:3a", "3a"}, {"12::30", ":30"},
    };
    for (const auto& [text, piece] : cases) {
        TZeit time = T(1, 2, 3);
        // The init-capture gives the lambda a variable of its own, because a structured binding
        // cannot be captured directly before C++20.
        EXPECT_EQ(MessageOf<EConvertError>([&, text = text] { time.Text2Time(text); }), IntegerError(piece)) << text;
        EXPECT_EQ(Fields(time), "1:2:3") << text;
    }
}

TEST(Zeit, TextsZeroAndExistence) {
    EXPECT_EQ(T(7, 5, 9).Time2Text(false), "07:05");
    EXPECT_EQ(T(7, 5, 9).Time2Text(true), "07:05:09");
    EXPECT_EQ(T(23, 59, 10).Time2Text(true), "23:59:10");
    // The zero time and midnight are the same value, so a TZeit alone cannot express "no time".
    EXPECT_TRUE(TZeit().IsZeroTime());
    EXPECT_TRUE(TZeit().TimeExists());  // midnight
    EXPECT_FALSE(T(0, 0, 1).IsZeroTime());
    EXPECT_FALSE(T(-1, 0, 0).TimeExists());
    EXPECT_FALSE(T(0, 60, 0).TimeExists());
    TZeit time = T(5, 6, 7);
    time.SetToZeroTime();
    EXPECT_TRUE(time.IsZeroTime());
}

TEST(Zeit, AddingCarriesAndWrapsAroundMidnight) {
    enum Unit { S, M, H };
    // The counts include both ends of int8_t. 0:0:50 plus 100 seconds makes 150, already more than
    // a signed byte holds, and must carry to 0:2:30. From midnight, -128 hours is -128 + 6 * 24 =
    // 16 o'clock, so the wrap has to cover several days.
    const std::tuple<TimeCase, Unit, int, TimeCase> cases[] = {
        {{23, 59, 45}, S, 30, {0, 0, 15}}, {{0, 0, 10}, M, -1, {23, 59, 10}},   {{22, 0, 0}, H, 5, {3, 0, 0}},
        {{0, 0, 50}, S, 100, {0, 2, 30}},  {{0, 2, 30}, S, -100, {0, 0, 50}},   {{0, 0, 0}, S, -1, {23, 59, 59}},
        {{12, 0, 0}, S, 127, {12, 2, 7}},  {{12, 0, 0}, S, -128, {11, 57, 52}}, {{0, 0, 0}, H, -128, {16, 0, 0}},
        {{23, 59, 0}, M, 127, {2, 6, 0}},  {{10, 10, 10}, H, 0, {10, 10, 10}},
    };
    for (const auto& [from, unit, n, to] : cases) {
        TZeit time = T(from);
        const auto count = static_cast<int8_t>(n);
        if (unit == S) time.AddSecond(count);
        if (unit == M) time.AddMinute(count);
        if (unit == H) time.AddHour(count);
        EXPECT_EQ(Fields(time), F(to)) << F(from) << " + " << n;
    }
}

// The second argument selects the unit: 0 hours, 1 minutes, 2 seconds; the other values tried, 3
// and -1, give 0. From 13:45 to 14:30 is 45 minutes or 2700 seconds, and the hour result is 1, not
// a truncated 0.
TEST(Zeit, DifferencesAndCompare) {
    EXPECT_EQ(T(14, 30, 0).Difference(T(13, 45, 0), 0), 1);
    EXPECT_EQ(T(14, 30, 0).Difference(T(13, 45, 0), 1), 45);
    EXPECT_EQ(T(14, 30, 0).Difference(T(13, 45, 0), 2), 2700);
    // The sign follows the order: an argument later than the object gives a negative result.
    EXPECT_EQ(T(14, 30, 0).Difference(T(15, 0, 0), 1), -30);
    EXPECT_EQ(T(14, 30, 0).Difference(T(13, 45, 0), 3), 0);
    EXPECT_EQ(T(14, 30, 0).Difference(T(13, 45, 0), -1), 0);
    // There is no shortcut over midnight: the result is the full -(24 * 3600 - 1), which also
    // needs more than 16 bits.
    EXPECT_EQ(T(0, 0, 0).Difference(T(23, 59, 59), 2), -86399);
    EXPECT_EQ(T(14, 30, 5).Compare(T(14, 30, 5)), 0);
    EXPECT_EQ(T(14, 30, 5).Compare(T(14, 30, 6)), -1);
    EXPECT_EQ(T(14, 31, 0).Compare(T(14, 30, 59)), 1);
    // The larger minute and second must not outweigh the smaller hour.
    EXPECT_EQ(T(13, 59, 59).Compare(T(14, 0, 0)), -1);
    TDatum date;
    // A date is accepted by the compiler here, so the class check happens at run time and ends in
    // an exception.
    EXPECT_THROW(T(1, 2, 3).Compare(date), EInvalidCast);
}

// A time is a fraction of a day: 12 of 24 hours is 0.5. The first three values are exact in
// binary, which permits comparing with ==.
TEST(Zeit, PlatformTimeFractions) {
    EXPECT_EQ(T(12, 0, 0).GetTDateTime(), 0.5);
    EXPECT_EQ(T(6, 0, 0).GetTDateTime(), 0.25);
    EXPECT_EQ(TZeit().GetTDateTime(), 0.0);
    for (const TimeCase c : {TimeCase{24, 0, 0}, {0, 60, 0}, {0, 0, 60}, {-1, 0, 0}})
        EXPECT_EQ(MessageOf<EConvertError>([&] { T(c).GetTDateTime(); }), Cp("Ungültiges Argument für Zeitkodierung"))
            << F(c);
    // The whole days are ignored when decoding, and so is the sign: -1.25 leaves 0.25, which is
    // 6:00. 0.9999999 of a day is about 86399.99 seconds and must stay 23:59:59 instead of
    // rounding up to midnight. The last row adds a day number, which costs the fraction some low
    // bits, and still has to yield second 5.
    const std::pair<double, TimeCase> decoded[] = {
        {0.5, {12, 0, 0}},
        {35859.75, {18, 0, 0}},
        {-1.25, {6, 0, 0}},
        {0.9999999, {23, 59, 59}},
        {T(14, 30, 5).GetTDateTime() + 35859, {14, 30, 5}},
    };
    for (const auto& [number, expected] : decoded) {
        TZeit time;
        time.SetTDateTime(number);
        EXPECT_EQ(Fields(time), F(expected)) << number;
    }
    // 600 ms is more than half a second, so rounding would show up as second 6.
    ScopedClockOverride clock(EncodeDate(1998, 3, 5) + EncodeTime(14, 30, 5, 600));
    TZeit now;
    now.GetCurrTime();
    EXPECT_EQ(Fields(now), "14:30:5");  // milliseconds are dropped
}

TEST(Zeit, RecordIsThreeBytesAndRoundTrips) {
    EXPECT_EQ(StoredBytes(T(14, 30, 5)), (std::vector<uint8_t>{14, 30, 5}));
    // The written object puts four bytes before the stored fields; 105 marks a time here and again
    // inside the combined record below.
    EXPECT_EQ(WrittenObject(T(14, 30, 5)), (std::vector<uint8_t>{105, 0, 0, 0, 14, 30, 5}));
    // T(-1, 127, -128) is no real time, yet it must survive: reading restores the signed bytes
    // without checking them.
    for (const TZeit& value : {T(14, 30, 5), TZeit(), T(-1, 127, -128)}) {
        TObjectStream reader = ReaderOf(WrittenObject(value));
        EXPECT_EQ(reader.ReadObjectAs<TZeit>()->Compare(value), 0) << Fields(value);
    }
    TZeit target;
    T(1, 2, 3).CopyTo(target);
    EXPECT_EQ(Fields(target), "1:2:3");
    TDatum date;
    EXPECT_THROW(T(1, 2, 3).CopyTo(date), EInvalidCast);
}

TEST(DatumUndZeit, TextsAndTheZeroValue) {
    const auto value = DZ(5, 3, 1998, 14, 30, 5);
    EXPECT_EQ(value->ConvertToText(), "05.03.1998 14:30:05");
    EXPECT_EQ(value->MakeReadable(), "05.03.1998 um 14:30 Uhr");
    EXPECT_FALSE(value->IsZeroValue());
    const auto midnight = DZ(5, 3, 1998, 0, 0, 0);
    // A value counts as zero only when both parts are zero. Midnight on a real date is not, and
    // neither is 8:00 without a date.
    EXPECT_FALSE(midnight->IsZeroValue());
    EXPECT_EQ(midnight->ConvertToText(), "05.03.1998 00:00:00");
    const TDatumUndZeit none;
    EXPECT_TRUE(none.IsZeroValue());
    EXPECT_EQ(none.ConvertToText(), "---");
    // MakeReadable has no special text for the zero value, unlike ConvertToText, and prints the
    // year without padding.
    EXPECT_EQ(none.MakeReadable(), "00.00.0 um 00:00 Uhr");
    const auto timeOnly = DZ(0, 0, 0, 8, 0, 0);
    EXPECT_FALSE(timeOnly->IsZeroValue());
    value->SetToZeroValue();
    EXPECT_TRUE(value->IsZeroValue());
}

TEST(DatumUndZeit, SortKeysByMode) {
    const auto value = DZ(5, 3, 1998, 14, 30, 5);
    // Mode 1 puts the time before the date, mode 2 the date before the time. Mode 0 is the
    // time-first key with each field taken from an upper limit, so that ascending text order runs
    // backwards: 24-14, 60-30, 60-5, 3000-1998, 13-3, 32-5 gives 10 30 55 1002 10 27. Of the modes
    // outside 0 to 2, -7 acts like 1 and 9 like 2.
    const std::pair<int32_t, const char*> cases[] = {
        {1, "14300519980305"},  {0, "10305510021027"}, {2, "19980305143005"},
        {-7, "14300519980305"}, {9, "19980305143005"},
    };
    for (const auto& [mode, key] : cases) EXPECT_EQ(value->MakeForSort(mode), key) << mode;
    // The smallest fields give the largest parts: 24 60 60, then 1000 12 31. They keep their
    // width, so the keys still compare as text.
    EXPECT_EQ(DZ(1, 1, 2000, 0, 0, 0)->MakeForSort(0), "24606010001231");
}

TEST(DatumUndZeit, CompareByDateThenTime) {
    const auto a = DZ(5, 3, 1998, 14, 30, 5);
    EXPECT_EQ(a->Compare(*DZ(5, 3, 1998, 14, 30, 5)), 0);
    EXPECT_EQ(a->Compare(*DZ(5, 3, 1998, 14, 30, 6)), -1);
    // The date decides first: 23:00 on the day before is still earlier.
    EXPECT_EQ(a->Compare(*DZ(4, 3, 1998, 23, 0, 0)), 1);
    EXPECT_EQ(a->Compare(*DZ(6, 3, 1998, 0, 0, 0)), -1);
    {
        // While this scope lives, dates compare without their year, so 1 March 1990 comes before 2
        // March 1980. The inner block ends it before the next check.
        DateOrderScope anniversaries({0, 1, 2}, {1, 2, 0}, true);
        EXPECT_EQ(DZ(1, 3, 1990, 0, 0, 0)->Compare(*DZ(2, 3, 1980, 0, 0, 0)), -1);
    }
    EXPECT_THROW(a->Compare(TZeit()), EInvalidCast);
}

TEST(DatumUndZeit, PlatformNumbersRoundTripAlsoBefore1900) {
    const auto value = DZ(5, 3, 1998, 12, 0, 0);
    // Day 35859 is 5.3.1998, counted from 30.12.1899 as day 0, and noon adds a half.
    EXPECT_EQ(value->GetTDateTime(), 35859.5);
    // Before day 0 the fraction still counts as a magnitude. 29.12.1899 6:00 is therefore -1.25;
    // adding 0.25 to -1 would give -0.75, which decodes as 18:00. The row for 30.12.1899 sits on
    // day 0 itself, a real date whose number is zero.
    const std::array<std::array<int, 6>, 4> cases = {
        {{5, 3, 1998, 14, 30, 5}, {30, 12, 1899, 6, 0, 0}, {5, 3, 1850, 14, 30, 5}, {1, 1, 1800, 23, 59, 59}}};
    for (const auto& c : cases) {
        const auto original = DZ(c[0], c[1], c[2], c[3], c[4], c[5]);
        TDatumUndZeit back;
        back.SetTDateTime(original->GetTDateTime());
        EXPECT_EQ(back.Compare(*original), 0) << original->ConvertToText() << " came back as " << back.ConvertToText();
    }
    // The date's error comes first, also for the zero value.
    EXPECT_EQ(MessageOf<EConvertError>([] { TDatumUndZeit().GetTDateTime(); }),
              Cp("Ungültiges Argument für Datumskodierung"));
    // Both parts are impossible here, and the date's message must win; the next check has a valid
    // date and so reaches the time's message.
    EXPECT_EQ(MessageOf<EConvertError>([] { DZ(31, 2, 1998, 25, 0, 0)->GetTDateTime(); }),
              Cp("Ungültiges Argument für Datumskodierung"));
    EXPECT_EQ(MessageOf<EConvertError>([] { DZ(1, 2, 1998, 25, 0, 0)->GetTDateTime(); }),
              Cp("Ungültiges Argument für Zeitkodierung"));
    ScopedClockOverride clock(EncodeDate(1998, 3, 5) + EncodeTime(14, 30, 5, 0));
    TDatumUndZeit now;
    now.GetCurrValues();
    EXPECT_EQ(now.ConvertToText(), "05.03.1998 14:30:05");
}

TEST(DatumUndZeit, RecordIsFifteenBytesAndRoundTrips) {
    const auto value = DZ(5, 3, 1998, 14, 30, 5);
    // Each part carries its own four-byte prefix: 4 + 4 for the date and 4 + 3 for the time. The
    // year is stored low byte first, 0x07CE being 1998.
    EXPECT_EQ(StoredBytes(*value), (std::vector<uint8_t>{102, 0, 0, 0, 5, 3, 0xCE, 0x07, 105, 0, 0, 0, 14, 30, 5}));
    TObjectStream reader = ReaderOf(WrittenObject(*value));
    const auto back = reader.ReadObjectAs<TDatumUndZeit>();
    EXPECT_EQ(back->Compare(*value), 0);
    EXPECT_EQ(reader.Remaining(), 0u);
}

// Copying writes into the parts the target already has, so pointers to them taken earlier stay
// valid.
TEST(DatumUndZeit, CopyKeepsTheTargetsOwnParts) {
    TDatumUndZeit target;
    const TDatum* date = target.Datum.get();
    const TZeit* time = target.Zeit.get();
    DZ(5, 3, 1998, 14, 30, 5)->CopyTo(target);
    EXPECT_EQ(target.Datum.get(), date);
    EXPECT_EQ(target.Zeit.get(), time);
    EXPECT_EQ(target.ConvertToText(), "05.03.1998 14:30:05");
    auto copy = target.CreateCopy();
    // The cast to a reference throws if the copy is of another class, so the test also covers the
    // copy's type.
    EXPECT_EQ(dynamic_cast<TDatumUndZeit&>(*copy).Compare(target), 0);
    TZeit other;
    EXPECT_THROW(target.CopyTo(other), EInvalidCast);
}

// Records whose parts are of the wrong classes: each must fail with the invalid-conversion
// error, free what it read (the sanitizer build checks) and leave the object as it was.
TEST(DateTimeRecords, PartsOfTheWrongClassAreRejected) {
    // Writes the parts one after another, each with its class prefix, but with no prefix for the
    // whole. That is the layout Load expects.
    auto record = [](std::initializer_list<const TStreamableObject*> parts) {
        TObjectStream stream(0);
        for (const auto* part : parts) stream.WriteObject(*part);
        return stream.Bytes();
    };
    const TDatum date(5, 3, 1998);
    const TZeit time(14, 30, 5);
    const TText text("x");
    for (const auto& bytes :
         {record({&time, &time}), record({&date, &date}), record({&date, &text}), record({&text, &time})}) {
        TDatumUndZeit value;
        // A date that is neither the default nor the one in the records reveals a partial load:
        // where the first part is a valid date and the second fails, 01.01.2000 must still stand.
        value.Datum->SetDate(1, 1, 2000);
        TObjectStream reader = ReaderOf(bytes);
        EXPECT_THROW(value.Load(reader), EInvalidCast);
        EXPECT_EQ(value.ConvertToText(), "01.01.2000 00:00:00");
    }
    for (const auto& bytes : {record({&time, &date}), record({&date, &time}), record({&date, &text})}) {
        TZeitraum period;
        TObjectStream reader = ReaderOf(bytes);
        EXPECT_THROW(period.Load(reader), EInvalidCast);
        // The untouched default range shows that a valid first date was not taken over either.
        EXPECT_EQ(period.MakeText(), "01.01.1900-31.12.2099");
    }
    // A record cut short is the read error, with nothing kept of it.
    std::vector<uint8_t> cut = record({&date, &time});
    // Only the byte for the seconds is missing, so the failure comes after the complete date has
    // been read.
    cut.resize(cut.size() - 1);
    TDatumUndZeit value;
    TObjectStream reader = ReaderOf(cut);
    EXPECT_THROW(value.Load(reader), EReadError);
    EXPECT_TRUE(value.IsZeroValue());
}
