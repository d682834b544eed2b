// One way to put a procedure of the program's own in front of a control's: the control keeps
// the link to its previous procedure and to the object that owns it, so that the procedure
// reaches its state through the window and no process-wide variable is needed.
#pragma once

#include <windows.h>

namespace netglance {

struct ControlSubclass {
  WNDPROC previous = nullptr;  // the control's procedure before ours
  void* owner = nullptr;       // the object whose procedure ours is
};

// Installs `proc` in front of `control`'s procedure, through the wide entry point so that the
// control stays a Unicode window, and hangs `link` on the control. `link` must outlive the
// control or its subclassing (CallPreviousProc takes it off at WM_NCDESTROY). False, with
// nothing installed, when `control` is null or the property cannot be set.
bool SubclassControl(HWND control, WNDPROC proc, ControlSubclass& link, void* owner);

// The owner given to SubclassControl for `control`; null for a window that has no link.
void* SubclassOwner(HWND control);

// Hands the message to the procedure the control had before ours (DefWindowProcW when there is
// no link). At WM_NCDESTROY the link is taken off the control afterwards.
LRESULT CallPreviousProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace netglance
