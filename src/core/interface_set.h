// Which rows of the interface table one sample counted, so that the tick compares only samples
// taken over the same interfaces.
#pragma once

#include <algorithm>
#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace netglance {

// Who one counted row of the interface table is: its interface index together with its hardware
// address. Compared exactly, byte for byte.
struct InterfaceIdentity {
  uint32_t index = 0;
  uint32_t addressLength = 0;         // as the row reports it
  std::array<uint8_t, 8> address{};   // the row's address bytes (at most 8); the rest zero
  friend auto operator<=>(const InterfaceIdentity&, const InterfaceIdentity&) = default;
};
// No padding: two identities are equal exactly when their bytes are, so lists compare by memcmp.
static_assert(std::has_unique_object_representations_v<InterfaceIdentity>);

// The rows one sample summed, in the order the table listed them. Fixed capacity: the table holds
// at most 513 rows, and a sample allocates nothing.
class InterfaceSet {
 public:
  static constexpr size_t kCapacity = 513;

  size_t size() const { return count_; }
  const InterfaceIdentity& operator[](size_t i) const { return members_[i]; }

  void Clear() { count_ = 0; }
  // Appends a member; false, and the set unchanged, when it is full.
  bool Add(const InterfaceIdentity& member) {
    if (count_ == kCapacity) return false;
    members_[count_++] = member;
    return true;
  }

  // The same members, each as often, in any order: a table that lists the same rows in another
  // order is the same set. Cheap when the order is also the same, as from one tick to the next.
  friend bool operator==(const InterfaceSet& a, const InterfaceSet& b) {
    if (a.count_ != b.count_) return false;
    const auto aBegin = a.members_.begin(), aEnd = a.end();
    // The system lists its rows in a stable order, so from tick to tick the two lists are mostly
    // equal as they stand; only otherwise are sorted copies compared. The copies live on the
    // stack (no allocation), and the sets themselves stay in table order.
    const size_t bytes = a.count_ * sizeof(InterfaceIdentity);
    if (std::memcmp(a.members_.data(), b.members_.data(), bytes) == 0) return true;
    std::array<InterfaceIdentity, kCapacity> sortedA, sortedB;
    const auto sortedAEnd = std::copy(aBegin, aEnd, sortedA.begin());
    const auto sortedBEnd = std::copy(b.members_.begin(), b.end(), sortedB.begin());
    std::sort(sortedA.begin(), sortedAEnd);
    std::sort(sortedB.begin(), sortedBEnd);
    return std::equal(sortedA.begin(), sortedAEnd, sortedB.begin());
  }

 private:
  std::array<InterfaceIdentity, kCapacity>::const_iterator end() const {
    return members_.begin() + static_cast<std::ptrdiff_t>(count_);
  }
  std::array<InterfaceIdentity, kCapacity> members_;
  size_t count_ = 0;
};

}  // namespace netglance
