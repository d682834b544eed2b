// The status line at the top of the main window: a centred static control, white text on
// (1, 90, 254). The label asks its parent for colours with WM_CTLCOLORSTATIC; the parent's
// procedure answers with AnswerStatusLabelColours.
#pragma once

#include <windows.h>

#include "shell/gui_runtime.h"

namespace netglance {

inline constexpr COLORREF kStatusTextColour = RGB(255, 255, 255);
inline constexpr COLORREF kStatusBackgroundColour = RGB(1, 90, 254);

// Creates the label as control 0 of `parent`, at (0, 7), 275 x 15, showing "0 Кбит/сек", with
// the runtime's font. Null when it cannot be made.
HWND CreateStatusLabel(HWND parent, const GuiRuntime& runtime);

// Gives the label its colours: white text, then the (1, 90, 254) ground with its solid brush;
// each of the two changes redraws the label. The brush lives until the label is destroyed.
void SetStatusLabelColours(HWND label);

// True when `control` is the status label; then `dc` has been given its colours and `brush`
// is the label's ground.
bool AnswerStatusLabelColours(HWND control, HDC dc, HBRUSH& brush);

// Shows `text` (zero-terminated Windows-1251) in the label. Does nothing without a label.
void SetStatusText(const char* text);

}  // namespace netglance
