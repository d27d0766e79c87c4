#pragma once
// The stock value is kept as a fixed-point money value of four decimals:
// a double is rounded to the nearest ten-thousandth, halves to the even one.
#include <cmath>

inline double ToMoney(double value) {
    return std::nearbyint(value * 10000.0) / 10000.0; // default rounding mode: halves to even
}
