// The status line at the top of the main window: a centred static control, white text on
// (1, 90, 254). The label asks its parent for colours with WM_CTLCOLORSTATIC; the parent's
// procedure answers with AnswerColours.
#pragma once

#include <windows.h>

#include "shell/control_subclass.h"
#include "shell/gui_runtime.h"
#include "shell/scoped_win.h"

namespace netglance {

inline constexpr int kStatusLabelId = 0;  // control 0
inline constexpr COLORREF kStatusTextColour = RGB(255, 255, 255);
inline constexpr COLORREF kStatusBackgroundColour = RGB(1, 90, 254);

// The label and its ground brush. The control is a child of its parent and normally goes with
// it; the brush goes with the control. Whatever is left when the object goes is released then.
class StatusLabel {
 public:
  StatusLabel() = default;
  ~StatusLabel() { label_.reset(); }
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

  HWND get() const { return label_.get(); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  ScopedWindow label_;  // let go, not destroyed, when the parent takes it along
  ScopedBrush ground_;  // deleted when the label is destroyed
  ControlSubclass subclass_;
};

}  // namespace netglance
