// A copy of what another process's window shows, read back from the screen through the
// window's DC, so that the checks see the pixels a user sees.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace netglance::e2e {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

struct Capture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row from the top
  Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The client area of `window`; empty (width 0) when it cannot be read.
Capture CaptureClient(HWND window);

// The same area read from the screen DC: for windows whose own DC cannot be read from another
// process, such as the icons of Wine's notification area.
Capture CaptureClientFromScreen(HWND window);

// Writes the capture as a 24-bit .bmp; false when the file cannot be written.
bool SaveBitmapFile(const Capture& capture, const std::string& path);

}  // namespace netglance::e2e
