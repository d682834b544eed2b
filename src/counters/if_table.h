// Reading the interface table that IP Helper's GetIfTable writes: a 32-bit row count followed
// by MIB_IFROW records of 860 bytes. Fields are read at their published offsets from the raw
// bytes, so this runs and is tested on any platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/traffic_types.h"

namespace netglance {

inline constexpr size_t kIfRowSize = 860;
inline constexpr size_t kIfTableHeaderSize = 4;
inline constexpr size_t kIfTableMaxRows = 513;
inline constexpr size_t kIfTableBufferSize = kIfTableHeaderSize + kIfTableMaxRows * kIfRowSize;  // 441,184

static_assert(kIfTableMaxRows <= InterfaceSet::kCapacity, "every row of a full table can be a member");

// Offsets within one row.
inline constexpr size_t kIfRowIndex = 512;
inline constexpr size_t kIfRowSpeed = 524;
inline constexpr size_t kIfRowPhysAddrLen = 528;
inline constexpr size_t kIfRowPhysAddr = 532;
inline constexpr size_t kIfRowInOctets = 552;
inline constexpr size_t kIfRowOutOctets = 576;

// Overwrites `totals` with the sums of the byte counters and link speeds of the rows that have a
// hardware address, in table order, and with those rows' identities (interface index and
// address) as its members. Reads no byte past `size`: rows that the count claims but the buffer
// does not hold are not read, nor rows past the 513th, which GetIfTable never writes.
void SumInterfaceTable(const uint8_t* table, size_t size, InterfaceTotals& totals);

}  // namespace netglance
