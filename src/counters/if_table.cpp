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
// zero, whatever the row holds there. One load of the whole eight-byte field and a mask: this
// runs for every counted row of every sample.
InterfaceIdentity IdentityOf(const uint8_t* row, uint32_t addressLength) {
  uint64_t bytes;
  std::memcpy(&bytes, row + kIfRowPhysAddr, sizeof bytes);  // little-endian: byte 0 is the lowest
  if (addressLength < sizeof bytes) bytes &= (uint64_t{1} << (8 * addressLength)) - 1;
  InterfaceIdentity identity;
  identity.index = ReadU32(row + kIfRowIndex);
  identity.addressLength = addressLength;
  std::memcpy(identity.address.data(), &bytes, sizeof bytes);
  return identity;
}

}  // namespace

void ReadCountedRows(const uint8_t* table, size_t size, InterfaceSample& sample) {
  sample.rows.clear();
  if (size < kIfTableHeaderSize) return;
  const size_t rows = std::min<size_t>(ReadU32(table), (size - kIfTableHeaderSize) / kIfRowSize);
  for (size_t i = 0; i < rows; ++i) {
    const uint8_t* row = table + kIfTableHeaderSize + i * kIfRowSize;
    const uint32_t addressLength = ReadU32(row + kIfRowPhysAddrLen);
    if (!HasHardwareAddress(row + kIfRowPhysAddr, addressLength)) continue;
    sample.rows.push_back(InterfaceRow{IdentityOf(row, addressLength), ReadU32(row + kIfRowOperStatus),
                                       ReadU32(row + kIfRowInOctets), ReadU32(row + kIfRowOutOctets),
                                       ReadU32(row + kIfRowSpeed)});
  }
}

}  // namespace netglance
