#include "shell/status_label.h"

#include "shell/text_1251.h"
#include "shell/window_texts.h"

namespace netglance {
namespace {

constexpr DWORD kStatusLabelStyle = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_CENTER;  // 0x50020001
constexpr UINT kColourRedraw = RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ERASE | RDW_FRAME;

}  // namespace

bool StatusLabel::Create(HWND parent, const GuiRuntime& runtime) {
  if (label_ != nullptr) return false;
  const std::wstring text = WideFrom1251(kFirstStatusText);
  label_ = CreateWindowExW(0, L"Static", text.c_str(), kStatusLabelStyle, 0, 7, 275, 15, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kStatusLabelId)), runtime.module, nullptr);
  if (label_ == nullptr) return false;
  SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(runtime.controlFont), TRUE);
  return true;
}

void StatusLabel::SetColours() {
  if (label_ == nullptr) return;
  // The text colour is answered together with the ground (below), as the colours are only
  // ever set as a pair; each change still redraws the label, as a change of colour does.
  RedrawWindow(label_, nullptr, nullptr, kColourRedraw);
  ground_.reset(CreateSolidBrush(kStatusBackgroundColour));
  RedrawWindow(label_, nullptr, nullptr, kColourRedraw);
}

bool StatusLabel::AnswerColours(HWND control, HDC dc, HBRUSH& brush) const {
  if (control == nullptr || control != label_) return false;
  if (!ground_) return false;  // no colours set (or no brush): the system's own
  SetTextColor(dc, kStatusTextColour);
  SetBkColor(dc, kStatusBackgroundColour);
  brush = ground_.get();
  return true;
}

void StatusLabel::SetText(const char* text) {
  if (label_ == nullptr || text == nullptr) return;
  SetWindowTextW(label_, WideFrom1251(text).c_str());
}

}  // namespace netglance
