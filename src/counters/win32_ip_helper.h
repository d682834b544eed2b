// IP Helper as Windows provides it, loaded afresh for every read of the interface table.
#pragma once

#include "counters/interface_sampler.h"

namespace netglance {

class Win32IpHelper final : public IpHelper {
 public:
  // Loads IPHLPAPI.DLL from the system directory by its full path (a bare name could be answered
  // by a file of that name beside the program or in the current directory), calls its
  // GetIfTable and frees the library again.
  uint32_t ReadIfTable(uint8_t* table, uint32_t* size) override;
};

}  // namespace netglance
