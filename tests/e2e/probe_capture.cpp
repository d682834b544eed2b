/*
 * Forwards both ways of reading a window to the test-support capture, which differ only in the
 * source passed, and saves captured pixels as an uncompressed 24-bit bitmap. The two headers go
 * out first, then one padded row at a time through a single reused buffer.
 */
#include "probe_capture.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace netglance::e2e {

Capture CaptureClient(HWND window) { return testing::CaptureClient(window, testing::CaptureSource::WindowDc); }

Capture CaptureClientFromScreen(HWND window) {
  return testing::CaptureClient(window, testing::CaptureSource::Screen);
}

bool SaveBitmapFile(const Capture& capture, const std::string& path) {
  // An empty capture is refused before the file is opened, so a file already at `path` stays as it
  // was.
  if (capture.width <= 0) return false;
  const int stride = DibStride(capture.width);
  const DWORD imageSize = static_cast<DWORD>(stride) * capture.height;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER header = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof header;
  file.bfSize = file.bfOffBits + imageSize;
  header.biSize = sizeof header;
  header.biWidth = capture.width;
  header.biHeight = capture.height;  // bottom-up, as every viewer expects
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  header.biSizeImage = imageSize;

  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!out) return false;
  bool written = std::fwrite(&file, sizeof file, 1, out.get()) == 1 &&
                 std::fwrite(&header, sizeof header, 1, out.get()) == 1;
  std::vector<uint8_t> row(static_cast<size_t>(stride), 0);
  // With a positive height the bottom row comes first. Only the first 3 * width bytes are
  // overwritten, so the padding keeps its zeros.
  for (int y = capture.height - 1; written && y >= 0; --y) {
    for (int x = 0; x < capture.width; ++x) {
      const Rgb p = capture.at(x, y);
      row[3 * x] = p.blue;
      row[3 * x + 1] = p.green;
      row[3 * x + 2] = p.red;
    }
    written = std::fwrite(row.data(), row.size(), 1, out.get()) == 1;
  }
  return written;
}

}  // namespace netglance::e2e
