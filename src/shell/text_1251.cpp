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

}  // namespace netglance
