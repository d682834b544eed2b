// The status line at the top of the main window: a centred static control, white text on
// (1, 90, 254). The label asks its parent for colours with WM_CTLCOLORSTATIC; the parent's
// procedure answers with AnswerColours.
#pragma once

#include <windows.h>

#include "shell/gui_runtime.h"
#include "shell/scoped_win.h"

namespace netglance {

inline constexpr int kStatusLabelId = 0;  // control 0
inline constexpr COLORREF kStatusTextColour = RGB(255, 255, 255);
inline constexpr COLORREF kStatusBackgroundColour = RGB(1, 90, 254);

// The label and its ground brush. The control is a child of its parent and goes with it; the
// brush, made with the colours, is this object's own, and goes at Release or with the object,
// either of them after the control.
class StatusLabel {
 public:
  StatusLabel() = default;
  StatusLabel(const StatusLabel&) = delete;
  StatusLabel& operator=(const StatusLabel&) = delete;

  // Creates the label as control 0 of `parent`, at (0, 7), 275 x 15, showing "0 Кбит/сек",
  // with the runtime's font. False when it cannot be made (or has been made already).
  bool Create(HWND parent, const GuiRuntime& runtime);

  // Gives the label its colours: white text, then the (1, 90, 254) ground with its solid
  // brush; each of the two changes redraws the label. Nothing without a label.
  void SetColours();

  // True when `control` is this label and it has its colours; then `dc` has been given them and
  // `brush` is the label's ground.
  bool AnswerColours(HWND control, HDC dc, HBRUSH& brush) const;

  // Shows `text` (zero-terminated Windows-1251) in the label. Does nothing without a label.
  void SetText(const char* text);

  // The parent has destroyed the control: deletes the brush it was painted with and forgets it.
  void Release() {
    label_ = nullptr;
    ground_.reset();
  }

  HWND get() const { return label_; }

 private:
  HWND label_ = nullptr;  // the control; its parent destroys it
  ScopedBrush ground_;    // the label's ground, made with its colours
};

}  // namespace netglance
