/*
 * Implements dates as three small fields that may hold any values; DateExists tells whether they
 * form an accepted date. Day and month arithmetic is passed to the Calendar functions, while
 * comparison follows the component order chosen by the module settings. Weekdays, names and sort
 * keys are derived from the fields on each call, so nothing has to be kept in step when a field
 * changes. Today and the order objects may be null, and the code then uses the system clock and
 * the order year, month, day.
 */
#include "datetime/Datum.h"

#include <algorithm>

#include "datetime/Calendar.h"
#include "datetime/DateTime.h"
#include "datetime/NumberWords.h"
#include "persist/ObjectStream.h"
#include "platform/Clock.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/IntConversion.h"
#include "platform/ShortDateFormat.h"

namespace {
constexpr int32_t StartOrder[3] = {0, 1, 2};

std::string TwoDigits(int32_t value) {
    std::string text(value < 10 ? "0" : "");
    text += std::to_string(value);
    return text;
}

// Splits at the first c; false when there is none or nothing stands before it.
bool SplitAt(const std::string& text, char c, std::string& before, std::string& after) {
    const size_t p = text.find(c);
    if (p == std::string::npos || p == 0) return false;
    before = text.substr(0, p);
    after = text.substr(p + 1);
    return true;
}

// Short years: 31 to 99 are 1931 to 1999, three-digit years lie 1900 years on (150 is 2050).
// A year typed with four digits is taken as typed, so 1800 to 1899 can be entered.
int32_t CenturyYear(int32_t year) { return year >= 31 && year <= 999 ? year + 1900 : year; }

int16_t TodaysYear() {
    if (Today) return Today->Jahr;
    TDatum now;
    now.GetCurrDate();
    return now.Jahr;
}

// One part of a search pattern against one field.
bool PartMatches(const std::string& part, int32_t value, bool year) {
    // An empty part (the year of "5.3.") leaves its field open.
    if (part.empty()) return true;
    const size_t dash = part.find('-');
    if (dash != std::string::npos) {
        int32_t a = StrToInt(part.substr(0, dash));
        int32_t b = StrToInt(part.substr(dash + 1));
        // Both ends are expanded before they are compared, so "98-2005" means 1998 to 2005.
        if (year) {
            a = CenturyYear(a);
            b = CenturyYear(b);
        }
        // The ends may come in either order: "12-3" matches the same values as "3-12".
        if (b < a) std::swap(a, b);
        return a <= value && value <= b;
    }
    if (part[0] == '*') return true;
    const int32_t n = StrToInt(part);
    return value == (year ? CenturyYear(n) : n);
}
}  // namespace

// The ceiling is one above the largest month or day (13 and 32), so the inverted value stays at 1
// or more: month 3 gives "03" ascending and "10" descending.
std::string MakeSortPart(int32_t value, int32_t ceiling, int32_t ascending) {
    if (ascending == 0) value = ceiling - value;
    return TwoDigits(value);
}

// Load reads the fields in this same order and with these widths; a change here needs the same
// change there.
void TDatum::Store(TObjectStream& stream) const {
    stream.WriteByte(static_cast<uint8_t>(Tag));
    stream.WriteByte(static_cast<uint8_t>(Monat));
    stream.WriteSmallInt(Jahr);
}

// The date is set only after the three reads, so a read that raises leaves it as it was.
void TDatum::Load(TObjectStream& stream) {
    const auto tag = static_cast<int8_t>(stream.ReadByte());
    const auto monat = static_cast<int8_t>(stream.ReadByte());
    const int16_t jahr = stream.ReadSmallInt();
    SetDate(tag, monat, jahr);
}

void TDatum::CopyTo(TStreamableObject& dest) const {
    TDatum& target = CheckedCast<TDatum>(dest);
    target.SetDate(Tag, Monat, Jahr);
}

// Equality is tested on the three fields, order on the active component order. Two different dates
// get opposite results only if that order names year, month and day.
int TDatum::Compare(const TCompareableObject& other) const {
    const TDatum& date = CheckedCast<TDatum>(other);
    if (EqualTo(date)) return 0;
    return Before(date) ? -1 : 1;
}

void TDatum::SetDate(int8_t tag, int8_t monat, int16_t jahr) {
    Tag = tag;
    Monat = monat;
    Jahr = jahr;
}

void TDatum::SetToZeroDate() { SetDate(0, 0, 0); }
bool TDatum::IsZeroDate() const { return Tag == 0 && Monat == 0 && Jahr == 0; }
bool TDatum::DateExists() const { return DateFieldsExist(Tag, Monat, Jahr); }

