/*
 * Finds the program's windows from outside its process and reads their text, class, position and
 * tray icons. The main window is looked up by title, once or by polling, and its handle then
 * serves as the parent for finding a control by id. Failures come back as null handles or empty
 * strings, and nothing here writes to a report.
 */
#include "probe_window.h"

#include <cstdio>
#include <vector>

#include "support/wine_tray.h"

namespace netglance::e2e {

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  // The first call only measures. The length is passed explicitly, so the size includes no
  // terminator.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
  }
  return out;
}

std::string HexBytes(std::string_view bytes) {
  std::string out;
  char buffer[4];
  // As unsigned char, 0xCA prints as "ca"; a negative char would widen to "ffffffca" and be cut by
  // the buffer.
  for (unsigned char byte : bytes) {
    std::snprintf(buffer, sizeof buffer, "%02x", byte);
    if (!out.empty()) out += ' ';
    out += buffer;
  }
  return out;
}

HWND FindMainWindow() {
  const std::wstring title = WideFrom1251(kTitle1251);
  HWND window = FindWindowW(nullptr, title.c_str());
  return window != nullptr && IsWindowVisible(window) ? window : nullptr;
}

HWND WaitForMainWindow(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = FindMainWindow()) return window;
    // Tested after a lookup, so a timeout of 0 still tries once. The unsigned difference stays
    // right when the tick count wraps.
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(25);
  }
}

std::wstring WindowTextOf(HWND window) {
  wchar_t buffer[512] = {};
  const int length = GetWindowTextW(window, buffer, 512);
  return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

// Sends WM_GETTEXT so that the window itself answers, whereas GetWindowTextW on another process's
// window reads the stored caption. A window that does not answer within two seconds gives an empty
// string.
std::wstring TextAnsweredBy(HWND window) {
  wchar_t buffer[512] = {};
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer),
                           SMTO_ABORTIFHUNG, 2000, &length)) {
    return {};
  }
  return std::wstring(buffer, length < 512 ? length : 511);
}

std::wstring ClassNameOf(HWND window) {
  wchar_t buffer[256] = {};
  const int length = GetClassNameW(window, buffer, 256);
  return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

std::string DescribeTopLevelWindows() {
  std::string out;
  EnumWindows(
      [](HWND window, LPARAM param) WINAPI -> BOOL {
        if (!IsWindowVisible(window)) return TRUE;
        auto& text = *reinterpret_cast<std::string*>(param);
        text += "  " + Utf8FromWide(ClassNameOf(window)) + " | " +
                Utf8FromWide(WindowTextOf(window)) + "\n";
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&out));
  return out;
}

HWND FindChildById(HWND parent, int id) {
  struct Search {
    HWND parent;
    int id;
    HWND found;
  } search{parent, id, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM param) WINAPI -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        // The enumeration also visits nested descendants, so the parent is compared to accept
        // direct children only.
        if (GetParent(child) == s.parent && GetDlgCtrlID(child) == s.id) {
          s.found = child;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

RECT ChildRectInParent(HWND child) {
  RECT rect = {};
  GetWindowRect(child, &rect);
  // The rectangle is converted from screen coordinates as two points, its top-left and
  // bottom-right corners.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int CountTrayIcons() { return static_cast<int>(testing::WineTrayIcons().size()); }

HWND FirstTrayIcon() {
  const std::vector<HWND> icons = testing::WineTrayIcons();
  return icons.empty() ? nullptr : icons.front();
}

}  // namespace netglance::e2e
