#include "core/sample_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace netglance {
namespace {

constexpr CounterWidth k32 = CounterWidth::Bits32;
constexpr CounterWidth k64 = CounterWidth::Bits64;

TEST(IsPlausibleDifference, UpToTwiceWhatTheLinkCarriesOrAFixedBoundWithoutALinkSpeed) {
  struct Case {
    uint64_t bytes, speed;
    uint32_t elapsed;
    CounterWidth width;
    bool plausible;
  };
  const std::vector<Case> cases = {
      // 100 Mbit/s carries 12,500,000 bytes a second; twice that is believed, no more.
      {25000000, 100000000, 1000, k32, true},
      {25000001, 100000000, 1000, k32, false},
      {12500000, 100000000, 500, k32, true},
      {12500001, 100000000, 500, k32, false},
      {37500000, 100000000, 1500, k32, true},
      {37500001, 100000000, 1500, k32, false},
      // 10 Mbit/s, a millisecond's worth either side of the bound.
      {2502500, 10000000, 1001, k32, true},
      {2502501, 10000000, 1001, k32, false},
      {0, 1, 500, k32, true},
      {1, 1, 500, k32, false},  // a quarter of a byte in half a second
      // The fastest link a row of the 32-bit table can report, for a gap of 1.5 s.
      {1610612735, 0xFFFFFFFFu, 1500, k32, true},
      {1610612736, 0xFFFFFFFFu, 1500, k32, false},
      // No link speed in the 32-bit table: up to 2^30 bytes, however long.
      {1073741824, 0, 1000, k32, true},
      {1073741825, 0, 1000, k32, false},
      {1073741824, 0, 1, k32, true},
      // Negative as a 32-bit signed value: the counter went back, whatever the link.
      {0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, k32, false},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, k32, false},
      {0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, k32, true},
      // The 64-bit table: the same rule for a link speed, with speeds and counts past 32 bits.
      {25000000, 100000000, 1000, k64, true},
      {25000001, 100000000, 1000, k64, false},
      {5000000000u, 40000000000u, 1000, k64, true},    // 40 Gbit/s: 5 GB in a second
      {10000000000u, 40000000000u, 1000, k64, true},   // twice that
      {10000000001u, 40000000000u, 1000, k64, false},
      {0x80000000u, 100000000000u, 1000, k64, true},    // 2^31 bytes is no sign of going back
      // No link speed: what 800 Gbit/s carries in the gap, 10^8 bytes a millisecond.
      {100000000000u, 0, 1000, k64, true},
      {100000000001u, 0, 1000, k64, false},
      {3000000000u, 0, 1000, k64, true},
      {150000000000u, 0, 1500, k64, true},
      {150000000001u, 0, 1500, k64, false},
      // A speed so large that twice it over the gap passes 2^64 bounds nothing.
      {UINT64_MAX, UINT64_MAX - 1, 3000, k64, true},
      {UINT64_MAX, UINT64_MAX / 1000 + 1, 1000, k64, true},
      {UINT64_MAX, UINT64_MAX / 1000, 1000, k64, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlausibleDifference(c.bytes, c.speed, c.elapsed, c.width), c.plausible)
        << c.bytes << " bytes at " << c.speed << " bit/s in " << c.elapsed << " ms, "
        << (c.width == k32 ? "32" : "64") << "-bit counters";
  }
}

}  // namespace
}  // namespace netglance
