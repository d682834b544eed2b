// The embedded background picture: its stream's header, and every pixel of what it decodes to,
// checked against the description its generator draws from, which the pixels named here on their
// own pin down in turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "resources/background_marks.h"
#include "support/dib_pixels.h"
#include "shell/background_picture.h"
#include "shell/png_image.h"
#include "shell/scoped_win.h"

namespace netglance {
namespace {

using testing::DescribeDib;
using testing::DibPixel;

constexpr Rgb kBlue{1, 90, 254};
constexpr Rgb kWhite{255, 255, 255};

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

// The picture decoded once, as start-up decodes it.
class DecodedBackground : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bitmap_ = new ScopedBitmap(LoadPngFromMemory(kBackgroundPicture, kBackgroundPictureSize));
    dib_ = DescribeDib(bitmap_->get());
  }
  static void TearDownTestSuite() { delete bitmap_; }
  void SetUp() override { ASSERT_NE(dib_.dsBm.bmBits, nullptr) << "the picture does not decode"; }

  static inline ScopedBitmap* bitmap_ = nullptr;
  static inline DIBSECTION dib_{};
};

TEST_F(DecodedBackground, IsABottomUp24BitSectionOfItsSize) {
  EXPECT_EQ(dib_.dsBm.bmWidth, 275);
  EXPECT_EQ(dib_.dsBm.bmHeight, 83);
  EXPECT_EQ(dib_.dsBm.bmBitsPixel, 24);
  EXPECT_EQ(dib_.dsBm.bmWidthBytes, 828);
  EXPECT_EQ(dib_.dsBmih.biHeight, 83);  // positive: the top row is stored last
  EXPECT_EQ(dib_.dsBmih.biCompression, static_cast<DWORD>(BI_RGB));
}

TEST_F(DecodedBackground, EveryPixelIsBlueExceptTheMarks) {
  int marks = 0;
  int wrong = 0;
  for (int y = 0; y < 83; ++y) {
    for (int x = 0; x < 275; ++x) {
      const bool mark = background::IsMark(x, y);
      marks += mark ? 1 : 0;
      const Rgb expected = mark ? kWhite : kBlue;
      const Rgb actual = DibPixel(dib_, x, y);
      if (actual != expected && ++wrong <= 10) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << actual << ", not " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // Four digits of 11 or 12 pixels, the axis of 18 and 17, the tick of 5, the baseline of 250.
  EXPECT_EQ(marks, 330);
}

TEST_F(DecodedBackground, ThePixelsThatPlaceTheMarks) {
  // Each sits on or just beside an edge of a mark: the corner of the 5, the tick, the foot of
  // the 0, the two ends of the baseline and the gaps around them.
  const struct {
    int x, y;
    Rgb colour;
  } cases[] = {
      {4, 24, kWhite},  {10, 53, kWhite}, {9, 79, kWhite},   {269, 79, kWhite},
      {19, 79, kBlue},  {270, 79, kBlue}, {10, 51, kBlue},   {0, 0, kBlue},
      {274, 82, kBlue}, {11, 79, kWhite}, {10, 79, kBlue},   {20, 79, kWhite},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DibPixel(dib_, c.x, c.y), c.colour) << "at (" << c.x << ", " << c.y << ")";
  }
}

}  // namespace
}  // namespace netglance
