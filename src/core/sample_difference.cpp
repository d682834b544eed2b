#include "core/sample_difference.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace netglance {

namespace {

constexpr uint32_t kMillisecondBitsPerByte = 8 * 1000;
static_assert(kMillisecondBitsPerByte % kLinkSpeedMargin == 0);

void AddPair(const InterfaceRow& before, const InterfaceRow& after, uint32_t elapsed, TrafficDelta& delta) {
  // A status that changed (down and up again, or a deleted adapter's stale row) says that the
  // counters may have been reset in between.
  if (before.operStatus != after.operStatus) return;
  const uint32_t in = after.inOctets - before.inOctets;  // wraps modulo 2^32, as the counters do
  const uint32_t out = after.outOctets - before.outOctets;
  const uint32_t speed = std::max(before.speed, after.speed);
  if (!IsPlausibleDifference(in, speed, elapsed) || !IsPlausibleDifference(out, speed, elapsed)) return;
  delta.inOctets += in;
  delta.outOctets += out;
  ++delta.comparedRows;
}

// Equal identities, compared as three words: this runs for every row of every tick.
bool SameIdentity(const InterfaceIdentity& a, const InterfaceIdentity& b) {
  uint64_t x, y;
  std::memcpy(&x, a.address.data(), sizeof x);
  std::memcpy(&y, b.address.data(), sizeof y);
  return a.index == b.index && a.addressLength == b.addressLength && x == y;
}

// The positions of `rows` ordered by identity, and within one identity by position.
void SortByIdentity(const std::vector<InterfaceRow>& rows, std::vector<uint32_t>& order) {
  order.resize(rows.size());
  std::iota(order.begin(), order.end(), uint32_t{0});
  std::sort(order.begin(), order.end(), [&rows](uint32_t l, uint32_t r) {
    const auto c = rows[l].identity <=> rows[r].identity;
    return c != 0 ? c < 0 : l < r;
  });
}

}  // namespace

bool IsPlausibleDifference(uint32_t bytes, uint32_t speed, uint32_t elapsedMilliseconds) {
  if (bytes > uint32_t{INT32_MAX}) return false;
  if (speed == 0) return bytes <= kUnratedRowLimit;
  // bytes <= margin * speed / 8 * elapsed / 1000, in integers: the left side stays below 2^43 and
  // the right below 2^64.
  return uint64_t{bytes} * (kMillisecondBitsPerByte / kLinkSpeedMargin) <= uint64_t{speed} * elapsedMilliseconds;
}

TrafficDelta SampleDifference::Between(const InterfaceSample& before, const InterfaceSample& after,
                                       uint32_t elapsedMilliseconds) {
  const std::vector<InterfaceRow>& a = before.rows;
  const std::vector<InterfaceRow>& b = after.rows;
  // The same rows in the same order, as from one tick to the next: one pass, position by position.
  if (a.size() == b.size()) {
    TrafficDelta delta;
    size_t i = 0;
    for (; i < a.size() && SameIdentity(a[i].identity, b[i].identity); ++i) {
      AddPair(a[i], b[i], elapsedMilliseconds, delta);
    }
    if (i == a.size()) return delta;
  }
  // Rows joined, left or moved: walk both tables in identity order, pairing equal identities.
  TrafficDelta delta;
  SortByIdentity(a, beforeOrder_);
  SortByIdentity(b, afterOrder_);
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const InterfaceRow& x = a[beforeOrder_[i]];
    const InterfaceRow& y = b[afterOrder_[j]];
    if (x.identity < y.identity) {
      ++i;  // left
    } else if (y.identity < x.identity) {
      ++j;  // joined
    } else {
      AddPair(x, y, elapsedMilliseconds, delta);
      ++i;
      ++j;
    }
  }
  return delta;
}

}  // namespace netglance
