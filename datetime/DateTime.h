#pragma once
// The date library's start and end, and its module-wide settings.
#include <cstdint>
#include <memory>

#include "datetime/Datum.h"

// The system date when the library started; not refreshed.
extern std::unique_ptr<TDatum> Today;
// The order of TDatum::Before while UseSecondDateOrder is false, and while it is true.
extern std::unique_ptr<TDateSortingOrder> FirstDateOrder;
extern std::unique_ptr<TDateSortingOrder> SecondDateOrder;
extern bool UseSecondDateOrder;
// Text form of TDatum::GetDateForDB: 0 "#M/D/YYYY#", 1 the locale's short date format.
extern int32_t DBDateStyle;

// Registers TDatum, TDateSortingOrder, TZeitraum, TZeit and TDatumUndZeit and creates the
// module objects. Runs after PersistInitialize().
void DateTimeInitialize();
void DateTimeFinalize();
