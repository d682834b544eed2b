// One sample of the interface table: read it through IP Helper, growing the buffer when the
// table has outgrown it, and keep the rows that count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/interface_sample.h"
#include "counters/if_table.h"

namespace netglance {

// Answers of IpHelper::ReadIfTable: the Windows error codes they are.
inline constexpr uint32_t kIfTableRead = 0;                 // NO_ERROR
inline constexpr uint32_t kIfTableBufferTooSmall = 122;     // ERROR_INSUFFICIENT_BUFFER
inline constexpr uint32_t kIpHelperMissing = 126;           // ERROR_MOD_NOT_FOUND
inline constexpr uint32_t kGetIfTableMissing = 127;         // ERROR_PROC_NOT_FOUND

// Reading the interface table is one capability. The real one (Win32IpHelper) loads the
// system's IPHLPAPI.DLL for each read and frees it again; the tests pass fakes that script
// tables, refusals and errors.
class IpHelper {
 public:
  virtual ~IpHelper() = default;
  // GetIfTable(table, size, FALSE): the rows in the system's own order. Answers GetIfTable's own
  // status: kIfTableRead when the table was written; kIfTableBufferTooSmall, with the bytes the
  // table needs in *size and nothing written, when *size bytes (or a null table) cannot hold it;
  // any other error as GetIfTable gives it. kIpHelperMissing when the library cannot be loaded,
  // kGetIfTableMissing when it has no GetIfTable.
  virtual uint32_t ReadIfTable(uint8_t* table, uint32_t* size) = 0;
};

class InterfaceSampler {
 public:
  // The buffer first holds 513 rows. It grows to what GetIfTable asks for, up to this bound
  // (about 9,750 rows); a table that needs more cannot be sampled.
  static constexpr size_t kInitialTableBytes = kIfTableHeaderSize + 513 * kIfRowSize;  // 441,184
  static constexpr size_t kMaxTableBytes = size_t{8} << 20;

  explicit InterfaceSampler(IpHelper& ipHelper);

  // Fills `sample` with the rows that have a hardware address and returns true. When GetIfTable
  // finds the buffer too small it is grown to the size asked for, within the bound, and asked
  // once more; the larger buffer is kept for later samples. Returns false, and leaves `sample`
  // untouched, when IP Helper cannot be had or GetIfTable answers an error: a failed read is no
  // sample.
  bool SampleInterfaces(InterfaceSample& sample);

 private:
  // Replaces the buffer by one of `bytes`, if that is larger and within the bound and can be had.
  bool Grow(uint32_t bytes);

  struct Free {
    void operator()(uint8_t* block) const { std::free(block); }
  };
  IpHelper& ipHelper_;
  // Left unfilled (malloc, not a zeroed new[]): only the pages that GetIfTable writes become
  // resident, where a zero fill would make all of it so for the life of the process. Null, with
  // a size of 0, when not even the first block could be had.
  std::unique_ptr<uint8_t, Free> table_;
  size_t tableBytes_ = 0;
};

}  // namespace netglance
