// How the status line reads to someone looking at it. A picture of the label's client area is
// held against the text as it must be read: the whole line on one line, centred at the top of the
// 275 x 15 label, white on (1, 90, 254), in the default GUI font where the line fits the label in
// it, else in the largest size of the same face that fits the label's width and height. The
// reference is drawn here by the system's own text drawing and none of the program's code, so
// that the look is the oracle: a line that wraps and loses its end, a lower edge cut off, a size
// other than the largest that fits, white text on a white bar, a bold system font or a text
// shifted off centre all differ from it in many pixels. And every character is looked for in its
// own place, so that one missing from a line in a small size (a few pixels of ink) shows too.
//
// The default GUI font is 8 points: 11 pixels at 96 DPI, scaled with the DPI (Wine gives a
// DPI-unaware program the real DPI and scales its fonts; Windows gives it 96). A process takes
// the DPI once, as it starts: one that looks at a program started at another DPI names it.
//
// Header-only, for any test that has the label's pixels: a window test reads the label through
// its own DC, a test of the running exe from another process reads it from the screen
// (CaptureClient(label, CaptureSource::Screen)).
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/dib_pixels.h"

namespace netglance::testing {

inline constexpr int kStatusLineWidth = 275;
inline constexpr int kStatusLineHeight = 15;
inline constexpr Rgb kStatusLineInk{255, 255, 255};
inline constexpr Rgb kStatusLineGround{1, 90, 254};

// A channel may be this far off before a pixel counts as different: far below the distance
// between the two colours (254 in red), far above any rounding of the same glyph's edges.
inline constexpr int kStatusLineColourSlack = 48;
// Pixels that may differ in all: less than one narrow glyph's worth in the default font.
inline constexpr int kStatusLineDifferingSlack = 12;

// A pixel nearer the text colour than the ground: red, which the ground has almost none of, past
// half way. Glyphs in small sizes are all edges, with few pixels of the text colour itself.
inline bool IsInk(Rgb pixel) { return pixel.red >= 128; }

// The DPI this process was started with.
inline int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// The default GUI font's character height in pixels at `dpi`, rounded as the system rounds it.
inline int DefaultGuiFontSize(int dpi) { return MulDiv(11, dpi, 96); }

// Where the line goes: the size it must be read in and each character's place.
struct StatusLineLayout {
  std::wstring text;
  int size = 0;        // character height in pixels
  int normalSize = 0;  // the default GUI font's
  int left = 0;        // where the first character begins
  std::vector<int> ends;  // where each character ends, from `left`
};

// The default GUI font's face at a character height of `size` pixels; null on failure.
inline HFONT MakeStatusLineFont(int size) {
  LOGFONTW font{};
  if (GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font) != static_cast<int>(sizeof font)) return nullptr;
  font.lfHeight = -size;
  font.lfWidth = 0;
  return CreateFontIndirectW(&font);
}

// The Windows-1251 `text1251` laid out as it must be read at `dpi`: the largest size, from the
// default GUI font's down, in which the whole line is no wider and no taller than the label (the
// smallest when none is).
inline StatusLineLayout LayOutStatusLine(std::string_view text1251, int dpi) {
  StatusLineLayout layout;
  layout.text.assign(text1251.size(), L'\0');
  const int length = MultiByteToWideChar(1251, 0, text1251.data(), static_cast<int>(text1251.size()),
                                         layout.text.data(), static_cast<int>(layout.text.size()));
  layout.text.resize(length > 0 ? static_cast<size_t>(length) : 0);
  layout.normalSize = DefaultGuiFontSize(dpi);
  HDC dc = CreateCompatibleDC(nullptr);
  for (int size = layout.normalSize; size >= 1 && dc != nullptr; --size) {
    HFONT font = MakeStatusLineFont(size);
    HGDIOBJ old = SelectObject(dc, font);
    std::vector<int> ends(layout.text.size());
    SIZE extent{};
    GetTextExtentExPointW(dc, layout.text.c_str(), static_cast<int>(layout.text.size()), 0, nullptr, ends.data(),
                          &extent);
    SelectObject(dc, old);
    DeleteObject(font);
    if ((extent.cx <= kStatusLineWidth && extent.cy <= kStatusLineHeight) || size == 1) {
      layout.size = size;
      layout.left = (kStatusLineWidth - extent.cx) / 2;
      layout.ends = ends;
      break;
    }
  }
  if (dc != nullptr) DeleteDC(dc);
  return layout;
}

