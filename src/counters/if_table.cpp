#include "counters/if_table.h"

#include <algorithm>
#include <cstring>

#include "counters/hardware_address.h"

namespace netglance {

namespace {

uint32_t ReadU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, sizeof v);  // the table is little-endian, like every host we build for
  return v;
}

}  // namespace

InterfaceTotals SumInterfaceTable(const uint8_t* table, size_t size) {
  InterfaceTotals totals;
  if (size < kIfTableHeaderSize) return totals;
  const size_t rows = std::min<size_t>(ReadU32(table), (size - kIfTableHeaderSize) / kIfRowSize);
  for (size_t i = 0; i < rows; ++i) {
    const uint8_t* row = table + kIfTableHeaderSize + i * kIfRowSize;
    if (!HasHardwareAddress(row + kIfRowPhysAddr, ReadU32(row + kIfRowPhysAddrLen))) continue;
    totals.inOctets = WrappingAdd(totals.inOctets, static_cast<int32_t>(ReadU32(row + kIfRowInOctets)));
    totals.outOctets = WrappingAdd(totals.outOctets, static_cast<int32_t>(ReadU32(row + kIfRowOutOctets)));
    totals.linkSpeed += ReadU32(row + kIfRowSpeed);
  }
  return totals;
}

}  // namespace netglance
