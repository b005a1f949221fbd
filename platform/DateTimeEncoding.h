#pragma once
// The platform's date-time number: days counted from 30 December 1899 (day 0), the time of
// day as the fraction. For a number below zero the fraction's magnitude is the time of day,
// so -1.25 is 29 December 1899, 06:00.
#include <cstdint>

using TDateTime = double;

// Gregorian rule, for any year (negative years as in the proleptic calendar).
bool IsLeapYear(int32_t year);

// Midnight of the given day. The calendar runs from year 1 to 9999; anything else, or a
// day the month does not have, raises EConvertError "Ungültiges Argument für Datumskodierung".
TDateTime EncodeDate(int32_t year, int32_t month, int32_t day);
// The fraction of a day; a time outside 00:00:00.000 to 23:59:59.999 raises EConvertError
// "Ungültiges Argument für Zeitkodierung".
TDateTime EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t msec);
// Joins a date and a time of day, keeping the sign convention above.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// The calendar date of the number's whole-day part (truncated toward zero). A number outside
// the calendar (or not a number) gives 0, 0, 0.
void DecodeDate(TDateTime value, int32_t& year, int32_t& month, int32_t& day);
// The time of day of the fraction, rounded to the millisecond and never reaching 24:00.
void DecodeTime(TDateTime value, int32_t& hour, int32_t& minute, int32_t& second, int32_t& msec);

// Days from 1 January 1970 of a proleptic Gregorian date with month 1 to 12; any day
// number is taken as an offset from the first of the month.
int64_t DaysFromCivil(int64_t year, int32_t month, int64_t day);
// The inverse of DaysFromCivil.
void CivilFromDays(int64_t days, int64_t& year, int32_t& month, int32_t& day);

[[noreturn]] void RaiseDateEncodeError();
[[noreturn]] void RaiseTimeEncodeError();
