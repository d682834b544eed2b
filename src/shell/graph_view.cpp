#include "shell/graph_view.h"

#include "shell/object_registry.h"

namespace netglance {
namespace {

constexpr DWORD kGraphViewStyle = WS_CHILD | WS_VISIBLE | SS_NOTIFY;  // 0x50000100
constexpr int kX = 20, kY = 27, kWidth = 250, kHeight = 50;

WNDPROC g_staticProc = nullptr;

// The bitmap in `dc` at (0, 0) in its own size; nothing without one.
void DrawViewBitmap(HWND view, HDC dc) {
  HBITMAP bitmap = GraphViewBitmap(view);
  if (bitmap == nullptr || dc == nullptr) return;
  BITMAP description{};
  if (GetObjectA(bitmap, sizeof(description), &description) == 0) return;
  DrawStateA(dc, nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, description.bmWidth,
             description.bmHeight, DST_BITMAP);
}

LRESULT CALLBACK GraphViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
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
      if (FindControl(kGraphViewNumber) == hwnd) ForgetObject(ObjectKind::Control, kGraphViewNumber);
      break;
    default:
      break;
  }
  if (g_staticProc == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
  return CallWindowProcW(g_staticProc, hwnd, message, wParam, lParam);
}

}  // namespace

HWND CreateGraphView(HWND parent, const GuiRuntime& runtime) {
  HWND view = CreateWindowExW(0, L"STATIC", L"", kGraphViewStyle, kX, kY, kWidth, kHeight, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGraphViewNumber)),
                              runtime.module, nullptr);
  if (view == nullptr) return nullptr;
  g_staticProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GraphViewProc)));
  SendMessageW(view, WM_SETFONT, reinterpret_cast<WPARAM>(runtime.controlFont), TRUE);
  RegisterObject(ObjectKind::Control, kGraphViewNumber, view);
  // No bitmap yet: what shows here is the parent's background, painted now.
  RECT area{kX, kY, kX + kWidth, kY + kHeight};
  RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  return view;
}

void ShowGraphImage(HWND view, HBITMAP bitmap) {
  if (view == nullptr) return;
  SetWindowLongPtrW(view, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(bitmap));
  InvalidateRect(view, nullptr, FALSE);
  UpdateWindow(view);
}

void ShowGraphImage(HBITMAP bitmap) { ShowGraphImage(FindControl(kGraphViewNumber), bitmap); }

HBITMAP GraphViewBitmap(HWND view) {
  if (view == nullptr) return nullptr;
  return reinterpret_cast<HBITMAP>(GetWindowLongPtrW(view, GWLP_USERDATA));
}

}  // namespace netglance
