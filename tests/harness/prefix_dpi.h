// The DPI Wine gives the programs of the test prefix. Wine 8 reads it as each process starts, from
// HKCU\Control Panel\Desktop\LogPixels where that value is there, else from
// HKEY_CURRENT_CONFIG\Software\Fonts\LogPixels (96 in a new prefix): a change reaches every
// program started after it, with no restart of the wineserver or the desktop, and none of those
// already running (the harness among them, whose own fonts and metrics stay as they were).
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace netglance::harness {

// The DPI the next program started in the prefix gets.
int ProgramDpi();

// For as long as it lives, the programs started in the prefix get `dpi` (set in the value Wine
// reads first); then that value is again what it was, or gone if there was none. 0 changes
// nothing.
class PrefixDpi {
 public:
  explicit PrefixDpi(int dpi);
  ~PrefixDpi();
  PrefixDpi(const PrefixDpi&) = delete;
  PrefixDpi& operator=(const PrefixDpi&) = delete;
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  bool changed_ = false;
  std::optional<DWORD> previous_;
  std::string why_;
};

// Takes away a DPI that a killed run left: the test prefix has no value of its own where Wine
// looks first.
bool PutBackPrefixDpi(std::string& why);

}  // namespace netglance::harness
