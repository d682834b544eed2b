#include "core/traffic_history.h"

namespace netglance {

void TrafficHistory::PushFront(int32_t barHeight) {
  // The caller drops the overflow entry after every insertion, so there is always a free slot.
  if (count_ == kSlots) DropBeyondBound();
  head_ = (head_ + kSlots - 1) % kSlots;
  slots_[head_] = barHeight;
  ++count_;
}

void TrafficHistory::DropBeyondBound() {
  if (count_ > kKeptEntries) count_ = kKeptEntries;
}

}  // namespace netglance
