#include "shell/graph_view.h"

namespace netglance {
namespace {

constexpr DWORD kGraphViewStyle = WS_CHILD | WS_VISIBLE | SS_NOTIFY;  // 0x50000100
constexpr int kX = 20, kY = 27, kWidth = 250, kHeight = 50;

// The bitmap in `dc` at (0, 0) in its own size; nothing without one.
void DrawViewBitmap(HWND view, HDC dc) {
  HBITMAP bitmap = GraphViewBitmap(view);
  if (bitmap == nullptr || dc == nullptr) return;
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof(description), &description) == 0) return;
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, description.bmWidth,
             description.bmHeight, DST_BITMAP);
}

}  // namespace

LRESULT CALLBACK GraphView::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      DrawViewBitmap(hwnd, dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_PRINT:
    case WM_PRINTCLIENT:
      DrawViewBitmap(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      // The bitmap covers the view: erasing first would flash the ground between two graphs.
      return 1;
    case WM_NCDESTROY:
      if (auto* self = static_cast<GraphView*>(SubclassOwner(hwnd))) {
        if (self->view_.get() == hwnd) self->view_.release();
      }
      break;
    default:
      break;
  }
  return CallPreviousProc(hwnd, message, wParam, lParam);
}

bool GraphView::Create(HWND parent, const GuiRuntime& runtime) {
  if (view_) return false;
  view_.reset(CreateWindowExW(0, L"STATIC", L"", kGraphViewStyle, kX, kY, kWidth, kHeight, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGraphViewId)),
                              runtime.module, nullptr));
  if (!view_) return false;
  SubclassControl(view_.get(), &Proc, subclass_, this);
  SendMessageW(view_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(runtime.controlFont), TRUE);
  // No bitmap yet: what shows here is the parent's background, painted now.
  RECT area{kX, kY, kX + kWidth, kY + kHeight};
  RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return true;
}

void ShowGraphImage(HWND view, HBITMAP bitmap) {
  if (view == nullptr) return;
  SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bitmap));
  InvalidateRect(view, nullptr, FALSE);
  UpdateWindow(view);
}

HBITMAP GraphViewBitmap(HWND view) {
  if (view == nullptr) return nullptr;
  return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(view, GWLP_USERDATA));
}

}  // namespace netglance
