// The window's background picture as it is meant to look, in one place: the generator of
// resources/background.png draws it from here, and the tests check the decoded picture (and what
// the running program shows) against it. A 275 x 83 picture in the status line's blue, carrying
// the scale of the traffic graph in white: the label 500 at the top of a vertical axis, the
// label 0 at its foot, a tick in between, and a baseline under the graph's 250 columns.
// Self-contained, as the host tool that writes the picture includes it without the program:
// included as "resources/background_marks.h" by what links netglance_background_marks.
#pragma once

#include <cstdint>

namespace netglance::background {

inline constexpr int kWidth = 275;
inline constexpr int kHeight = 83;

// The ground and the marks, as (red, green, blue).
inline constexpr uint8_t kGround[3] = {1, 90, 254};
inline constexpr uint8_t kMark[3] = {255, 255, 255};

// The digits are 3 pixels wide and 6 high; each row is a mask of columns, bit 0 the left one.
inline constexpr uint8_t kDigit5[6] = {0b111, 0b001, 0b011, 0b100, 0b101, 0b010};
inline constexpr uint8_t kDigit0[6] = {0b010, 0b101, 0b101, 0b101, 0b101, 0b010};

struct Digit {
  const uint8_t* rows;
  int left, top;
};
inline constexpr Digit kDigits[] = {
    {kDigit5, 4, 24}, {kDigit0, 9, 24}, {kDigit0, 14, 24},  // "500" at the top of the axis
    {kDigit0, 9, 76},                                       // "0" at its foot
};

struct Line {
  int left, right, top, bottom;  // inclusive
};
inline constexpr Line kLines[] = {
    {10, 10, 33, 50},   // axis above the tick
    {8, 12, 53, 53},    // the tick half way up
    {10, 10, 56, 72},   // axis below the tick
    {20, 269, 79, 79},  // baseline under the graph's columns
};

// True when picture pixel (x, y), y from the top, is part of a mark.
constexpr bool IsMark(int x, int y) {
  for (const Digit& d : kDigits) {
    if (x >= d.left && x < d.left + 3 && y >= d.top && y < d.top + 6 &&
        ((d.rows[y - d.top] >> (x - d.left)) & 1) != 0) {
      return true;
    }
  }
  for (const Line& l : kLines) {
    if (x >= l.left && x <= l.right && y >= l.top && y <= l.bottom) return true;
  }
  return false;
}

}  // namespace netglance::background
