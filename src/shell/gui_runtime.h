// What the GUI layer sets up once, before any window exists: the common controls, the font
// every control is given, the window class's cursor and icon, and the main window's keyboard
// accelerators.
#pragma once

#include <windows.h>

#include "shell/scoped_win.h"

namespace netglance {

// The accelerator commands: Tab and Shift+Tab move the focus among the children that have
// WS_TABSTOP.
inline constexpr WORD kNextTabStopCommand = 1;
inline constexpr WORD kPreviousTabStopCommand = 2;

// Move-only: it owns the accelerator table, which goes with it (or at an explicit reset). The
// rest is shared or stock and is never released.
struct GuiRuntime {
  HINSTANCE module = nullptr;
  HFONT controlFont = nullptr;  // the stock DEFAULT_GUI_FONT
  HCURSOR cursor = nullptr;     // shared system cursor
  HICON icon = nullptr;         // the program's icon resource 1 (resources/netglance.ico)
  ScopedAccelerators accelerators;
};

// Initialises the common controls library and loads the shared objects for windows of
// `module`. Whatever fails is left null; nothing is reported.
GuiRuntime InitGuiRuntime(HINSTANCE module);

}  // namespace netglance
