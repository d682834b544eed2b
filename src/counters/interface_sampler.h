// One sample of the interface table: read it through IP Helper, with GetIfTable2 where the system
// has it and else into a buffer that grows when the table has outgrown it, and keep the rows that
// count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/interface_sample.h"
#include "counters/if_table.h"
#include "counters/ip_helper.h"

namespace netglance {

class InterfaceSampler {
 public:
  // GetIfTable's buffer first holds 513 rows. It grows to what GetIfTable asks for, up to this
  // bound (about 9,750 rows); a table that needs more cannot be sampled.
  static constexpr size_t kInitialTableBytes = kIfTableHeaderSize + 513 * kIfRowSize;  // 441,184
  static constexpr size_t kMaxTableBytes = size_t{8} << 20;

  explicit InterfaceSampler(IpHelper& ipHelper);

  // Fills `sample` with the rows that have a hardware address and returns true: from GetIfTable2
  // where the system has it, every row but the filter modules, with 64-bit counters; else from
  // GetIfTable, with 32-bit ones. When GetIfTable finds the buffer too small it is grown to the
  // size asked for, within the bound, and asked once more; the larger buffer is kept for later
  // samples. Returns false, and leaves `sample` untouched, when IP Helper cannot be had or the
  // reading answers an error: a failed read is no sample.
  bool SampleInterfaces(InterfaceSample& sample);

 private:
  // Replaces the buffer by one of `bytes`, if that is larger and within the bound and can be had.
  bool Grow(uint32_t bytes);

  struct Free {
    void operator()(uint8_t* block) const { std::free(block); }
  };
  IpHelper& ipHelper_;
  // Left unfilled (malloc, not a zeroed new[]): only the pages that GetIfTable writes become
  // resident, where a zero fill would make all of it so for the life of the process; on a system
  // with GetIfTable2 none are. Null, with a size of 0, when not even the first block could be had.
  std::unique_ptr<uint8_t, Free> table_;
  size_t tableBytes_ = 0;
};

}  // namespace netglance
