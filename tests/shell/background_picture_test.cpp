// The embedded background picture: its stream's header, and every pixel of what it decodes to,
// checked against a description of its marks written out here on its own.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "support/dib_pixels.h"
#include "shell/png_image.h"
#include "shell/scoped_win.h"

namespace netglance {
namespace {

using testing::DescribeDib;
using testing::DibPixel;
using testing::Rgb;

constexpr Rgb kBlue{1, 90, 254};
constexpr Rgb kWhite{255, 255, 255};

// The digit glyphs, 3 columns by 6 rows, '#' white.
constexpr std::array<const char*, 6> kFive = {"###", "#..", "##.", "..#", "#.#", ".#."};
constexpr std::array<const char*, 6> kZero = {".#.", "#.#", "#.#", "#.#", "#.#", ".#."};

struct Span {
  int left, right, top, bottom;  // inclusive
};

// Every white pixel of the picture as (x, y).
std::set<std::pair<int, int>> WhitePixels() {
  std::set<std::pair<int, int>> white;
  auto glyph = [&](const std::array<const char*, 6>& rows, int left, int top) {
    for (int r = 0; r < 6; ++r) {
      for (int c = 0; c < 3; ++c) {
        if (rows[r][c] == '#') white.insert({left + c, top + r});
      }
    }
  };
  glyph(kFive, 4, 24);
  glyph(kZero, 9, 24);
  glyph(kZero, 14, 24);
  glyph(kZero, 9, 76);
  const Span lines[] = {
      {10, 10, 33, 50},   // axis above the tick
      {8, 12, 53, 53},    // tick
      {10, 10, 56, 72},   // axis below the tick
      {20, 269, 79, 79},  // baseline
  };
  for (const Span& s : lines) {
    for (int y = s.top; y <= s.bottom; ++y) {
      for (int x = s.left; x <= s.right; ++x) white.insert({x, y});
    }
  }
  return white;
}

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

TEST(BackgroundPicture, StreamHeaderIsAPlainEightBitRgbPicture) {
  ASSERT_GE(kBackgroundPictureSize, 33u);
  const uint8_t* p = kBackgroundPicture;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(BigEndian32(p + 8), 13u);  // IHDR comes first, with its fixed length
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 12), 4), "IHDR");
  EXPECT_EQ(BigEndian32(p + 16), 275u);
  EXPECT_EQ(BigEndian32(p + 20), 83u);
  EXPECT_EQ(p[24], 8);  // bit depth
  EXPECT_EQ(p[25], 2);  // colour type RGB
  EXPECT_EQ(p[26], 0);  // compression
  EXPECT_EQ(p[27], 0);  // filter method
  EXPECT_EQ(p[28], 0);  // not interlaced
}

TEST(BackgroundPicture, DecodesToABottomUp24BitSectionOfItsSize) {
  ScopedBitmap bitmap(LoadPngFromMemory(kBackgroundPicture, kBackgroundPictureSize));
  ASSERT_TRUE(bitmap);
  const DIBSECTION dib = DescribeDib(bitmap.get());
  ASSERT_NE(dib.dsBm.bmBits, nullptr);
  EXPECT_EQ(dib.dsBm.bmWidth, 275);
  EXPECT_EQ(dib.dsBm.bmHeight, 83);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(dib.dsBm.bmWidthBytes, 828);
  EXPECT_EQ(dib.dsBmih.biHeight, 83);  // positive: the top row is stored last
  EXPECT_EQ(dib.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
}

TEST(BackgroundPicture, EveryPixelIsBlueExceptTheMarks) {
  ScopedBitmap bitmap(LoadPngFromMemory(kBackgroundPicture, kBackgroundPictureSize));
  ASSERT_TRUE(bitmap);
  const DIBSECTION dib = DescribeDib(bitmap.get());
  ASSERT_NE(dib.dsBm.bmBits, nullptr);
  const auto white = WhitePixels();
  ASSERT_EQ(white.size(), 330u);
  int wrong = 0;
  for (int y = 0; y < 83; ++y) {
    for (int x = 0; x < 275; ++x) {
      const Rgb expected = white.count({x, y}) ? kWhite : kBlue;
      const Rgb actual = DibPixel(dib, x, y);
      if (actual != expected && ++wrong <= 10) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << actual << ", not " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST(BackgroundPicture, LandmarkPixels) {
  ScopedBitmap bitmap(LoadPngFromMemory(kBackgroundPicture, kBackgroundPictureSize));
  ASSERT_TRUE(bitmap);
  const DIBSECTION dib = DescribeDib(bitmap.get());
  ASSERT_NE(dib.dsBm.bmBits, nullptr);
  const struct {
    int x, y;
    Rgb colour;
  } cases[] = {
      {4, 24, kWhite},   {10, 53, kWhite}, {9, 79, kWhite},  {269, 79, kWhite},
      {19, 79, kBlue},   {270, 79, kBlue}, {10, 51, kBlue},  {0, 0, kBlue},
      {274, 82, kBlue},  {11, 79, kWhite}, {10, 79, kBlue},  {20, 79, kWhite},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DibPixel(dib, c.x, c.y), c.colour) << "at (" << c.x << ", " << c.y << ")";
  }
}

}  // namespace
}  // namespace netglance
