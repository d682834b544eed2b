#include "shell/status_label.h"

#include "shell/object_registry.h"
#include "shell/text_1251.h"
#include "shell/window_texts.h"

namespace netglance {
namespace {

constexpr DWORD kStatusLabelStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;  // 0x50020001
constexpr UINT kColourRedraw = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME;

WNDPROC g_staticProc = nullptr;

HBRUSH LabelBrush() { return static_cast<HBRUSH>(FindObject(ObjectKind::Brush, kStatusLabelNumber)); }

// The label's own procedure in front of the static control's: the brush goes with the label.
LRESULT CALLBACK StatusLabelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const WNDPROC staticProc = g_staticProc;
  if (message == WM_NCDESTROY) {
    HBRUSH brush = LabelBrush();
    ForgetObject(ObjectKind::Brush, kStatusLabelNumber);
    if (brush != nullptr) DeleteObject(brush);
    if (FindControl(kStatusLabelNumber) == hwnd) ForgetObject(ObjectKind::Control, kStatusLabelNumber);
  }
  if (staticProc == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return CallWindowProcW(staticProc, hwnd, message, wParam, lParam);
}

}  // namespace

HWND CreateStatusLabel(HWND parent, const GuiRuntime& runtime) {
  const std::wstring text = WideFrom1251(kFirstStatusText);
  HWND label = CreateWindowExW(0, L"Static", text.c_str(), kStatusLabelStyle, 0, 7, 275, 15, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusLabelNumber)),
                               runtime.module, nullptr);
  if (label == nullptr) return nullptr;
  g_staticProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StatusLabelProc)));
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(runtime.controlFont), TRUE);
  RegisterObject(ObjectKind::Control, kStatusLabelNumber, label);
  return label;
}

void SetStatusLabelColours(HWND label) {
  if (label == nullptr) return;
  // The text colour is answered together with the ground (below), as the colours are only
  // ever set as a pair; each change still redraws the label, as a change of colour does.
  RedrawWindow(label, nullptr, nullptr, kColourRedraw);
  HBRUSH old = LabelBrush();
  RegisterObject(ObjectKind::Brush, kStatusLabelNumber, CreateSolidBrush(kStatusBackgroundColour));
  if (old != nullptr) DeleteObject(old);
  RedrawWindow(label, nullptr, nullptr, kColourRedraw);
}

bool AnswerStatusLabelColours(HWND control, HDC dc, HBRUSH& brush) {
  if (control == nullptr || control != FindControl(kStatusLabelNumber)) return false;
  HBRUSH ground = LabelBrush();
  if (ground == nullptr) return false;  // no colours set (or no brush): the system's own
  SetTextColor(dc, kStatusTextColour);
  SetBkColor(dc, kStatusBackgroundColour);
  brush = ground;
  return true;
}

void SetStatusText(const char* text) {
  HWND label = FindControl(kStatusLabelNumber);
  if (label == nullptr || text == nullptr) return;
  SetWindowTextW(label, WideFrom1251(text).c_str());
}

}  // namespace netglance