// The line drawn as it must be read, in a picture of the label's size. Empty when the picture
// could not be made.
inline Pixels DrawStatusLineReference(const StatusLineLayout& layout) {
  return DrawInto(kStatusLineWidth, kStatusLineHeight, [&](HDC dc) {
    RECT area{0, 0, kStatusLineWidth, kStatusLineHeight};
    HBRUSH ground = CreateSolidBrush(RGB(kStatusLineGround.red, kStatusLineGround.green, kStatusLineGround.blue));
    FillRect(dc, &area, ground);
    DeleteObject(ground);
    HFONT font = MakeStatusLineFont(layout.size);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(kStatusLineInk.red, kStatusLineInk.green, kStatusLineInk.blue));
    SetBkColor(dc, RGB(kStatusLineGround.red, kStatusLineGround.green, kStatusLineGround.blue));
    DrawTextW(dc, layout.text.c_str(), static_cast<int>(layout.text.size()), &area,
              DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    DeleteObject(font);
  });
}

struct StatusLineLook {
  bool readable = false;
  int size = 0;           // the size the line must be read in
  int normalSize = 0;     // the default GUI font's
  int differing = 0;      // pixels unlike the reference rendering of the expected text
  int ink = 0;            // pixels nearer the text colour than the ground, seen and in the reference
  int expectedInk = 0;
  int ground = 0;         // pixels of the ground colour, seen and in the reference
  int expectedGround = 0;
  std::vector<int> missing;  // characters (from 0) of which less than half the ink is there
  std::string verdict;    // what a reader would notice, for a failure message
};

// Judges `seen`, the label's client area top row first, as showing `text1251` to a program that
// was started at `dpi`.
inline StatusLineLook JudgeStatusLine(const Pixels& seen, std::string_view text1251, int dpi = ScreenDpi()) {
  StatusLineLook look;
  if (seen.width != kStatusLineWidth || seen.height != kStatusLineHeight) {
    char size[96];
    std::snprintf(size, sizeof size, "the label is %dx%d, not %dx%d", seen.width, seen.height, kStatusLineWidth,
                  kStatusLineHeight);
    look.verdict = size;
    return look;
  }
  const StatusLineLayout layout = LayOutStatusLine(text1251, dpi);
  const Pixels reference = DrawStatusLineReference(layout);
  if (!reference.ok() || layout.size == 0) {
    look.verdict = "no reference picture could be drawn";
    return look;
  }
  look.size = layout.size;
  look.normalSize = layout.normalSize;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < seen.height; ++y) {
    for (int x = 0; x < seen.width; ++x) {
      const Rgb s = seen.at(x, y);
      const Rgb r = reference.at(x, y);
      look.ink += IsInk(s);
      look.expectedInk += IsInk(r);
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
  // Each character in its own columns: most of the pixels its reference inks must be inked on the
  // screen too.
  for (size_t i = 0; i < layout.ends.size(); ++i) {
    const int from = layout.left + (i == 0 ? 0 : layout.ends[i - 1]);
    const int to = layout.left + layout.ends[i];
    int lit = 0, litSeen = 0;
    for (int y = 0; y < reference.height; ++y) {
      for (int x = std::max(from, 0); x < std::min(to, reference.width); ++x) {
        if (!IsInk(reference.at(x, y))) continue;
        ++lit;
        litSeen += IsInk(seen.at(x, y));
      }
    }
    if (lit > 0 && 2 * litSeen < lit) look.missing.push_back(static_cast<int>(i));
  }
  look.readable = look.expectedInk > 0 && look.differing <= kStatusLineDifferingSlack && look.missing.empty();
  char summary[320];
  std::snprintf(summary, sizeof summary,
                "%d of %d pixels unlike the line drawn whole, white on (1, 90, 254), in size %d (the default "
                "font's is %d at %d DPI; first at %d,%d); ink %d (expected %d), ground %d (expected %d)",
                look.differing, seen.width * seen.height, look.size, look.normalSize, dpi, firstX, firstY, look.ink,
                look.expectedInk, look.ground, look.expectedGround);
  look.verdict = summary;
  if (!look.missing.empty()) {
    look.verdict += "; " + std::to_string(look.missing.size()) + " of its " + std::to_string(layout.ends.size()) +
                    " characters are not there (between characters " + std::to_string(look.missing.front() + 1) +
                    " and " + std::to_string(look.missing.back() + 1) + ", counted from 1)";
  }
  if (look.expectedInk == 0) look.verdict += "; the expected text draws no ink";
  return look;
}

}  // namespace netglance::testing
