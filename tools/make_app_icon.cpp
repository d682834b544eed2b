// Draws the program's own icon and writes it as an .ico file with a 16x16 and a 32x32 image in
// 32-bit BGRA:
//
//   make_app_icon <output file>     (resources/netglance.ico)
//
// A small picture of the window itself: the blue status line with a white line of text on top,
// and under it the black graph with green bars rising from the bottom edge. The four corners are
// transparent, so that the square reads as a window on any background.

#include <cstdio>

#include "ico_file.h"

namespace {

using netglance::tools::Image;
using netglance::tools::Rgb;

// The status line's blue and white, and the graph's black and green, as the program draws them.
constexpr Rgb kBlue = {1, 90, 254};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kFrame = {32, 32, 48};

// The bars on the 16x16 grid, newest at the left as in the graph: one column each, a column
// apart, rising from row 14 by this many rows.
constexpr int kBarHeights[] = {8, 4, 6, 9, 3, 7, 5};

Image Draw(int size) {
  Image image(size, kFrame);
  image.Fill(1, 1, 14, 3, kBlue);    // the status line
  image.Fill(1, 4, 14, 14, kBlack);  // the graph
  // A line of text: at 32x32 two words of pixels, at 16x16 a single stroke.
  if (size >= 32) {
    image.FillPixels(5, 4, 14, 5, kWhite);
    image.FillPixels(17, 4, 26, 5, kWhite);
  } else {
    image.FillPixels(3, 2, 12, 2, kWhite);
  }
  int column = 2;
  for (int height : kBarHeights) {
    image.Fill(column, 15 - height, column, 14, kGreen);
    column += 2;
  }
  // Rounded corners: the corner pixel, and at 32x32 its two neighbours.
  const int last = size - 1;
  for (int corner = 0; corner < 4; ++corner) {
    const int x = corner % 2 == 0 ? 0 : last, y = corner < 2 ? 0 : last;
    const int dx = x == 0 ? 1 : -1, dy = y == 0 ? 1 : -1;
    image.Clear(x, y);
    if (size >= 32) {
      image.Clear(x + dx, y);
      image.Clear(x, y + dy);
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
  if (!netglance::tools::WriteFile(argv[1], netglance::tools::IcoFile({Draw(16), Draw(32)}))) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
