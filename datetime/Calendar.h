#pragma once
// Calendar arithmetic on the three fields of a date (day, month, year), for any field values.
// Months outside 1 to 12 count 31 days, so no lookup leaves the month table; a year that
// would leave the 16-bit field stays at its limit, so stepping never wraps back into range.
#include <cstdint>

int32_t MonthLength(int32_t month, int32_t year);
bool DateFieldsExist(int32_t day, int32_t month, int32_t year);

int8_t SaturateInt8(int64_t value);
int16_t SaturateInt16(int64_t value);

// Days from 31 December 1900: 1 January 1901 is 1.
int32_t DayCountSince1900(int32_t day, int32_t month, int32_t year);

// One day forward or back. A day below 1 or beyond its month's length moves to the
// next (or previous) month, as the last day of a month does.
void StepNextDay(int8_t& day, int8_t& month, int16_t& year);
void StepPreviousDay(int8_t& day, int8_t& month, int16_t& year);
// Exactly the result of |count| single steps, without taking them one by one.
void StepDays(int8_t& day, int8_t& month, int16_t& year, int64_t count);
// Month + count as a full integer, carried into the year until it lies in 1 to 12.
void StepMonths(int8_t& month, int16_t& year, int32_t count);
