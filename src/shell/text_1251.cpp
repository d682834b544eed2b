#include "shell/text_1251.h"

#include <windows.h>

namespace netglance {

namespace {
constexpr UINT kCyrillicCodePage = 1251;
}

std::wstring WideFrom1251(std::string_view text) {
  if (text.empty()) return {};
  const int n = MultiByteToWideChar(kCyrillicCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(kCyrillicCodePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Text1251FromWide(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(kCyrillicCodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                    nullptr, nullptr);
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(kCyrillicCodePage, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                      nullptr);
  return bytes;
}

}  // namespace netglance
