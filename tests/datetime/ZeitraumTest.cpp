/*
 * Checks a period given by two dates, both of which belong to it: containment, text, zero state,
 * byte record and copying. The helpers build dates from plain ints and copy them into the two ends
 * of a fresh period. Containment depends on the date order active at the time of the call, so one
 * test changes that order for a block and repeats its question afterwards.
 */
#include "DateTimeTestSupport.h"
#include "datetime/Zeit.h"
#include "datetime/Zeitraum.h"
#include "platform/Exception.h"

namespace {
TDatum D(int tag, int monat, int jahr) {
    return TDatum(static_cast<int8_t>(tag), static_cast<int8_t>(monat), static_cast<int16_t>(jahr));
}
// Copies into the ends the period already owns. Their order is not checked, which lets a test
// build a reversed period.
std::unique_ptr<TZeitraum> Period(const TDatum& von, const TDatum& bis) {
    auto period = std::make_unique<TZeitraum>();
    von.CopyTo(*period->Von);
    bis.CopyTo(*period->Bis);
    return period;
}
}  // namespace

TEST(Zeitraum, NewPeriodRunsFrom1900To2099) {
    const TZeitraum period;
    EXPECT_EQ(period.MakeText(), "01.01.1900-31.12.2099");
    for (const auto& [date, inside] : {std::pair{D(1, 1, 1900), true},
                                       {D(5, 3, 1998), true},
                                       {D(31, 12, 2099), true},
                                       {D(31, 12, 1899), false},
                                       {D(1, 1, 2100), false},
                                       {D(1, 1, 1800), false}})
        EXPECT_EQ(period.ContainsDate(date), inside) << Fields(date);
}

TEST(Zeitraum, ContainsBothEndsAndNothingWhenReversed) {
    // With equal ends the period is exactly one day long.
    const auto day = Period(D(5, 3, 1998), D(5, 3, 1998));
    EXPECT_TRUE(day->ContainsDate(D(5, 3, 1998)));
    EXPECT_FALSE(day->ContainsDate(D(4, 3, 1998)));
    EXPECT_FALSE(day->ContainsDate(D(6, 3, 1998)));
    // The ends are not swapped: no date is both on or after 1 April and on or before 1 March.
    const auto reversed = Period(D(1, 4, 1998), D(1, 3, 1998));
    for (const TDatum& date : {D(1, 3, 1998), D(15, 3, 1998), D(1, 4, 1998), D(1, 5, 1998)})
        EXPECT_FALSE(reversed->ContainsDate(date)) << Fields(date);
    const auto march = Period(D(1, 3, 1998), D(31, 3, 1998));
    EXPECT_TRUE(march->ContainsDate(D(31, 3, 1998)));
    EXPECT_FALSE(march->ContainsDate(D(1, 4, 1998)));
    {
        // The active order applies: as anniversaries, March of every year is inside.
        DateOrderScope anniversaries({0, 1, 2}, {1, 2, 0}, true);
        EXPECT_TRUE(march->ContainsDate(D(15, 3, 1850)));
    }
    // The same date as inside the block; once the scope has ended, the year counts again and 1850
    // is outside.
    EXPECT_FALSE(march->ContainsDate(D(15, 3, 1850)));
    EXPECT_THROW(march->ContainsDate(TZeit()), EInvalidCast);
}

TEST(Zeitraum, ZeroValues) {
    TZeitraum period;
    // Zero ends are ordinary bounds and do not mean an open period: the zero date is inside, real
    // dates are not.
    period.SetToZeroValues();
    EXPECT_EQ(period.MakeText(), "00.00.0-00.00.0");
    EXPECT_TRUE(period.ContainsDate(TDatum()));
    EXPECT_FALSE(period.ContainsDate(D(5, 3, 1998)));
    EXPECT_FALSE(period.ContainsDate(D(1, 1, 1800)));
}

TEST(Zeitraum, RecordIsSixteenBytesAndRoundTrips) {
    const auto period = Period(D(5, 3, 1998), D(24, 12, 1998));
    // Two dates of 4 prefix bytes and 4 data bytes each, start before end.
    EXPECT_EQ(StoredBytes(*period),
              (std::vector<uint8_t>{102, 0, 0, 0, 5, 3, 0xCE, 0x07, 102, 0, 0, 0, 24, 12, 0xCE, 0x07}));
    TObjectStream reader = ReaderOf(WrittenObject(*period));
    const auto back = reader.ReadObjectAs<TZeitraum>();
    EXPECT_EQ(back->MakeText(), "05.03.1998-24.12.1998");
    // The days on either side of each end would expose a bound that moved by one day.
    for (const TDatum& date : {D(4, 3, 1998), D(5, 3, 1998), D(24, 12, 1998), D(25, 12, 1998)})
        EXPECT_EQ(back->ContainsDate(date), period->ContainsDate(date)) << Fields(date);
    TZeitraum target;
    // The pointer must be the same after copying, since the target keeps its own date objects and
    // only their contents change.
    const TDatum* von = target.Von.get();
    period->CopyTo(target);
    EXPECT_EQ(target.Von.get(), von);
    EXPECT_EQ(target.MakeText(), "05.03.1998-24.12.1998");
    TDatum date;
    EXPECT_THROW(period->CopyTo(date), EInvalidCast);
}
