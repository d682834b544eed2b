// Writes the window's background picture, resources/background.png: a 275x83 8-bit RGB picture
// in the status line's blue, carrying the scale of the traffic graph in white: the label 500 at
// the top of a vertical axis, the label 0 at its foot, a tick in between, and a baseline under
// the graph's 250 columns.
//
//   make_background_png <output.png>
//
// The stream is made as small as this tool can: every row filter and a few zlib strategies are
// tried at the highest compression level, and the shortest result is written.

#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 275;
constexpr int kHeight = 83;
constexpr std::array<uint8_t, 3> kBlue = {1, 90, 254};
constexpr std::array<uint8_t, 3> kWhite = {255, 255, 255};

using Picture = std::vector<uint8_t>;  // kHeight rows of kWidth RGB pixels, top row first

void SetWhite(Picture& picture, int x, int y) {
  const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
  for (int c = 0; c < 3; ++c) picture[at + c] = kWhite[c];
}

// The digits are 3 pixels wide and 6 high; each row is a mask of columns, bit 0 the left one.
constexpr std::array<uint8_t, 6> kDigit5 = {0b111, 0b001, 0b011, 0b100, 0b101, 0b010};
constexpr std::array<uint8_t, 6> kDigit0 = {0b010, 0b101, 0b101, 0b101, 0b101, 0b010};

void DrawDigit(Picture& picture, const std::array<uint8_t, 6>& rows, int left, int top) {
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (rows[row] & (1u << column)) SetWhite(picture, left + column, top + row);
    }
  }
}

void DrawColumn(Picture& picture, int x, int top, int bottom) {
  for (int y = top; y <= bottom; ++y) SetWhite(picture, x, y);
}

void DrawRow(Picture& picture, int y, int left, int right) {
  for (int x = left; x <= right; ++x) SetWhite(picture, x, y);
}

Picture DrawBackground() {
  Picture picture(static_cast<size_t>(kWidth) * kHeight * 3);
  for (size_t i = 0; i < picture.size(); i += 3) {
    for (int c = 0; c < 3; ++c) picture[i + c] = kBlue[c];
  }
  DrawDigit(picture, kDigit5, 4, 24);   // "500" at the top of the axis
  DrawDigit(picture, kDigit0, 9, 24);
  DrawDigit(picture, kDigit0, 14, 24);
  DrawColumn(picture, 10, 33, 50);      // axis above the tick
  DrawRow(picture, 53, 8, 12);          // the tick half way up
  DrawColumn(picture, 10, 56, 72);      // axis below the tick
  DrawDigit(picture, kDigit0, 9, 76);   // "0" at its foot
  DrawRow(picture, 79, 20, 269);        // baseline under the graph's columns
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
