// Builds interface tables byte by byte, as GetIfTable writes them, for the sampler's tests.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "counters/if_table.h"

namespace netglance::testing {

struct Row {
  std::vector<uint8_t> address;  // its size is the address length
  uint32_t inOctets = 0;
  uint32_t outOctets = 0;
  uint32_t speed = 0;
  uint32_t operStatus = 5;  // "down"; plays no part in what counts
  uint32_t index = 0;       // dwIndex
};

inline void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

inline std::vector<uint8_t> MakeIfTable(const std::vector<Row>& rows, size_t bufferSize = kIfTableBufferSize) {
  std::vector<uint8_t> table(bufferSize, 0xCC);  // junk outside the rows
  PutU32(table.data(), static_cast<uint32_t>(rows.size()));
  for (size_t i = 0; i < rows.size() && kIfTableHeaderSize + (i + 1) * kIfRowSize <= bufferSize; ++i) {
    uint8_t* row = table.data() + kIfTableHeaderSize + i * kIfRowSize;
    std::memset(row, 0, kIfRowSize);
    PutU32(row + kIfRowIndex, rows[i].index);
    PutU32(row + 516, 6);                 // dwType: ethernet
    PutU32(row + 540, 2);                 // dwAdminStatus: down
    PutU32(row + 544, rows[i].operStatus);
    PutU32(row + kIfRowSpeed, rows[i].speed);
    PutU32(row + kIfRowPhysAddrLen, static_cast<uint32_t>(rows[i].address.size()));
    if (!rows[i].address.empty())
      std::memcpy(row + kIfRowPhysAddr, rows[i].address.data(), std::min<size_t>(rows[i].address.size(), 8));
    PutU32(row + kIfRowInOctets, rows[i].inOctets);
    PutU32(row + kIfRowOutOctets, rows[i].outOctets);
  }
  return table;
}

inline const std::vector<uint8_t> kMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

}  // namespace netglance::testing
