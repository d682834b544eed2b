// Writes the window's background picture, resources/background.png: a 275x83 8-bit RGB picture
// in the status line's blue carrying the graph's scale in white, as resources/background_marks.h
// describes it.
//
//   make_background_png <output.png>
//
// The stream is made as small as this tool can: every row filter and a few zlib strategies are
// tried at the highest compression level, and the shortest result is written.

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <vector>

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

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void FlushNothing(png_structp) {}

// One encoding of the picture with the given row filters and zlib strategy; empty on failure.
std::vector<uint8_t> Encode(const Picture& picture, int filters, int strategy) {
  std::vector<uint8_t> stream;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return stream;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(kHeight);
  for (int y = 0; y < kHeight; ++y) {
    rows[y] = const_cast<png_bytep>(picture.data()) + static_cast<size_t>(y) * kWidth * 3;
  }
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    stream.clear();
    return stream;
  }
  png_set_write_fn(png, &stream, AppendToVector, FlushNothing);
  png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_set_compression_mem_level(png, 9);
  png_set_compression_strategy(png, strategy);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_write_info(png, info);
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return stream;
}

std::vector<uint8_t> SmallestEncoding(const Picture& picture) {
  const int filters[] = {PNG_FILTER_NONE,  PNG_FILTER_SUB,   PNG_FILTER_UP,
                         PNG_FILTER_AVG,   PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  const int strategies[] = {0 /* default */, 1 /* filtered */, 3 /* run-length */};
  std::vector<uint8_t> best;
  for (int f : filters) {
    for (int s : strategies) {
      std::vector<uint8_t> stream = Encode(picture, f, s);
      if (!stream.empty() && (best.empty() || stream.size() < best.size())) best = stream;
    }
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  const std::vector<uint8_t> stream = SmallestEncoding(DrawBackground());
  if (stream.empty()) return 1;
  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) return 1;
  const bool written = std::fwrite(stream.data(), 1, stream.size(), file) == stream.size();
  if (std::fclose(file) != 0 || !written) return 1;
  std::printf("%s: %zu bytes\n", argv[1], stream.size());
  return 0;
}
