// What the interfaces carried between two samples: each row compared with itself, and the rows
// whose difference can be believed summed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/interface_sample.h"

namespace netglance {

// A row that reports a link speed is believed up to this many times what the link could carry
// in the time between the samples: nominal speeds are not exact, framing is not counted in them,
// and the millisecond clock is coarse.
inline constexpr uint32_t kLinkSpeedMargin = 2;
// A row that reports no link speed (Wine reports none on any row) is believed up to this many
// bytes in one comparison. A counter that drops from 2^31 or more to near zero wraps to more
// than this, so such a reset is caught even when nothing else about the row changed.
inline constexpr uint32_t kUnratedRowLimit = uint32_t{1} << 30;

// Whether `bytes`, one counter's wrapping difference, is believable for a row whose link speed
// is `speed` (bits per second, 0 for none) over `elapsedMilliseconds`. Never when it is negative
// as a 32-bit signed value: the counter went backwards.
bool IsPlausibleDifference(uint32_t bytes, uint32_t speed, uint32_t elapsedMilliseconds);

struct TrafficDelta {
  uint64_t inOctets = 0;   // bytes received, summed over the compared rows
  uint64_t outOctets = 0;  // bytes sent
  size_t comparedRows = 0;
};

class SampleDifference {
 public:
  // Pairs each row of `after` with the row of `before` of the same identity; rows of one identity
  // pair in table order, the first with the first. A pair contributes the wrapping 32-bit
  // difference of each counter, summed in 64 bits, unless its operational status changed or
  // either difference is implausible for the pair's link speed (the larger of its two) over
  // `elapsedMilliseconds`. Rows without a partner (they joined or left) contribute nothing.
  // Samples over the same rows in the same order, as from one tick to the next, are paired
  // position by position; only others are sorted, into buffers kept from call to call.
  TrafficDelta Between(const InterfaceSample& before, const InterfaceSample& after, uint32_t elapsedMilliseconds);

 private:
  std::vector<uint32_t> beforeOrder_;
  std::vector<uint32_t> afterOrder_;
};

}  // namespace netglance
