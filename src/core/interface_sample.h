// One sample of the interface table as the tick compares it: the rows that count, each with who
// it is, whether it is up, and its own counters.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace netglance {

// Who one counted row of the interface table is: its interface index together with its hardware
// address. Compared exactly, byte for byte.
struct InterfaceIdentity {
  uint32_t index = 0;
  uint32_t addressLength = 0;        // as the row reports it
  std::array<uint8_t, 8> address{};  // the row's address bytes (at most 8); the rest zero
  friend auto operator<=>(const InterfaceIdentity&, const InterfaceIdentity&) = default;
};
// No padding: two identities are equal exactly when their bytes are.
static_assert(std::has_unique_object_representations_v<InterfaceIdentity>);

// One counted row, its fields as the system reports them. The counters are the system's own
// 32-bit ones, which wrap at 2^32.
struct InterfaceRow {
  InterfaceIdentity identity;
  uint32_t operStatus = 0;  // dwOperStatus
  uint32_t inOctets = 0;    // bytes received
  uint32_t outOctets = 0;   // bytes sent
  uint32_t speed = 0;       // link speed in bits per second; 0 where the system reports none
};

// The counted rows of one sample, in the order the table listed them. Refilled by every sample:
// the vector keeps its capacity, so it allocates only when the table grows.
struct InterfaceSample {
  std::vector<InterfaceRow> rows;
};

}  // namespace netglance
