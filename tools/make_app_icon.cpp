// Draws the program's own icon and writes it as an .ico file with 16x16, 20x20, 24x24, 32x32 and
// 48x48 images in 32-bit BGRA and a 256x256 one as PNG:
//
//   make_app_icon <output file>     (resources/netglance.ico)
//
// Windows picks the size it needs: 16 for the window's caption and the notification area, 20
// and 24 for those at 125% and 150%, 32 for the desktop and Alt+Tab, 48 for Explorer's medium
// icons, 256 for its large views (downscaled in between). Without a size, it scales another one,
// blurred or blocky. Only the 256x256 image is a PNG, for the large views of Vista and later:
// Windows XP reads no PNG icons, and takes the bitmaps.
//
// A small picture of the window itself: the blue status line with a white line of text on top,
// and under it the black graph with green bars rising from the bottom edge, in a dark frame. The
// four corners are cut off, so that the square reads as a window on any background. The design
// is flat (a few colours in rectangles), so that the PNG of the 256x256 image stays small: it
// goes into the exe.

#include <cmath>
#include <cstdio>
#include <vector>

#include "ico_file.h"
#include "png_file.h"

namespace {

using netglance::tools::Image;
using netglance::tools::Rgb;

// The status line's blue and white, and the graph's black and green, as the program draws them.
constexpr Rgb kBlue = {1, 90, 254};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kFrame = {32, 32, 48};

// The bars' heights, newest at the left as in the graph, in rows of the 16x16 image's 11-row
// graph; as many are drawn as fit, so the small sizes with more columns show more of them.
constexpr int kBarHeights[] = {8, 4, 6, 9, 3, 7, 5, 8, 4, 6, 9};

// The layout is that of the 16x16 image in units of u = size / 16 pixels, rounded down: a frame
// of u, a status line down to row 4u, bars u wide and u apart. At 16 and 32 it is drawn exactly on
// that grid; at 20 and 24 (u = 1) the room left gives the graph more bars and the status line a
// row more.
Image Draw(int size) {
  const int u = size / 16;
  const int last = size - 1;
  Image image(size, kFrame);
  const int statusBottom = size / 4 - 1;
  image.FillPixels(u, u, last - u, statusBottom, kBlue);
  image.FillPixels(u, statusBottom + 1, last - u, last - u, kBlack);

  // A line of text, centred in the status line: from 32x32 on two words, below one stroke.
  const int textTop = u + (statusBottom + 1 - u - u) / 2;
  const int textBottom = textTop + u - 1;
  if (size >= 32) {
    const int margin = (3 * u + 1) / 2, gap = u;
    const int word = (size - 2 * u - 2 * margin - gap) / 2;
    const int left = u + margin;
    image.FillPixels(left, textTop, left + word - 1, textBottom, kWhite);
    image.FillPixels(left + word + gap, textTop, left + 2 * word + gap - 1, textBottom, kWhite);
  } else {
    image.FillPixels(3 * u, textTop, last - 3 * u, textBottom, kWhite);
  }

  // The bars: one every 2u columns from the graph's second, up to its right edge, each as high
  // as its height in the 16x16 graph's 11 rows, scaled to this graph's.
  const int graphTop = statusBottom + 1, graphBottom = last - u;
  const int graphRows = graphBottom - graphTop + 1;
  const int bars = (size - 2 * u) / (2 * u);
  for (int i = 0; i < bars && i < static_cast<int>(std::size(kBarHeights)); ++i) {
    const int left = 2 * u + 2 * u * i;
    const int height = static_cast<int>(std::lround(kBarHeights[i] * graphRows / 11.0));
    image.FillPixels(left, graphBottom - height + 1, left + u - 1, graphBottom, kGreen);
  }

  // The corners. Up to 32x32 a step: the corner pixel, and at 32x32 its two neighbours. From
  // 48x48 on a quarter circle of radius 2u, its edge pixels as opaque as the circle covers them
  // (4x4 samples each).
  for (int corner = 0; corner < 4; ++corner) {
    const bool right = corner % 2 == 1, bottom = corner >= 2;
    const auto put = [&](int dx, int dy, int alpha) {
      image.SetAlpha(right ? last - dx : dx, bottom ? last - dy : dy, static_cast<uint8_t>(alpha));
    };
    if (size <= 32) {
      for (int dy = 0; dy < u; ++dy) {
        for (int dx = 0; dx + dy < u; ++dx) put(dx, dy, 0);
      }
      continue;
    }
    const double radius = 2.0 * u;
    for (int dy = 0; dy < 2 * u; ++dy) {
      for (int dx = 0; dx < 2 * u; ++dx) {
        int inside = 0;
        for (int sy = 0; sy < 4; ++sy) {
          for (int sx = 0; sx < 4; ++sx) {
            const double x = dx + (sx + 0.5) / 4 - radius, y = dy + (sy + 0.5) / 4 - radius;
            if (x * x + y * y <= radius * radius) ++inside;
          }
        }
        if (inside < 16) put(dx, dy, inside * 255 / 16);
      }
    }
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
    return 2;
  }
  std::vector<netglance::tools::IcoEntry> entries;
  for (int size : {16, 20, 24, 32, 48}) entries.push_back({size, netglance::tools::IconImage(Draw(size))});
  const Image large = Draw(256);
  std::vector<uint8_t> png = netglance::tools::SmallestPng(netglance::tools::RgbaRows(large), 256, 256, 4);
  if (png.empty()) {
    std::fprintf(stderr, "cannot encode the 256x256 image\n");
    return 1;
  }
  entries.push_back({256, std::move(png)});
  const std::vector<uint8_t> file = netglance::tools::IcoFile(entries);
  if (!netglance::tools::WriteFile(argv[1], file)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  std::printf("%s: %zu bytes (the 256x256 PNG: %zu)\n", argv[1], file.size(), entries.back().bytes.size());
  return 0;
}
