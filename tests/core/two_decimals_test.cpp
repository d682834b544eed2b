#include "core/two_decimals.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <cstdio>
#endif

namespace netglance {
namespace {

std::string TwoDecimals(double value) {
  char out[kTwoDecimalsMaxLength + 1];
  const size_t n = WriteTwoDecimals(value, out);
  EXPECT_LE(n, kTwoDecimalsMaxLength);
  return std::string(out, n);
}

TEST(WriteTwoDecimals, TheExactValueRoundedTiesAwayFromZero) {
  // Expected texts: the exact decimal value of each double, rounded half away from zero.
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "0.00"},
      {-0.0, "-0.00"},
      {0.5, "0.50"},
      // Exact ties: odd multiples of 1/8.
      {0.125, "0.13"},
      {-0.125, "-0.13"},
      {0.375, "0.38"},
      {0.625, "0.63"},
      {-0.875, "-0.88"},
      {1e15 + 0.125, "1000000000000000.13"},
      // Written as ties but stored a little off one: the stored value decides.
      {2.675, "2.67"},  // 2.67499999999999982236431605997495353221893310546875
      {0.005, "0.01"},  // 0.005000000000000000104083408558608425664715468883514404296875
      {0.015, "0.01"},
      {1.005, "1.00"},
      {0.995, "0.99"},
      // A carry into the whole part, and into a new digit.
      {0.999, "1.00"},
      {99.999, "100.00"},
      // A minus sign whenever the value is negative, also when it shows as zero.
      {-1.0 / 1024, "-0.00"},
      {-200000.0 / 1024, "-195.31"},
      {-5e-324, "-0.00"},
      {5e-324, "0.00"},
      {std::ldexp(1.0, -11), "0.00"},
      // Whole numbers up to and past 64 bits.
      {4503599627370495.5, "4503599627370495.50"},
      {std::ldexp(1.0, 53), "9007199254740992.00"},
      {std::ldexp(1.0, 63) + 2048, "9223372036854777856.00"},
      {std::ldexp(1.0, 64) - 2048, "18446744073709549568.00"},
      {std::ldexp(1.0, 64), "18446744073709551616.00"},
      {1e300,
       "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704"
       "443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945"
       "081119038967640880074652742780142494579258788820056842838115669472196386865459400540160.00"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(TwoDecimals(value), text) << value;
  EXPECT_EQ(TwoDecimals(-DBL_MAX).size(), kTwoDecimalsMaxLength) << "the longest text there is";
}

#if defined(_WIN32)
// msvcrt's own "%.2f", which the program's texts must equal: through _snprintf, which MinGW
// always takes from msvcrt.dll (its own printf family would round ties to even).
std::string Msvcrt(double value) {
  char text[400];
  const int n = _snprintf(text, sizeof text, "%.2f", value);
  return n < 0 ? std::string("(overflow)") : std::string(text, static_cast<size_t>(n));
}

TEST(WriteTwoDecimals, WritesWhatMsvcrtWrites) {
  ASSERT_EQ(Msvcrt(0.125), "0.13") << "the oracle is not msvcrt's formatter";
  std::mt19937_64 random(20260401);
  std::vector<double> values;
  for (int i = 0; i < 40000; ++i) {
    // What the status line divides: link speeds over 1000 and byte counts over 1024, of every
    // width up to 64 bits.
    const int bits = 1 + static_cast<int>(random() % 64);
    const uint64_t n = bits == 64 ? random() : random() & ((uint64_t{1} << bits) - 1);
    values.push_back(static_cast<double>(n) / 1000.0);
    values.push_back(static_cast<double>(n) / 1024.0);
    values.push_back(-static_cast<double>(n >> 1) / 1024.0);
    // Exact ties: below 2^49 a double holds n + k/8 for odd k exactly.
    values.push_back(static_cast<double>(n >> 15) + static_cast<double>(1 + 2 * (random() % 4)) / 8);
    // Any finite double at all.
    uint64_t pattern = random();
    double any;
    std::memcpy(&any, &pattern, sizeof any);
    if (std::isfinite(any)) values.push_back(any);
  }
  int mismatches = 0;
  for (double value : values) {
    const std::string ours = TwoDecimals(value), theirs = Msvcrt(value);
    if (ours != theirs && ++mismatches <= 10) ADD_FAILURE() << "ours " << ours << ", msvcrt " << theirs;
  }
  EXPECT_EQ(mismatches, 0) << "of " << values.size() << " values";
}
#endif

}  // namespace
}  // namespace netglance
