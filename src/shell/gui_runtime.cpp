#include "shell/gui_runtime.h"

#include <commctrl.h>

namespace netglance {

GuiRuntime InitGuiRuntime(HINSTANCE module) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  GuiRuntime runtime;
  runtime.module = module;
  runtime.controlFont = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  runtime.cursor = LoadCursorA(nullptr, IDC_ARROW);
  runtime.icon = LoadIconA(module, MAKEINTRESOURCEA(1));
  ACCEL keys[] = {
      {FVIRTKEY, VK_TAB, kNextTabStopCommand},
      {FVIRTKEY | FSHIFT, VK_TAB, kPreviousTabStopCommand},
  };
  runtime.accelerators.reset(CreateAcceleratorTableA(keys, 2));
  return runtime;
}

}  // namespace netglance
