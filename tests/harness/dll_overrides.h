// DLL overrides named for one exe name, in the prefix's registry
// (HKCU\Software\Wine\AppDefaults\<exe>\DllOverrides), never in WINEDLLOVERRIDES: Wine's desktop
// process, which holds the notification area, starts with whichever process first needs it, and
// a desktop that inherited overrides meant for the program would load a stand-in and die.
// Processes of other names keep Wine's own DLLs.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace netglance::harness {

class DllOverrides {
 public:
  // `values`: DLL name and load order, e.g. {"iphlpapi", "native"} (native only: a stand-in
  // that is missing stays missing instead of falling back to Wine's own).
  DllOverrides(std::wstring exe, const std::vector<std::pair<std::wstring, std::wstring>>& values);
  ~DllOverrides();
  DllOverrides(const DllOverrides&) = delete;
  DllOverrides& operator=(const DllOverrides&) = delete;

  bool ok() const { return ok_; }

 private:
  std::wstring exe_;
  bool ok_ = false;
};

// Takes the overrides of that exe name out of the registry, whoever put them there.
void ClearDllOverrides(const std::wstring& exe);

}  // namespace netglance::harness
