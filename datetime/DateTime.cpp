/*
 * Starts and stops the date library: registers its streamable classes, then creates the start-up
 * date and the two comparison orders that TDatum reads.
 */
#include "datetime/DateTime.h"

#include "datetime/Zeit.h"
#include "datetime/Zeitraum.h"
#include "persist/ClassRegistry.h"

std::unique_ptr<TDatum> Today;
std::unique_ptr<TDateSortingOrder> FirstDateOrder;
std::unique_ptr<TDateSortingOrder> SecondDateOrder;
bool UseSecondDateOrder = true;
int32_t DBDateStyle = 0;

void DateTimeInitialize() {
    // Today doubles as the started flag, so a repeated call leaves the orders and
    // UseSecondDateOrder untouched; after DateTimeFinalize the whole start runs again.
    if (Today) return;  // already started
    ClassRegistry->RegisterObjectClass<TDatum>();
    ClassRegistry->RegisterObjectClass<TDateSortingOrder>();
    ClassRegistry->RegisterObjectClass<TZeitraum>();
    ClassRegistry->RegisterObjectClass<TZeit>();
    ClassRegistry->RegisterObjectClass<TDatumUndZeit>();
    Today = std::make_unique<TDatum>();
    Today->GetCurrDate();
    FirstDateOrder = std::make_unique<TDateSortingOrder>();
    SecondDateOrder = std::make_unique<TDateSortingOrder>();
    UseSecondDateOrder = true;
}

void DateTimeFinalize() {
    Today.reset();
    FirstDateOrder.reset();
    SecondDateOrder.reset();
}
