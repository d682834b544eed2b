// Finding Wine's notification area from a test: with no tray manager on the X display, Wine's
// explorer shows the icons in top-level windows of its own, one child window per icon. Another
// process can find these windows and read their pixels from the screen.
#pragma once

#include <windows.h>

#include <vector>

namespace netglance::testing {

inline constexpr wchar_t kWineTrayClass[] = L"__winex11_standalone_tray";
inline constexpr wchar_t kWineTrayIconClass[] = L"__winex11_tray_icon";

// The first visible tray window, or null: Wine takes the window away with its last icon.
inline HWND WineTrayWindow() {
  HWND tray = nullptr;
  while ((tray = FindWindowExW(nullptr, tray, kWineTrayClass, nullptr)) != nullptr) {
    if (IsWindowVisible(tray)) return tray;
  }
  return nullptr;
}

// The visible icon windows of every visible tray window, in the order Wine lists them.
inline std::vector<HWND> WineTrayIcons() {
  std::vector<HWND> icons;
  HWND tray = nullptr;
  while ((tray = FindWindowExW(nullptr, tray, kWineTrayClass, nullptr)) != nullptr) {
    if (!IsWindowVisible(tray)) continue;
    EnumChildWindows(
        tray,
        [](HWND child, LPARAM param) WINAPI -> BOOL {
          wchar_t name[64] = {};
          GetClassNameW(child, name, 64);
          if (IsWindowVisible(child) && lstrcmpW(name, kWineTrayIconClass) == 0) {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&icons));
  }
  return icons;
}

}  // namespace netglance::testing
