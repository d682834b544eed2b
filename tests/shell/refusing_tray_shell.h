// A tray shell for window tests: a notification area that is not running and a netshell.dll
// without icons, so the program runs without a tray icon and no test touches the real
// notification area. `requests` counts what reached it anyway.
#pragma once

#include "fake_tray_shell.h"

namespace netglance::testing {

class RefusingTrayShell final : public FakeTrayShell {
 public:
  RefusingTrayShell() {
    running = false;
    positions.clear();
  }
};

}  // namespace netglance::testing
