#pragma once
// The system clock as the date library reads it. Tests put a fixed time in its place.
#include "platform/DateTimeEncoding.h"

#include <optional>

// The current local date and time as a date-time number.
TDateTime Now();
// The whole-day part of Now().
TDateTime CurrentDate();

// A fixed time that Now() returns until it is cleared; nullopt returns to the system clock.
void SetClockOverride(std::optional<TDateTime> fixed);

// Holds a fixed time for one scope, then restores what was there before.
class ScopedClockOverride {
public:
    explicit ScopedClockOverride(TDateTime fixed);
    ~ScopedClockOverride();
    ScopedClockOverride(const ScopedClockOverride&) = delete;
    ScopedClockOverride& operator=(const ScopedClockOverride&) = delete;

private:
    std::optional<TDateTime> Previous;
};