int32_t TDatum::GetComponent(int32_t index) const {
    switch (index) {
    case 0: return Jahr;
    case 1: return Monat;
    case 2: return Tag;
    default: return -1;
    }
}

bool TDatum::EqualTo(const TDatum& other) const {
    return Tag == other.Tag && Monat == other.Monat && Jahr == other.Jahr;
}

// The first differing component decides. With order 2, 1, 0 the day counts first, so 1.5.1998 is
// before 2.3.1998. An index other than 0 to 2 yields -1 on both sides and so decides nothing.
bool TDatum::Before(const TDatum& other) const {
    const TDateSortingOrder* order = UseSecondDateOrder ? SecondDateOrder.get() : FirstDateOrder.get();
    const int32_t* indexes = order ? order->Order : StartOrder;
    for (int i = 0; i < 3; ++i) {
        const int32_t mine = GetComponent(indexes[i]);
        const int32_t theirs = other.GetComponent(indexes[i]);
        if (mine != theirs) return mine < theirs;
    }
    return false;
}

bool TDatum::After(const TDatum& other) const { return !EqualTo(other) && !Before(other); }

// Compares with the start-up date while the library runs and with the clock otherwise. The answer
// follows the active component order, because it comes from Before.
bool TDatum::LiesInPast() const {
    if (Today) return Before(*Today);
    TDatum now;
    now.GetCurrDate();
    return Before(now);
}

bool TDatum::LiesInFuture() const {
    if (Today) return After(*Today);
    TDatum now;
    now.GetCurrDate();
    return After(now);
}

TDateTime TDatum::GetTDateTime() const { return EncodeDate(Jahr, Monat, Tag); }

void TDatum::SetTDateTime(TDateTime value) {
    int32_t year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    SetDate(static_cast<int8_t>(day), static_cast<int8_t>(month), static_cast<int16_t>(year));
}

void TDatum::GetCurrDate() { SetTDateTime(CurrentDate()); }

std::string TDatum::Date2Text() const { return TwoDigits(Tag) + "." + TwoDigits(Monat) + "." + std::to_string(Jahr); }

// Turns the separators into dots, then cuts off day and month; what remains is the year. "5/3/98"
// gives 5, 3 and 98, stored as 1998. "5.3" has no second separator and gives the zero date. The
// fields are set at the end, after the conversions that can raise.
void TDatum::Text2Date(const std::string& input) {
    std::string text = input;
    std::replace(text.begin(), text.end(), ',', '.');
    std::replace(text.begin(), text.end(), '-', '.');
    std::replace(text.begin(), text.end(), '/', '.');
    std::string piece, rest;
    if (!SplitAt(text, '.', piece, rest)) return SetToZeroDate();
    const int32_t tag = StrToInt(piece);
    text = rest;
    if (!SplitAt(text, '.', piece, rest)) return SetToZeroDate();
    const int32_t monat = StrToInt(piece);
    int32_t jahr = rest.empty() ? 0 : StrToInt(rest);
    // A typed year of 0 is treated like a missing one.
    if (jahr == 0) jahr = TodaysYear();
    jahr = CenturyYear(jahr);
    // A number too large for its field keeps to the field's limit, so it can never turn
    // into a date that exists.
    SetDate(SaturateInt8(tag), SaturateInt8(monat), SaturateInt16(jahr));
}

std::string TDatum::GetMonthName() const {
    static const std::string names[12] = {Cp("Jänner"), "Februar", Cp("März"),  "April",   "Mai",      "Juni",
                                          "Juli",       "August",  "September", "Oktober", "November", "Dezember"};
    // The check also guards the index: Monat is known to be 1 to 12 before it is used.
    return DateExists() ? names[Monat - 1] : std::string();
}

// Days 1 and 3 have irregular ordinals. The others add an ending to the number word: "en" after
// "acht", which already ends in t, "ten" up to 19 and "sten" from 20, as in "zwanzigsten".
std::string TDatum::ConvertToText() const {
    std::string text;
    if (Tag == 1)
        text = "ersten ";
    else if (Tag == 3)
        text = "dritten ";
    else
        text = NumberToWords(Tag) + (Tag == 8 ? "en " : Tag <= 19 ? "ten " : "sten ");
    return text + GetMonthName() + " " + NumberToWords(Jahr);
}

// 5.3.1998 gives "19980305" in ascending form.
std::string TDatum::MakeForSort(int32_t ascending) const {
    return MakeSortPart(Jahr, 3000, ascending) + MakeSortPart(Monat, 13, ascending) + MakeSortPart(Tag, 32, ascending);
}

