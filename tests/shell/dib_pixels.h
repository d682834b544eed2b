// Test helpers for looking at pixels: of a DIB section in memory, and of a window's client area
// as it is on the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "shell/scoped_win.h"

namespace netglance::testing {

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
  return out << '(' << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ')';
}

// What GetObject says about a DIB section; bits is null for a bitmap that is not one.
inline DIBSECTION DescribeDib(HBITMAP bitmap) {
  DIBSECTION dib{};
  if (GetObjectA(bitmap, sizeof(dib), &dib) != sizeof(dib)) dib = DIBSECTION{};
  return dib;
}

// Reads pixel (x, y), y counted from the picture's top, straight from the section's memory, so
// that the row order and the byte order of the stored pixels are what is checked.
inline Rgb DibPixel(const DIBSECTION& dib, int x, int y, uint8_t* alpha = nullptr) {
  const BITMAP& bm = dib.dsBm;
  const int storedRow = dib.dsBmih.biHeight > 0 ? bm.bmHeight - 1 - y : y;
  const auto* p = static_cast<const uint8_t*>(bm.bmBits) +
                  static_cast<size_t>(storedRow) * bm.bmWidthBytes +
                  static_cast<size_t>(x) * (bm.bmBitsPixel / 8);
  if (alpha != nullptr) *alpha = bm.bmBitsPixel == 32 ? p[3] : 255;
  return Rgb{p[2], p[1], p[0]};
}

// A 24-bit top-down DIB section whose pixel (x, y) is colour(x, y); null on failure.
template <typename Colour>
HBITMAP MakeDib24(int width, int height, Colour colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  const int stride = (width * 3 + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      uint8_t* p = static_cast<uint8_t*>(bits) + y * stride + x * 3;
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
  return bitmap;
}

// The window's client area as it is on the screen, read with GetDC and BitBlt into a DIB.
class ClientCapture {
 public:
  explicit ClientCapture(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    width_ = client.right;
    height_ = client.bottom;
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    ScopedBitmap target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    ScopedMemoryDc memory(CreateCompatibleDC(nullptr));
    ScopedWindowDc screen(window);
    if (!target || !memory || screen.get() == nullptr) return;
    {
      ScopedSelect selected(memory.get(), target.get());
      BitBlt(memory.get(), 0, 0, width_, height_, screen.get(), 0, 0, SRCCOPY);
    }
    GdiFlush();
    const auto* source = static_cast<const uint32_t*>(bits);
    pixels_.assign(source, source + pixels_.size());
    ok_ = true;
  }

  bool ok() const { return ok_; }
  int width() const { return width_; }
  int height() const { return height_; }
  Rgb at(int x, int y) const {
    const uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
    return Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
               static_cast<uint8_t>(p)};
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint32_t> pixels_;
  bool ok_ = false;
};

}  // namespace netglance::testing
