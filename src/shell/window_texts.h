// The window's own texts, as Windows-1251 bytes.
#pragma once

namespace netglance {

// "Трафик:   Вхлдящий  /  Исходящий": 32 bytes, three spaces after the colon, two on each side
// of the slash.
inline constexpr char kMainWindowTitle[] =
    "\xD2\xF0\xE0\xF4\xE8\xEA:   \xC2\xF5\xEB\xE4\xFF\xF9\xE8\xE9  /  "
    "\xC8\xF1\xF5\xEE\xE4\xFF\xF9\xE8\xE9";
static_assert(sizeof(kMainWindowTitle) == 33);

// "0 Кбит/сек": what the status line shows until the first tick reaches it.
inline constexpr char kFirstStatusText[] = "0 \xCA\xE1\xE8\xF2/\xF1\xE5\xEA";

}  // namespace netglance
