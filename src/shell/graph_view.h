// The graph view under the status line: a static control whose painting is replaced by drawing
// the bitmap it has been given, by reference, and nothing else.
#pragma once

#include <windows.h>

#include "shell/control_subclass.h"
#include "shell/gui_runtime.h"
#include "shell/scoped_win.h"

namespace netglance {

inline constexpr int kGraphViewId = 2;  // control 2

// The view control. It is a child of its parent and normally goes with it; whatever is left
// when the object goes is destroyed then. It never owns the bitmap it shows.
class GraphView {
 public:
  GraphView() = default;
  ~GraphView() { view_.reset(); }
  GraphView(const GraphView&) = delete;
  GraphView& operator=(const GraphView&) = delete;

  // Creates the view as control 2 of `parent`, at (20, 27), 250 x 50, with no bitmap; the part
  // of the parent under it is redrawn at once, so the parent's background shows there. False
  // when it cannot be made (or has been made already).
  bool Create(HWND parent, const GuiRuntime& runtime);

  HWND get() const { return view_.get(); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  ScopedWindow view_;  // let go, not destroyed, when the parent takes it along
  ControlSubclass subclass_;
};

// Makes `view` show `bitmap` (not copied, not owned) and repaints it at once, without erasing
// its ground first. Does nothing when `view` is null.
void ShowGraphImage(HWND view, HBITMAP bitmap);

// The bitmap `view` shows, or null.
HBITMAP GraphViewBitmap(HWND view);

}  // namespace netglance
