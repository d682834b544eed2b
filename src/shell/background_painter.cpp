// The background painter: a table of the windows that have a tiled bitmap background, one
// memory DC shared by all their erases, and the window procedure put in front of each window's
// own.
#include "shell/background_painter.h"

#include <cstdlib>

#include "shell/scoped_win.h"

namespace netglance {
namespace {

struct BackgroundRecord {
  HWND window;
  WNDPROC previousWindowProc;  // null until BackgroundWindowProc has been installed
  HBITMAP bitmap;
  BOOL ownsBitmap;             // never set by SetWindowBackground: the caller owns its bitmap
  LONG width;
  LONG height;
};

// Records are never removed, so an index stays valid for the life of the process; the array
// itself may move when it grows, so nobody holds a pointer into it across a call that may
// append. Plain C allocation: a failure is a null result, never an exception.
BackgroundRecord* g_records = nullptr;
int g_recordCount = 0;

// One memory DC for every erase of every window, made on the first message that needs it.
ScopedMemoryDc g_memoryDc;

void TileBitmap(HDC target, HWND hwnd, const BackgroundRecord& record) {
  RECT client{};
  if (!GetClientRect(hwnd, &client)) return;
  if (record.width < 1 || record.height < 1) return;
  ScopedSelect selected(g_memoryDc.get(), record.bitmap);
  if (!selected.ok()) return;
  // Whole tiles, column by column; the DC's clipping cuts the ones that overhang.
  for (LONG x = 0; x < client.right; x += record.width) {
    for (LONG y = 0; y < client.bottom; y += record.height) {
      BitBlt(target, x, y, record.width, record.height, g_memoryDc.get(), 0, 0, SRCCOPY);
    }
  }
}

}  // namespace

int FindBackgroundRecord(HWND hwnd, bool create) {
  for (int i = 0; i < g_recordCount; ++i) {
    if (g_records[i].window == hwnd) return i;
  }
  if (!create) return -1;
  void* grown = std::realloc(g_records, sizeof(BackgroundRecord) * (g_recordCount + 1u));
  if (grown == nullptr) return -1;  // the old table is untouched
  g_records = static_cast<BackgroundRecord*>(grown);
  g_records[g_recordCount] = BackgroundRecord{nullptr, nullptr, nullptr, FALSE, 0, 0};
  return g_recordCount++;
}

int SetWindowBackground(HWND target, HBITMAP source) {
  if (target == nullptr || source == nullptr) return 0;
  const int index = FindBackgroundRecord(target, true);
  if (index < 0) return 0;
  BITMAP description{};
  if (GetObjectA(source, sizeof(description), &description) == 0) return 0;

  BackgroundRecord& record = g_records[index];
  record.width = description.bmWidth;
  record.height = description.bmHeight;
  record.window = target;
  // Only once per window: a second install would make the painter forward to itself. The wide
  // entry points keep a Unicode window Unicode: installed through the ANSI ones, the procedure
  // would make every text of the window pass through the ANSI code page, and Cyrillic titles
  // turn into question marks where that code page is not 1251.
  if (record.previousWindowProc == nullptr) {
    record.previousWindowProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BackgroundWindowProc)));
  }
  // The class brush would otherwise be painted under the picture (and flicker); the old brush
  // is deleted, which does nothing when it is a system colour value rather than an object.
  DeleteObject(reinterpret_cast<HGDIOBJ>(
      static_cast<ULONG_PTR>(SetClassLongA(target, GCL_HBRBACKGROUND, 0))));
  record.bitmap = source;

  InvalidateRect(target, nullptr, TRUE);
  UpdateWindow(target);
  return index + 1;
}

LRESULT CALLBACK BackgroundWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!g_memoryDc) g_memoryDc.reset(CreateCompatibleDC(nullptr));
  const int index = FindBackgroundRecord(hwnd, false);
  if (index < 0) return DefWindowProcW(hwnd, message, wParam, lParam);

  if (message == WM_ERASEBKGND) {
    // Without a memory DC nothing is drawn, yet the erase counts as done; the next message
    // tries to make the DC again.
    if (g_memoryDc) TileBitmap(reinterpret_cast<HDC>(wParam), hwnd, g_records[index]);
    return 1;
  }
  const WNDPROC previous = g_records[index].previousWindowProc;
  if (previous != nullptr) return CallWindowProcW(previous, hwnd, message, wParam, lParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

void ReleaseWindowBackgrounds() {
  for (int i = 0; i < g_recordCount; ++i) {
    if (g_records[i].ownsBitmap) DeleteObject(g_records[i].bitmap);
  }
  // A later erase makes a new one.
  g_memoryDc.reset();
}

}  // namespace netglance
