// A number with two decimals, as the status line shows it: written by our own code, so that the
// native build and the exe give the same text whatever C library they link.
#pragma once

#include <cstddef>

namespace netglance {

// The longest text WriteTwoDecimals makes: a sign, the 309 integer digits of the largest double,
// a point and two decimals.
inline constexpr size_t kTwoDecimalsMaxLength = 1 + 309 + 1 + 2;

// Writes the finite `value` as Windows' msvcrt formats it with "%.2f": a minus sign whenever the
// sign bit is set (so -0.001 and -0.0 give "-0.00"), the integer digits without grouping, a point
// and two decimals. The decimals come from the exact binary value of the double, rounded to the
// nearest hundredth; a value exactly halfway rounds away from zero (0.125 gives "0.13", where
// glibc's printf gives "0.12"). Writes at most kTwoDecimalsMaxLength bytes and no terminator;
// returns how many it wrote.
size_t WriteTwoDecimals(double value, char* out);

}  // namespace netglance
