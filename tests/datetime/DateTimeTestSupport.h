/*
 * Shared helpers for the date tests: they turn objects into bytes and back, build expected texts,
 * and change the global date order for the length of a scope.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "datetime/DateTime.h"
#include "persist/ObjectStream.h"
#include "platform/Cp1252.h"
#include "tests/support/MessageOf.h"

// The clock every test of this program sees: 10 July 2024, 09:15:30.
constexpr int16_t TodayYear = 2024;

// Gives the bare record without the registration code.
inline std::vector<uint8_t> StoredBytes(const TStreamableObject& object) {
    TObjectStream stream(0);
    object.Store(stream);
    return stream.Bytes();
}

// Here the registration code precedes the record in four bytes, so a TDatum starts with 102, 0, 0,
// 0. ReadObjectAs needs this form.
inline std::vector<uint8_t> WrittenObject(const TStreamableObject& object) {
    TObjectStream stream(0);
    stream.WriteObject(object);
    return stream.Bytes();
}

inline TObjectStream ReaderOf(std::vector<uint8_t> bytes) {
    TObjectStream stream(0);
    stream.SetBytes(std::move(bytes));
    return stream;
}

inline std::string IntegerError(const std::string& piece) {
    return "'" + piece + Cp("' ist kein gültiger Integerwert");
}

inline std::string Fields(const TDatum& date) {
    return std::to_string(date.Tag) + "." + std::to_string(date.Monat) + "." + std::to_string(date.Jahr);
}

// Sets the module's order settings for one test and puts the start values back.
class DateOrderScope {
public:
    // Each list may hold at most three indexes, the size of Order, since the copy does not check
    // the length.
    DateOrderScope(std::initializer_list<int32_t> first, std::initializer_list<int32_t> second, bool useSecond) {
        std::copy(first.begin(), first.end(), FirstDateOrder->Order);
        std::copy(second.begin(), second.end(), SecondDateOrder->Order);
        UseSecondDateOrder = useSecond;
    }
    // Restores 0, 1, 2 and true rather than the values found on entry, so an inner scope would
    // also end the settings of an outer one.
    ~DateOrderScope() {
        for (auto* order : {FirstDateOrder.get(), SecondDateOrder.get()})
            for (int i = 0; i < 3; ++i) order->Order[i] = i;
        UseSecondDateOrder = true;
    }
};
