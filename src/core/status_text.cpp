#include "core/status_text.h"

#include <cmath>
#include <cstdio>

namespace netglance {

namespace {

// Windows-1251 bytes of the fixed parts of the status line.
constexpr char kKbitUnitIn[] = "\x20\xCA\xE1\xE8\xF2\x2F\xF1\x20\x20\x20\x20\xC2\xF5\x3D";  // " Кбит/с    Вх="
constexpr char kKbUnitOut[] = "\x20\xCA\xE1\x2F\x63\x20\x20\x20\x20\xC8\xF1\xF5\x3D";      // " Кб/c    Исх="
constexpr char kKbUnit[] = "\x20\xCA\xE1\x2F\x63";                                         // " Кб/c"

void AppendFixed2(std::string& out, double value) {
  char digits[64];
#if defined(_WIN32)
  // The system runtime's formatter (msvcrt), so the program shows what Windows' own printf shows.
  int n = _snprintf(digits, sizeof digits, "%.2f", value);
#else
  int n = std::snprintf(digits, sizeof digits, "%.2f", value);
#endif
  if (n > 0 && n < static_cast<int>(sizeof digits)) out.append(digits, static_cast<size_t>(n));
}

}  // namespace

std::string FormatStatusText(uint64_t linkSpeed, int32_t deltaIn, int32_t deltaOut) {
  std::string text;
  text.reserve(96);
  AppendFixed2(text, static_cast<double>(linkSpeed) / 1000.0);
  text += kKbitUnitIn;
  AppendFixed2(text, static_cast<double>(deltaIn) / 1024.0);
  text += kKbUnitOut;
  AppendFixed2(text, static_cast<double>(deltaOut) / 1024.0);
  text += kKbUnit;
  return text;
}

int32_t ComputeBarHeight(int32_t deltaIn) {
  // 1024.2, not 1024: the graph's scale is a shade under 10 KB per pixel.
  const double tenthsOfKb = static_cast<double>(deltaIn) / 1024.2;
  const double height = tenthsOfKb / 10.0;
  // nearbyint rounds half to even in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(height));
}

std::optional<ActivityState> ClassifyActivity(int32_t deltaIn, int32_t deltaOut) {
  if (deltaIn < 0 || deltaOut < 0) return std::nullopt;
  if (deltaIn > 0) return deltaOut > 0 ? ActivityState::Both : ActivityState::ReceiveOnly;
  return deltaOut > 0 ? ActivityState::SendOnly : ActivityState::Idle;
}

}  // namespace netglance
