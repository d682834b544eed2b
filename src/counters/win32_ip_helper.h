// IP Helper as Windows provides it, loaded afresh for every reading of the interface table.
#pragma once

#include "counters/ip_helper.h"

namespace netglance {

class Win32IpHelper final : public IpHelper {
 public:
  // Loads IPHLPAPI.DLL from the system directory by its full path (a bare name could be answered
  // by a file of that name beside the program or in the current directory), reads the table with
  // GetIfTable2 and FreeMibTable where it has both, else with GetIfTable, and frees the library
  // again.
  uint32_t ReadInterfaceTable(uint8_t* table, uint32_t* size, IfTable2Reader& reader) override;
};

}  // namespace netglance
