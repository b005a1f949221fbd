#pragma once
// The small comparison helpers the comparable classes share.
#include <cstdint>

int Sign(int64_t x);
int CompareIntegers(int32_t a, int32_t b);
// Bytes taken as signed (-128 to 127): a byte of 200 sorts before a byte of 100.
int CompareSignedBytes(uint8_t a, uint8_t b);
void SwapIntegers(int32_t& a, int32_t& b);
