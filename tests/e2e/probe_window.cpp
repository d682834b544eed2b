#include "probe_window.h"

#include <cstdio>
#include <vector>

namespace netglance::e2e {

namespace {

std::string NarrowFromWide(std::wstring_view text, UINT codePage) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::wstring WideFrom1251(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) {
    MultiByteToWideChar(1251, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  }
  return out;
}

std::string Text1251FromWide(std::wstring_view text) { return NarrowFromWide(text, 1251); }
std::string Utf8FromWide(std::wstring_view text) { return NarrowFromWide(text, CP_UTF8); }

std::string HexBytes(std::string_view bytes) {
  std::string out;
  char buffer[4];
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
    if (GetTickCount() - start >= timeoutMs) return nullptr;
    Sleep(25);
  }
}

std::wstring WindowTextOf(HWND window) {
  wchar_t buffer[512] = {};
  const int length = GetWindowTextW(window, buffer, 512);
  return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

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
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

namespace {

std::vector<HWND> TrayIcons() {
  std::vector<HWND> icons;
  HWND tray = nullptr;
  while ((tray = FindWindowExW(nullptr, tray, L"__winex11_standalone_tray", nullptr)) != nullptr) {
    if (!IsWindowVisible(tray)) continue;
    EnumChildWindows(
        tray,
        [](HWND child, LPARAM param) WINAPI -> BOOL {
          if (IsWindowVisible(child) && ClassNameOf(child) == L"__winex11_tray_icon") {
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&icons));
  }
  return icons;
}

}  // namespace

int CountTrayIcons() { return static_cast<int>(TrayIcons().size()); }

HWND FirstTrayIcon() {
  const std::vector<HWND> icons = TrayIcons();
  return icons.empty() ? nullptr : icons.front();
}

}  // namespace netglance::e2e
