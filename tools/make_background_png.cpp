// Writes the window's background picture, resources/background.png: a 275x83 8-bit RGB picture
// in the status line's blue carrying the graph's scale in white, as resources/background_marks.h
// describes it.
//
//   make_background_png <output.png>
//
// The stream is made as small as this tool can: every row filter and a few zlib strategies are
// tried at the highest compression level, and the shortest result is written.

#include <cstdint>
#include <cstdio>
#include <vector>

#include "png_file.h"
// The one description of the picture, shared with the tests that check it.
#include "resources/background_marks.h"

namespace {

using netglance::background::kHeight;
using netglance::background::kWidth;

using Picture = std::vector<uint8_t>;  // kHeight rows of kWidth RGB pixels, top row first

Picture DrawBackground() {
  Picture picture;
  picture.reserve(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* colour = netglance::background::IsMark(x, y) ? netglance::background::kMark
                                                                   : netglance::background::kGround;
      picture.insert(picture.end(), colour, colour + 3);
    }
  }
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> stream = netglance::tools::SmallestPng(DrawBackground(), kWidth, kHeight, 3);
  if (stream.empty()) return 1;
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(stream.data(), 1, stream.size(), file) == stream.size();
  if (std::fclose(file) != 0 || !written) return 1;
  std::printf("%s: %zu bytes\n", argv[1], stream.size());
  return 0;
}
