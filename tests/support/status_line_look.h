// How the status line reads to someone looking at it. A picture of the label's client area is
// held against the expected text as a centred static control of the right kind draws it:
// DEFAULT_GUI_FONT, white on (1, 90, 254), DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK in a
// 275 x 15 rectangle, so that a text longer than a line is cut after its first line, as the
// label cuts it. Drawing the reference here, with the system's own text drawing and none of
// the program's code, makes the look the oracle: white text on a white bar, black text on
// grey, a bold system font or a text shifted off centre all differ from it in many pixels,
// although each of them still has "white" or "blue" pixels in it.
//
// Header-only, for any test that has the label's pixels: a window test reads the label through
// its own DC, a test of the running exe from another process reads it from the screen
// (CaptureClient(label, CaptureSource::Screen)).
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/dib_pixels.h"

namespace netglance::testing {

inline constexpr int kStatusLineWidth = 275;
inline constexpr int kStatusLineHeight = 15;
inline constexpr Rgb kStatusLineInk{255, 255, 255};
inline constexpr Rgb kStatusLineGround{1, 90, 254};

// A channel may be this far off before a pixel counts as different: far below the distance
// between the two colours (254 in red), far above any rounding of the same glyph's edges.
inline constexpr int kStatusLineColourSlack = 48;
// Pixels that may differ in all: less than one narrow glyph's worth.
inline constexpr int kStatusLineDifferingSlack = 12;

struct StatusLineLook {
  bool readable = false;
  int differing = 0;      // pixels unlike the reference rendering of the expected text
  int ink = 0;            // pixels of the text colour, seen and in the reference
  int expectedInk = 0;
  int ground = 0;         // pixels of the ground colour, seen and in the reference
  int expectedGround = 0;
  std::string verdict;    // what a reader would notice, for a failure message
};

// The text as Windows-1251 bytes, drawn as the label is meant to draw it, in a picture of the
// label's size. Empty when the picture could not be made.
inline Pixels DrawStatusLineReference(std::string_view text1251) {
  std::wstring wide(text1251.size(), L'\0');
  const int length = MultiByteToWideChar(1251, 0, text1251.data(), static_cast<int>(text1251.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  wide.resize(length > 0 ? static_cast<size_t>(length) : 0);
  return DrawInto(kStatusLineWidth, kStatusLineHeight, [&](HDC dc) {
    RECT area{0, 0, kStatusLineWidth, kStatusLineHeight};
    HBRUSH ground = CreateSolidBrush(RGB(kStatusLineGround.red, kStatusLineGround.green, kStatusLineGround.blue));
    FillRect(dc, &area, ground);
    DeleteObject(ground);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetTextColor(dc, RGB(kStatusLineInk.red, kStatusLineInk.green, kStatusLineInk.blue));
    SetBkColor(dc, RGB(kStatusLineGround.red, kStatusLineGround.green, kStatusLineGround.blue));
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &area, DT_CENTER | DT_EXPANDTABS | DT_WORDBREAK);
    SelectObject(dc, oldFont);
  });
}

// Judges `seen`, the label's client area top row first, as showing `text1251`.
inline StatusLineLook JudgeStatusLine(const Pixels& seen, std::string_view text1251) {
  StatusLineLook look;
  if (seen.width != kStatusLineWidth || seen.height != kStatusLineHeight) {
    char size[96];
    std::snprintf(size, sizeof size, "the label is %dx%d, not %dx%d", seen.width, seen.height, kStatusLineWidth,
                  kStatusLineHeight);
    look.verdict = size;
    return look;
  }
  const Pixels reference = DrawStatusLineReference(text1251);
  if (!reference.ok()) {
    look.verdict = "no reference picture could be drawn";
    return look;
  }
  int firstX = -1, firstY = -1;
  for (int y = 0; y < seen.height; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      const Rgb s = seen.at(x, y);
      const Rgb r = reference.at(x, y);
      look.ink += s == kStatusLineInk;
      look.expectedInk += r == kStatusLineInk;
      look.ground += s == kStatusLineGround;
      look.expectedGround += r == kStatusLineGround;
      const bool differs = std::abs(s.red - r.red) > kStatusLineColourSlack ||
                           std::abs(s.green - r.green) > kStatusLineColourSlack ||
                           std::abs(s.blue - r.blue) > kStatusLineColourSlack;
      if (differs && look.differing++ == 0) {
        firstX = x;
        firstY = y;
      }
    }
  }
  look.readable = look.expectedInk > 0 && look.differing <= kStatusLineDifferingSlack;
  char summary[256];
  std::snprintf(summary, sizeof summary,
                "%d of %d pixels unlike the text drawn white on (1, 90, 254) (first at %d,%d); "
                "ink %d (expected %d), ground %d (expected %d)",
                look.differing, seen.width * seen.height, firstX, firstY, look.ink, look.expectedInk, look.ground,
                look.expectedGround);
  look.verdict = summary;
  if (look.expectedInk == 0) look.verdict += "; the expected text draws no ink";
  return look;
}

}  // namespace netglance::testing