std::string TDatum::GetDateForDB() const {
    // This style goes through the date encoding, so a date the calendar lacks raises here, while
    // the query form below prints any field values.
    if (DBDateStyle == 1) return FormatShortDate(GetTDateTime());
    // Every other style gives the query form of style 0.
    std::string text("#");
    text += std::to_string(Monat) + "/" + std::to_string(Tag) + "/" + std::to_string(Jahr) + "#";
    return text;
}

int32_t TDatum::Seit1900() const { return DayCountSince1900(Tag, Monat, Jahr); }
int32_t TDatum::DayDifference(const TDatum& other) const { return other.Seit1900() - Seit1900(); }
void TDatum::NextDay() { StepNextDay(Tag, Monat, Jahr); }
void TDatum::PreviousDay() { StepPreviousDay(Tag, Monat, Jahr); }
void TDatum::AddDay(int32_t count) { StepDays(Tag, Monat, Jahr, count); }
// Widened before multiplying, since seven times a large 32-bit count would overflow.
void TDatum::AddWeek(int32_t count) { StepDays(Tag, Monat, Jahr, 7 * static_cast<int64_t>(count)); }
// The day is not adjusted: 31.1. plus one month is 31.2., which DateExists rejects. AddYear
// likewise keeps 29.2.
void TDatum::AddMonth(int8_t count) { StepMonths(Monat, Jahr, count); }
void TDatum::AddYear(int16_t count) { Jahr = SaturateInt16(Jahr + count); }

int32_t TDatum::GetWeekday() const {
    if (!DateExists()) return -1;
    const int32_t d = TDatum(2, 1, 1995).DayDifference(*this);  // a Monday
    // The remainder is negative for dates before the reference Monday. 1.1.1995 gives d = -1, then
    // 6, a Sunday.
    return ((d % 7) + 7) % 7;
}

// A date that does not exist has weekday -1 and so counts as a weekday. This ends the loops of
// NextWeekday and PreviousWeekday when they step out of the accepted years.
bool TDatum::IsWeekday() const {
    const int32_t weekday = GetWeekday();
    return weekday != 5 && weekday != 6;
}

// Steps at least once, even from a weekday: Friday passes Saturday and Sunday and stops on Monday.
void TDatum::NextWeekday() {
    do NextDay();
    while (!IsWeekday());
}

void TDatum::PreviousWeekday() {
    do PreviousDay();
    while (!IsWeekday());
}

void TDatum::GoBackToMonday() {
    // The Monday of the first days of 1800 lies before the accepted range; counting back by
    // the weekday reaches it where stepping until a Monday shows up would never end.
    const int32_t weekday = GetWeekday();
    // Skips both 0, already a Monday, and -1, no date. Thursday 5.3.1998 has weekday 3 and goes
    // back to 2.3.1998.
    if (weekday > 0) AddDay(-weekday);
}

std::string TDatum::GetWeekdayName() const {
    static const char* const names[7] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                         "Freitag", "Samstag",  "Sonntag"};
    const int32_t weekday = GetWeekday();
    return weekday < 0 ? std::string() : names[weekday];
}

std::string TDatum::GetLongText() const {
    return GetWeekdayName() + " " + std::to_string(Tag) + "." + GetMonthName() + " " + std::to_string(Jahr);
}

// "*.3.95-98" finds March of 1995 to 1998. With a single dot the second part is the year, so
// "5.1998" finds the 5th of each month in 1998. A pattern with no dot, or with nothing before its
// first one, matches every date.
bool TDatum::DatumsSuche(const std::string& pattern) const {
    std::string part, rest;
    if (!SplitAt(pattern, '.', part, rest)) return true;
    if (!PartMatches(part, Tag, false)) return false;
    std::string monthRest;
    if (SplitAt(rest, '.', part, monthRest)) {
        if (!PartMatches(part, Monat, false)) return false;
        rest = monthRest;
    }
    return PartMatches(rest, Jahr, true);
}

void TDateSortingOrder::Store(TObjectStream& stream) const {
    for (int32_t index : Order) stream.WriteInteger(index);
}

// Read into a local array first, so a read that raises does not leave Order half replaced.
void TDateSortingOrder::Load(TObjectStream& stream) {
    int32_t order[3];
    for (int32_t& index : order) index = stream.ReadInteger();
    std::copy(order, order + 3, Order);
}

void TDateSortingOrder::CopyTo(TStreamableObject& dest) const {
    std::copy(Order, Order + 3, CheckedCast<TDateSortingOrder>(dest).Order);
}
