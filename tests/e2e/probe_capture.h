// A copy of what another process's window shows, read back from the screen through the
// window's DC, so that the checks see the pixels a user sees. Captures are the test-support
// layer's pictures, in the program's own colours (support/dib_pixels.h).
#pragma once

#include <windows.h>

#include <string>

#include "support/dib_pixels.h"

namespace netglance::e2e {

using Capture = testing::Pixels;

// The client area of `window`; empty (width 0) when it cannot be read.
Capture CaptureClient(HWND window);

// The same area read from the screen DC: for windows whose own DC cannot be read from another
// process, such as the icons of Wine's notification area.
Capture CaptureClientFromScreen(HWND window);

// Writes the capture as a 24-bit .bmp; false when the file cannot be written.
bool SaveBitmapFile(const Capture& capture, const std::string& path);

}  // namespace netglance::e2e
