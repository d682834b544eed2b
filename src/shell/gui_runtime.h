// What the GUI layer sets up once, before any window exists: the common controls, the font
// every control is given, the window class's cursor and icon, and the main window's keyboard
// accelerators.
#pragma once

#include <windows.h>

namespace netglance {

// The accelerator commands: Tab and Shift+Tab move the focus among the children that have
// WS_TABSTOP.
inline constexpr WORD kNextTabStopCommand = 1;
inline constexpr WORD kPreviousTabStopCommand = 2;

struct GuiRuntime {
  HINSTANCE module = nullptr;
  HFONT controlFont = nullptr;  // the stock DEFAULT_GUI_FONT: never deleted
  HCURSOR cursor = nullptr;     // shared system cursor: never destroyed
  HICON icon = nullptr;         // the program's icon resource 1; the program carries none
  HACCEL accelerators = nullptr;
};

// Initialises the common controls library and loads the shared objects. Whatever fails is left
// null; nothing is reported.
GuiRuntime InitGuiRuntime(HINSTANCE module);

// Destroys the accelerator table (the rest is shared or stock) and empties `runtime`.
void DestroyAccelerators(GuiRuntime& runtime);

}  // namespace netglance
