// The recorded bar heights of the history graph, newest first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace netglance {

class TrafficHistory {
 public:
  // After each completed redraw the history keeps positions 0 to 250: the graph shows 0 to 249
  // and the entry at 250 lingers for one more redraw before it is dropped.
  static constexpr size_t kKeptEntries = 251;

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Entry at `position`, 0 being the newest. `position` must be below size().
  int32_t at(size_t position) const {
    const size_t slot = head_ + position;  // below 2 * kSlots: no division needed
    return slots_[slot < kSlots ? slot : slot - kSlots];
  }

  // Puts a bar height at position 0; every older entry moves up one position. For a moment the
  // history may hold one entry beyond the bound, until DropBeyondBound().
  void PushFront(int32_t barHeight);

  // Removes the entries whose position is beyond 250.
  void DropBeyondBound();

 private:
  static constexpr size_t kSlots = kKeptEntries + 1;
  std::array<int32_t, kSlots> slots_{};
  size_t head_ = 0;  // slot of position 0
  size_t count_ = 0;
};

}  // namespace netglance
