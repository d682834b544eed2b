// A window's text as the program's own Windows-1251 bytes, read back with the system's tables
// (characters outside 1251 become '?'), so that the program's code takes no part in reading
// what it shows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace netglance::testing {

inline std::string Text1251FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(1251, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(1251, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
  return bytes;
}

inline std::string WindowText1251(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Text1251FromWide(text);
}

}  // namespace netglance::testing
