#pragma once
// Calendar dates with German texts, and the component orders dates are compared in.
#include <cstdint>
#include <string>

#include "persist/StreamableObject.h"
#include "platform/DateTimeEncoding.h"

// One part of a sort key: the value (or ceiling - value when ascending is 0), with one
// leading "0" below 10.
std::string MakeSortPart(int32_t value, int32_t ceiling, int32_t ascending);

class TDatum : public TCompareableObject {
public:
    static constexpr int32_t Code = 102;

    TDatum() = default;  // the zero date: no date
    TDatum(int8_t tag, int8_t monat, int16_t jahr) : Tag(tag), Monat(monat), Jahr(jahr) {}
    // A date is a plain value: copies take the three fields.
    TDatum(const TDatum& other) : TCompareableObject(), Tag(other.Tag), Monat(other.Monat), Jahr(other.Jahr) {}
    TDatum& operator=(const TDatum& other) {
        SetDate(other.Tag, other.Monat, other.Jahr);
        return *this;
    }

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TDatum"; }
    int Compare(const TCompareableObject& other) const override;

    void SetDate(int8_t tag, int8_t monat, int16_t jahr);
    void SetToZeroDate();
    bool IsZeroDate() const;
    // 1.1.1800 to 31.12.2099, month 1 to 12, day within its month.
    bool DateExists() const;
    // 0 year, 1 month, 2 day, anything else -1.
    int32_t GetComponent(int32_t index) const;
    bool EqualTo(const TDatum& other) const;
    // In the active component order of the module's settings.
    bool Before(const TDatum& other) const;
    bool After(const TDatum& other) const;
    bool LiesInPast() const;
    bool LiesInFuture() const;

    // Midnight of the date; a date the calendar does not have raises the date-encoding error.
    TDateTime GetTDateTime() const;
    void SetTDateTime(TDateTime value);
    void GetCurrDate();

    // "DD.MM.YYYY".
    std::string Date2Text() const;
    // A typed date: "5.3.98", "5-3-98", "5/3/98", "5,3,98", "5.3." (the year of Today). Not
    // validated: callers ask DateExists. A piece that is not a number raises the integer
    // conversion error and leaves the date as it was.
    void Text2Date(const std::string& text);
    std::string GetMonthName() const;
    // The date in German words: "achten März eintausendneunhundertachtundneunzig".
    std::string ConvertToText() const;
    // Sort key year, month, day; ascending 0 gives the descending key.
    std::string MakeForSort(int32_t ascending) const;
    std::string GetDateForDB() const;

    // Days from 31 December 1900.
    int32_t Seit1900() const;
    // Days from this date to other, positive when other is later.
    int32_t DayDifference(const TDatum& other) const;
    void NextDay();
    void PreviousDay();
    void AddDay(int32_t count);
    void AddWeek(int32_t count);
    void AddMonth(int8_t count);
    void AddYear(int16_t count);
    // 0 Monday to 6 Sunday; -1 for a date that does not exist.
    int32_t GetWeekday() const;
    bool IsWeekday() const;
    void NextWeekday();
    void PreviousWeekday();
    // Back to the Monday of the week; a date that does not exist has no week and is left alone.
    void GoBackToMonday();
    std::string GetWeekdayName() const;
    // "Donnerstag 5.März 1998".
    std::string GetLongText() const;
    // Pattern "day.month.year", each part a number, a range "a-b" or "*".
    bool DatumsSuche(const std::string& pattern) const;

    int8_t Tag = 0;
    int8_t Monat = 0;
    int16_t Jahr = 0;
};

class TDateSortingOrder : public TStreamableObject {
public:
    static constexpr int32_t Code = 103;

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TDateSortingOrder"; }

    // Component indexes in comparison order: 0 year, 1 month, 2 day.
    int32_t Order[3] = {0, 1, 2};
};
