#include "persist/Compare.h"

#include <utility>

int Sign(int64_t x) { return x < 0 ? -1 : (x > 0 ? 1 : 0); }
int CompareIntegers(int32_t a, int32_t b) { return a == b ? 0 : (a < b ? -1 : 1); }
int CompareSignedBytes(uint8_t a, uint8_t b) { return CompareIntegers(static_cast<int8_t>(a), static_cast<int8_t>(b)); }
void SwapIntegers(int32_t& a, int32_t& b) { std::swap(a, b); }
