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

// The row's interface index and the address bytes it reports; bytes past that length are left
// zero, whatever the row holds there.
InterfaceIdentity IdentityOf(const uint8_t* row, uint32_t addressLength) {
  InterfaceIdentity identity;
  identity.index = ReadU32(row + kIfRowIndex);
  identity.addressLength = addressLength;
  std::memcpy(identity.address.data(), row + kIfRowPhysAddr,
              std::min<size_t>(addressLength, identity.address.size()));
  return identity;
}

}  // namespace

void SumInterfaceTable(const uint8_t* table, size_t size, InterfaceTotals& totals) {
  totals.inOctets = 0;
  totals.outOctets = 0;
  totals.linkSpeed = 0;
  totals.members.Clear();
  if (size < kIfTableHeaderSize) return;
  const size_t rows = std::min<size_t>(ReadU32(table), (size - kIfTableHeaderSize) / kIfRowSize);
  for (size_t i = 0; i < rows && i < kIfTableMaxRows; ++i) {
    const uint8_t* row = table + kIfTableHeaderSize + i * kIfRowSize;
    const uint32_t addressLength = ReadU32(row + kIfRowPhysAddrLen);
    if (!HasHardwareAddress(row + kIfRowPhysAddr, addressLength)) continue;
    totals.inOctets = WrappingAdd(totals.inOctets, static_cast<int32_t>(ReadU32(row + kIfRowInOctets)));
    totals.outOctets = WrappingAdd(totals.outOctets, static_cast<int32_t>(ReadU32(row + kIfRowOutOctets)));
    totals.linkSpeed += ReadU32(row + kIfRowSpeed);
    totals.members.Add(IdentityOf(row, addressLength));
  }
}

}  // namespace netglance
