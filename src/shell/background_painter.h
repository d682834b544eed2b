// Gives a window a tiled bitmap background: the window's procedure is replaced by one that
// answers WM_ERASEBKGND by tiling the bitmap over the client area from its top-left corner and
// passes every other message on unchanged.
#pragma once

#include <windows.h>

namespace netglance {

// From now on `target`'s background is `source`, tiled; the window is redrawn at once. Returns
// the window's record number counted from 1, or 0 when nothing was done. The caller keeps the
// bitmap alive for as long as the window can be painted.
int SetWindowBackground(HWND target, HBITMAP source);

// The window procedure that SetWindowBackground installs.
LRESULT CALLBACK BackgroundWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Releases the painter's graphics objects at the end of the program. The windows keep their
// records and procedures; an erase after this still paints.
void ReleaseWindowBackgrounds();

// Index of `hwnd`'s record, appending one when `create` is set and there is none; -1 otherwise.
int FindBackgroundRecord(HWND hwnd, bool create);

}  // namespace netglance
