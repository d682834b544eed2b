// The program started for real, for tests that look at its window or drive its event loop: its
// tray accepts nothing (no test touches the real notification area) and its timer is stopped, so
// that ticks come from the test alone. Shut down when it goes.
#pragma once

#include <windows.h>

#include "refusing_tray_shell.h"
#include "shell/app.h"
#include "shell/object_registry.h"

namespace netglance::testing {

struct StartedProgram {
  StartedProgram() {
    if (started) KillTimer(window, kMainTimerNumber);
  }
  ~StartedProgram() { app.Shutdown(); }
  StartedProgram(const StartedProgram&) = delete;
  StartedProgram& operator=(const StartedProgram&) = delete;

  RefusingTrayShell tray;
  NetglanceApp app{GetModuleHandleA(nullptr), GetProcessHeap(), tray};
  bool started = app.Start();
  HWND window = app.window();
};

}  // namespace netglance::testing
