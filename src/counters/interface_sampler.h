// One sample of the interface totals: load IP Helper, read the interface table, sum it, unload.
#pragma once

#include <cstdint>
#include <memory>

#include "core/traffic_types.h"

namespace netglance {

// The calls a sample makes into IP Helper. The real one (Win32IpHelper) loads the system's
// IPHLPAPI.DLL; the tests pass fakes that refuse each step or hand out a table of their own.
class IpHelper {
 public:
  virtual ~IpHelper() = default;
  // Loads the library; false when it cannot be had.
  virtual bool Load() = 0;
  // Finds GetIfTable in the loaded library; false when it is missing.
  virtual bool ResolveGetIfTable() = 0;
  // GetIfTable(table, size, order): 0 (NO_ERROR) when the table was written.
  virtual uint32_t GetIfTable(uint8_t* table, uint32_t* size, bool order) = 0;
  // Frees the library loaded by Load().
  virtual void Unload() = 0;
};

class InterfaceSampler {
 public:
  explicit InterfaceSampler(IpHelper& ipHelper);

  // Fills `totals` with the sums over the interfaces that have a hardware address, and its
  // members with the identities of exactly those rows, and returns true. Returns false and
  // leaves `totals` untouched when IP Helper or GetIfTable cannot be had, or when GetIfTable
  // reports an error (such as more than 513 interfaces): a failed read is no sample, and passing
  // it off as all-zero totals would show a bogus burst of traffic.
  bool SampleInterfaceTotals(InterfaceTotals& totals);

 private:
  IpHelper& ipHelper_;
  // Made once, sized for 513 rows, and reused by every sample.
  // Left unfilled: a zero fill would make all 431 KB of it resident for the life of the
  // process, where only the pages that GetIfTable writes need be.
  std::unique_ptr<uint8_t[]> table_;
  uint32_t tableSize_ = 0;
};

}  // namespace netglance
