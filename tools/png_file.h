// PNG streams of 8-bit RGB or RGBA pictures for the generators here, as small as they can make
// them: every row filter and a few zlib strategies are tried at the highest compression level,
// and the shortest stream is kept.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

namespace netglance::tools {

namespace png_detail {

inline void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

inline void FlushNothing(png_structp) {}

// One encoding with the given row filters and zlib strategy; empty on failure.
inline std::vector<uint8_t> Encode(const std::vector<uint8_t>& pixels, int width, int height, int channels,
                                   int filters, int strategy) {
  std::vector<uint8_t> stream;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return stream;
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    rows[y] = const_cast<png_bytep>(pixels.data()) + static_cast<size_t>(y) * width * channels;
  }
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    stream.clear();
    return stream;
  }
  png_set_write_fn(png, &stream, AppendToVector, FlushNothing);
  png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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

}  // namespace png_detail

// `pixels`: `height` rows of `width` pixels of `channels` bytes (3: RGB, 4: RGBA), top row first.
// Empty on failure.
inline std::vector<uint8_t> SmallestPng(const std::vector<uint8_t>& pixels, int width, int height, int channels) {
  const int filters[] = {PNG_FILTER_NONE,  PNG_FILTER_SUB,   PNG_FILTER_UP,
                         PNG_FILTER_AVG,   PNG_FILTER_PAETH, PNG_ALL_FILTERS};
  const int strategies[] = {0 /* default */, 1 /* filtered */, 3 /* run-length */};
  std::vector<uint8_t> best;
  for (int f : filters) {
    for (int s : strategies) {
      std::vector<uint8_t> stream = png_detail::Encode(pixels, width, height, channels, f, s);
      if (!stream.empty() && (best.empty() || stream.size() < best.size())) best = stream;
    }
  }
  return best;
}

}  // namespace netglance::tools
