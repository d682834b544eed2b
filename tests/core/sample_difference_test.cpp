#include "core/sample_difference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace netglance {
namespace {

TEST(IsPlausibleDifference, UpToTwiceWhatTheLinkCarriesOrAGibibyteWithoutALinkSpeed) {
  struct Case {
    uint32_t bytes, speed, elapsed;
    bool plausible;
  };
  const std::vector<Case> cases = {
      // 100 Mbit/s carries 12,500,000 bytes a second; twice that is believed, no more.
      {25000000, 100000000, 1000, true},
      {25000001, 100000000, 1000, false},
      {12500000, 100000000, 500, true},
      {12500001, 100000000, 500, false},
      {37500000, 100000000, 1500, true},
      {37500001, 100000000, 1500, false},
      // 10 Mbit/s, a millisecond's worth either side of the bound.
      {2502500, 10000000, 1001, true},
      {2502501, 10000000, 1001, false},
      {0, 1, 500, true},
      {1, 1, 500, false},  // a quarter of a byte in half a second
      // The fastest link a row can report, for the longest time the tick compares.
      {1610612735, 0xFFFFFFFFu, 1500, true},
      {1610612736, 0xFFFFFFFFu, 1500, false},
      // No link speed: up to 2^30 bytes, however long.
      {1073741824, 0, 1000, true},
      {1073741825, 0, 1000, false},
      {1073741824, 0, 1, true},
      // Negative as a 32-bit signed value: the counter went back, whatever the link.
      {0x80000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
      {0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsPlausibleDifference(c.bytes, c.speed, c.elapsed), c.plausible)
        << c.bytes << " bytes at " << c.speed << " bit/s in " << c.elapsed << " ms";
  }
}

}  // namespace
}  // namespace netglance
