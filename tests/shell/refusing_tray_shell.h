// A tray shell for window tests: it has no icons and accepts nothing, so the program runs
// without a tray icon and no test touches the real notification area.
#pragma once

#include "shell/tray_indicator.h"

namespace netglance::testing {

class RefusingTrayShell final : public TrayShell {
 public:
  BOOL NotifyIcon(DWORD, const NOTIFYICONDATAA&) override {
    ++requests;
    return FALSE;
  }
  HICON ExtractNetshellIcon(UINT) override { return nullptr; }
  void DestroyIcon(HICON) override {}
  int requests = 0;
};

}  // namespace netglance::testing
