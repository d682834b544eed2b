#include "probe_capture.h"

#include <cstdio>
#include <memory>

#include "support/dib_pixels.h"

namespace netglance::e2e {

namespace {

Capture FromPixels(const testing::Pixels& read) {
  Capture capture;
  capture.width = read.width;
  capture.height = read.height;
  capture.pixels.reserve(read.rgb.size());
  for (int y = 0; y < read.height; ++y) {
    for (int x = 0; x < read.width; ++x) {
      const testing::Rgb c = read.colourAt(x, y);
      capture.pixels.push_back(Rgb{c.r, c.g, c.b});
    }
  }
  return capture;
}

}  // namespace

Capture CaptureClient(HWND window) {
  return FromPixels(testing::CaptureClient(window, testing::CaptureSource::WindowDc));
}

Capture CaptureClientFromScreen(HWND window) {
  return FromPixels(testing::CaptureClient(window, testing::CaptureSource::Screen));
}

bool SaveBitmapFile(const Capture& capture, const std::string& path) {
  if (capture.width <= 0) return false;
  const int stride = (capture.width * 3 + 3) & ~3;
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
  for (int y = capture.height - 1; written && y >= 0; --y) {
    for (int x = 0; x < capture.width; ++x) {
      const Rgb p = capture.at(x, y);
      row[3 * x] = p.b;
      row[3 * x + 1] = p.g;
      row[3 * x + 2] = p.r;
    }
    written = std::fwrite(row.data(), row.size(), 1, out.get()) == 1;
  }
  return written;
}

}  // namespace netglance::e2e
