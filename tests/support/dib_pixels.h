// Test helpers for looking at pixels: of a DIB section in memory, and of a window's client area
// as it is on the screen.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "shell/dib_section.h"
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
  uint8_t* bits = nullptr;
  ScopedBitmap bitmap = CreateDibSection(width, height, 24, DibRows::TopDown, &bits);
  if (!bitmap) return nullptr;
  const int stride = (width * 3 + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      uint8_t* p = bits + y * stride + x * 3;
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
  return bitmap.release();
}

// A picture read back from a DC: 0x00RRGGBB per pixel, top row first. Empty when it could not be
// read.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  Rgb colourAt(int x, int y) const {
    const uint32_t p = at(x, y);
    return Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
  }
};

// Runs `draw` on a memory DC holding a fresh top-down 32-bit DIB of the given size, and reads
// the result back.
inline Pixels DrawInto(int width, int height, const std::function<void(HDC)>& draw) {
  Pixels out;
  if (width <= 0 || height <= 0) return out;
  uint8_t* bits = nullptr;
  ScopedBitmap target = CreateDibSection(width, height, 32, DibRows::TopDown, &bits);
  ScopedMemoryDc memory(CreateCompatibleDC(nullptr));
  if (!target || !memory) return out;
  {
    ScopedSelect selected(memory.get(), target.get());
    if (!selected.ok()) return out;
    draw(memory.get());
  }
  GdiFlush();
  out.width = width;
  out.height = height;
  const auto* p = reinterpret_cast<const uint32_t*>(bits);
  out.rgb.assign(p, p + static_cast<size_t>(width) * height);
  for (uint32_t& v : out.rgb) v &= 0xFFFFFF;
  return out;
}

// Where a capture of a client area reads from: the window's own DC, or the screen at the
// window's place. Windows of another process (Wine's tray icons belong to explorer) read back
// black through their own DC; the screen has what the user sees.
enum class CaptureSource { WindowDc, Screen };

inline Pixels CaptureClient(HWND window, CaptureSource source = CaptureSource::WindowDc) {
  RECT client{};
  if (!GetClientRect(window, &client)) return {};
  POINT origin{0, 0};
  if (source == CaptureSource::Screen) ClientToScreen(window, &origin);
  ScopedWindowDc dc(source == CaptureSource::Screen ? nullptr : window);
  if (dc.get() == nullptr) return {};
  return DrawInto(client.right, client.bottom, [&](HDC target) {
    BitBlt(target, 0, 0, client.right, client.bottom, dc.get(), origin.x, origin.y, SRCCOPY);
  });
}

// The window's client area as it is on the screen, read with GetDC and BitBlt into a DIB.
class ClientCapture {
 public:
  explicit ClientCapture(HWND window) : pixels_(CaptureClient(window)) {}
  bool ok() const { return pixels_.width > 0; }
  int width() const { return pixels_.width; }
  int height() const { return pixels_.height; }
  Rgb at(int x, int y) const { return pixels_.colourAt(x, y); }

 private:
  Pixels pixels_;
};

}  // namespace netglance::testing
