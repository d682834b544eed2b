// Reading the interface table that IP Helper's GetIfTable writes: a 32-bit row count followed
// by MIB_IFROW records of 860 bytes. Fields are read at their published offsets from the raw
// bytes, so this runs and is tested on any platform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/interface_sample.h"

namespace netglance {

inline constexpr size_t kIfRowSize = 860;
inline constexpr size_t kIfTableHeaderSize = 4;

// Offsets within one row.
inline constexpr size_t kIfRowIndex = 512;
inline constexpr size_t kIfRowSpeed = 524;
inline constexpr size_t kIfRowPhysAddrLen = 528;
inline constexpr size_t kIfRowPhysAddr = 532;
inline constexpr size_t kIfRowOperStatus = 544;
inline constexpr size_t kIfRowInOctets = 552;
inline constexpr size_t kIfRowOutOctets = 576;

// Overwrites `sample` with the rows of `table` that have a hardware address, in table order: each
// one's identity (interface index and address), operational status, counters and link speed.
// Reads no byte past `size`: rows that the count claims but the buffer does not hold are not read.
void ReadCountedRows(const uint8_t* table, size_t size, InterfaceSample& sample);

}  // namespace netglance
