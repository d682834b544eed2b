// IP Helper as Windows provides it, loaded afresh for every sample.
#pragma once

#include <memory>

#include "counters/interface_sampler.h"

namespace netglance {

class Win32IpHelper final : public IpHelper {
 public:
  Win32IpHelper() = default;
  Win32IpHelper(const Win32IpHelper&) = delete;
  Win32IpHelper& operator=(const Win32IpHelper&) = delete;

  // Loads IPHLPAPI.DLL from the system directory by its full path: a bare name could be answered
  // by a file of that name beside the program or in the current directory.
  bool Load() override;
  bool ResolveGetIfTable() override;
  uint32_t GetIfTable(uint8_t* table, uint32_t* size, bool order) override;
  void Unload() override;

 private:
  // Frees the library (FreeLibrary); this header stays free of windows.h.
  struct FreeModule {
    void operator()(void* module) const;
  };

  // The loaded library (an HMODULE), between Load and Unload; a helper that goes while one is
  // loaded frees it on the way.
  std::unique_ptr<void, FreeModule> module_;
  void* getIfTable_ = nullptr;  // the function, as GetProcAddress found it
};

}  // namespace netglance
