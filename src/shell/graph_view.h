// The graph view under the status line: a static control whose painting is replaced by drawing
// the bitmap it has been given, by reference, and nothing else.
#pragma once

#include <windows.h>

#include "shell/gui_runtime.h"

namespace netglance {

// Creates the view as control 2 of `parent`, at (20, 27), 250 x 50, with no bitmap; the part of
// the parent under it is redrawn at once, so the parent's background shows there. Null when it
// cannot be made.
HWND CreateGraphView(HWND parent, const GuiRuntime& runtime);

// Makes `view` show `bitmap` (not copied, not owned) and repaints it at once, without erasing
// its ground first. Does nothing when `view` is null.
void ShowGraphImage(HWND view, HBITMAP bitmap);
// The same for the program's graph view, control 2.
void ShowGraphImage(HBITMAP bitmap);

// The bitmap `view` shows, or null.
HBITMAP GraphViewBitmap(HWND view);

}  // namespace netglance
