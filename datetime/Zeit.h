#pragma once
// Times of day, and points in time made of a date and a time of day.
#include <cstdint>
#include <memory>
#include <string>

#include "datetime/Datum.h"

class TZeit : public TCompareableObject {
public:
    static constexpr int32_t Code = 105;

    TZeit() = default;  // 00:00:00, which is also midnight
    TZeit(int8_t stunde, int8_t minute, int8_t sekunde) : Stunde(stunde), Minute(minute), Sekunde(sekunde) {}
    // A time is a plain value: copies take the three fields.
    TZeit(const TZeit& other)
        : TCompareableObject(), Stunde(other.Stunde), Minute(other.Minute), Sekunde(other.Sekunde) {}
    TZeit& operator=(const TZeit& other) {
        SetTime(other.Stunde, other.Minute, other.Sekunde);
        return *this;
    }

    void Store(TObjectStream& stream) const override;
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TZeit"; }
    int Compare(const TCompareableObject& other) const override;

    void SetTime(int8_t stunde, int8_t minute, int8_t sekunde);
    void SetToZeroTime();
    bool IsZeroTime() const;
    bool TimeExists() const;
    void GetCurrTime();
    // The time as a fraction of a day; a time that does not exist raises the time-encoding error.
    TDateTime GetTDateTime() const;
    void SetTDateTime(TDateTime value);
    // "HH:MM" or "HH:MM:SS".
    std::string Time2Text(bool withSeconds) const;
    // "14:30", "7:5:9", "8". A time that does not exist gives false and the zero time; a piece
    // that is not a number raises the integer conversion error and leaves the time as it was.
    bool Text2Time(const std::string& text);
    // Carry from seconds to minutes to hours; the hour wraps around midnight.
    void AddSecond(int8_t count);
    void AddMinute(int8_t count);
    void AddHour(int8_t count);
    // This time minus other in hours (unit 0), minutes (1) or seconds (2); 0 for another unit.
    int32_t Difference(const TZeit& other, int32_t unit) const;

    int8_t Stunde = 0;
    int8_t Minute = 0;
    int8_t Sekunde = 0;
};

class TDatumUndZeit : public TCompareableObject {
public:
    static constexpr int32_t Code = 106;

    TDatumUndZeit();

    void Store(TObjectStream& stream) const override;
    // Both parts must read back as a date and a time (else the invalid-conversion error,
    // and the parts stay as they were).
    void Load(TObjectStream& stream) override;
    void CopyTo(TStreamableObject& dest) const override;
    int32_t GetRegistrationCode() const override { return Code; }
    const char* ClassName() const override { return "TDatumUndZeit"; }
    int Compare(const TCompareableObject& other) const override;

    void GetCurrValues();
    void SetToZeroValue();
    bool IsZeroValue() const;
    // "05.03.1998 14:30:05", "---" for the zero value.
    std::string ConvertToText() const;
    // "05.03.1998 um 14:30 Uhr".
    std::string MakeReadable() const;
    // Mode 1 or less: time then date (0 descending); 2 or more: date then time.
    std::string MakeForSort(int32_t mode) const;
    TDateTime GetTDateTime() const;
    void SetTDateTime(TDateTime value);

    // Never null.
    std::unique_ptr<TDatum> Datum;
    std::unique_ptr<TZeit> Zeit;
};
