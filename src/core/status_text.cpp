#include "core/status_text.h"

#include <cmath>
#include <cstdio>

namespace netglance {

namespace {

// Windows-1251 bytes of the fixed parts of the status line.
constexpr char kKbitUnitIn[] = "\x20\xCA\xE1\xE8\xF2\x2F\xF1\x20\x20\x20\x20\xC2\xF5\x3D";  // " Кбит/с    Вх="
constexpr char kKbUnitOut[] = "\x20\xCA\xE1\x2F\x63\x20\x20\x20\x20\xC8\xF1\xF5\x3D";      // " Кб/c    Исх="
constexpr char kKbUnit[] = "\x20\xCA\xE1\x2F\x63";                                         // " Кб/c"

}  // namespace

std::string FormatStatusText(uint64_t linkSpeed, int32_t deltaIn, int32_t deltaOut) {
  // One formatting call for the whole line: it runs every second, and the longest line (a
  // 20-digit link speed, two 7-digit rates) is well below the buffer's size.
  char line[128];
#if defined(_WIN32)
  // The system runtime's formatter (msvcrt), so the program shows what Windows' own printf shows.
  const int n = _snprintf(line, sizeof line, "%.2f%s%.2f%s%.2f%s",
#else
  const int n = std::snprintf(line, sizeof line, "%.2f%s%.2f%s%.2f%s",
#endif
                              static_cast<double>(linkSpeed) / 1000.0, kKbitUnitIn,
                              static_cast<double>(deltaIn) / 1024.0, kKbUnitOut,
                              static_cast<double>(deltaOut) / 1024.0, kKbUnit);
  if (n <= 0 || n >= static_cast<int>(sizeof line)) return {};
  return std::string(line, static_cast<size_t>(n));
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
