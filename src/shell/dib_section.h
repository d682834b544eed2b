// DIB sections: the one kind of bitmap the program makes, as it writes the pixels itself (the
// decoded background picture, the graph images). Header-only, so that the test probes that look
// at the program from outside can use it without the rest of the shell.
#pragma once

#include <windows.h>

#include <cstdint>

#include "shell/scoped_win.h"

namespace netglance {

enum class DibRows { BottomUp, TopDown };

// A width x height section of 24 or 32 bits per pixel without compression, made against the
// display's DC; `bits` receives the first stored row. Null (and `bits` null) on failure.
inline ScopedBitmap CreateDibSection(int width, int height, int bitsPerPixel, DibRows rows, uint8_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A positive height stores the rows bottom-up, as Windows' own bitmaps are.
  info.bmiHeader.biHeight = rows == DibRows::BottomUp ? height : -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.bmiHeader.biCompression = BI_RGB;
  ScopedWindowDc screen(nullptr);
  void* pixels = nullptr;
  ScopedBitmap bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
  if (pixels == nullptr) bitmap.reset();
  *bits = static_cast<uint8_t*>(pixels);
  return bitmap;
}

}  // namespace netglance
