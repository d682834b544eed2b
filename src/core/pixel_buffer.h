// A view of 24-bit pixels laid out the way a Windows DIB section stores them: rows bottom-up,
// each pixel blue, green, red, each row padded to a multiple of 4 bytes. The same drawing code
// writes a real DIB section on Windows and a plain memory block in the native tests.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netglance {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};

// Bytes in one stored row of a 24-bit image `width` pixels wide.
constexpr int DibStride(int width) { return (width * 3 + 3) & ~3; }

struct PixelBuffer {
  uint8_t* bits = nullptr;  // first byte of the bottom row
  int width = 0;
  int height = 0;
  int stride = 0;  // bytes per stored row

  // Address of pixel (x, y), y counted from the top edge. No bounds check.
  uint8_t* At(int x, int y) const {
    return bits + static_cast<ptrdiff_t>(height - 1 - y) * stride + static_cast<ptrdiff_t>(x) * 3;
  }
  Rgb Get(int x, int y) const {
    const uint8_t* p = At(x, y);
    return Rgb{p[2], p[1], p[0]};
  }
  void Set(int x, int y, Rgb c) const {
    uint8_t* p = At(x, y);
    p[0] = c.blue;
    p[1] = c.green;
    p[2] = c.red;
  }
};

}  // namespace netglance
