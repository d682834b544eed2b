// Builds interface tables byte by byte, as GetIfTable and GetIfTable2 write them, for the
// sampler's tests. The layouts are written out here with numbers of their own, not the reader's
// constants, so that a wrong offset in the reader cannot pass; the Wine tests check these numbers
// against the system's MIB_IFROW and MIB_IF_ROW2.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace netglance::testing {

// MIB_IFTABLE: a 32-bit row count, then the rows.
inline constexpr size_t kTableHeaderBytes = 4;
// MIB_IFROW: the fields a sampler reads, and its size.
struct RowLayout {
  static constexpr size_t kIndex = 512;
  static constexpr size_t kType = 516;
  static constexpr size_t kSpeed = 524;
  static constexpr size_t kPhysAddrLen = 528;
  static constexpr size_t kPhysAddr = 532;
  static constexpr size_t kAdminStatus = 540;
  static constexpr size_t kOperStatus = 544;
  static constexpr size_t kInOctets = 552;
  static constexpr size_t kOutOctets = 576;
  static constexpr size_t kSize = 860;
};

// The bytes of a table of `rows` rows.
constexpr size_t TableBytes(size_t rows) { return kTableHeaderBytes + rows * RowLayout::kSize; }

struct Row {
  std::vector<uint8_t> address;  // its size is the address length
  uint32_t inOctets = 0;
  uint32_t outOctets = 0;
  uint32_t speed = 0;
  uint32_t operStatus = 5;  // operational
  uint32_t index = 0;       // dwIndex
};

inline void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// A table of `rows` in a block of `bufferSize` bytes (just the rows by default). Bytes that no
// row holds are junk; rows past the end of the block are left out, their count still claimed.
inline std::vector<uint8_t> MakeIfTable(const std::vector<Row>& rows, size_t bufferSize = 0) {
  std::vector<uint8_t> table(bufferSize != 0 ? bufferSize : TableBytes(rows.size()), 0xCC);
  PutU32(table.data(), static_cast<uint32_t>(rows.size()));
  for (size_t i = 0; i < rows.size() && TableBytes(i + 1) <= table.size(); ++i) {
    uint8_t* row = table.data() + TableBytes(i);
    std::memset(row, 0, RowLayout::kSize);
    PutU32(row + RowLayout::kIndex, rows[i].index);
    PutU32(row + RowLayout::kType, 6);         // ethernet
    PutU32(row + RowLayout::kAdminStatus, 1);  // up
    PutU32(row + RowLayout::kOperStatus, rows[i].operStatus);
    PutU32(row + RowLayout::kSpeed, rows[i].speed);
    PutU32(row + RowLayout::kPhysAddrLen, static_cast<uint32_t>(rows[i].address.size()));
    if (!rows[i].address.empty())
      std::memcpy(row + RowLayout::kPhysAddr, rows[i].address.data(), std::min<size_t>(rows[i].address.size(), 8));
    PutU32(row + RowLayout::kInOctets, rows[i].inOctets);
    PutU32(row + RowLayout::kOutOctets, rows[i].outOctets);
  }
  return table;
}

inline const std::vector<uint8_t> kMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

// MIB_IF_TABLE2: a 32-bit row count, padding to the rows' 8-byte alignment, then the rows.
inline constexpr size_t kTable2HeaderBytes = 8;
// MIB_IF_ROW2 of a 32-bit build: the fields a sampler reads, and its size.
struct Row2Layout {
  static constexpr size_t kIndex = 8;
  static constexpr size_t kPhysAddrLen = 1056;
  static constexpr size_t kPhysAddr = 1060;
  static constexpr size_t kPermanentPhysAddr = 1092;
  static constexpr size_t kType = 1128;
  static constexpr size_t kFlags = 1152;
  static constexpr size_t kOperStatus = 1156;
  static constexpr size_t kAdminStatus = 1160;
  static constexpr size_t kTransmitSpeed = 1192;
  static constexpr size_t kReceiveSpeed = 1200;
  static constexpr size_t kInOctets = 1208;
  static constexpr size_t kOutOctets = 1280;
  static constexpr size_t kSize = 1352;
};
constexpr size_t Table2Bytes(size_t rows) { return kTable2HeaderBytes + rows * Row2Layout::kSize; }

// InterfaceAndOperStatusFlags: what Wine gives an Ethernet row (hardware interface, connector
// present), and the bit of a filter module.
inline constexpr uint8_t kEthernetFlags = 0x05;
inline constexpr uint8_t kFilterFlag = 0x02;
inline constexpr uint64_t kUnknownSpeed = UINT64_MAX;

struct Row2 {
  std::vector<uint8_t> address;  // its size is the address length (up to 32)
  uint64_t inOctets = 0;
  uint64_t outOctets = 0;
  uint64_t receiveSpeed = 0;
  uint64_t transmitSpeed = 0;
  uint32_t operStatus = 1;  // IfOperStatusUp
  uint32_t index = 0;       // InterfaceIndex
  uint8_t flags = kEthernetFlags;
};

inline void PutU64(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// A MIB_IF_TABLE2 of `rows`; bytes that no field named above holds are junk.
inline std::vector<uint8_t> MakeIfTable2(const std::vector<Row2>& rows) {
  std::vector<uint8_t> table(Table2Bytes(rows.size()), 0xCC);
  PutU32(table.data(), static_cast<uint32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    uint8_t* row = table.data() + Table2Bytes(i);
    const Row2& r = rows[i];
    PutU32(row + Row2Layout::kIndex, r.index);
    PutU32(row + Row2Layout::kType, 6);  // ethernet
    PutU32(row + Row2Layout::kPhysAddrLen, static_cast<uint32_t>(r.address.size()));
    std::memset(row + Row2Layout::kPhysAddr, 0, 32);
    if (!r.address.empty()) std::memcpy(row + Row2Layout::kPhysAddr, r.address.data(), std::min<size_t>(r.address.size(), 32));
    std::memcpy(row + Row2Layout::kPermanentPhysAddr, row + Row2Layout::kPhysAddr, 32);
    row[Row2Layout::kFlags] = r.flags;
    PutU32(row + Row2Layout::kOperStatus, r.operStatus);
    PutU32(row + Row2Layout::kAdminStatus, 1);
    PutU64(row + Row2Layout::kTransmitSpeed, r.transmitSpeed);
    PutU64(row + Row2Layout::kReceiveSpeed, r.receiveSpeed);
    PutU64(row + Row2Layout::kInOctets, r.inOctets);
    PutU64(row + Row2Layout::kOutOctets, r.outOctets);
  }
  return table;
}

}  // namespace netglance::testing
