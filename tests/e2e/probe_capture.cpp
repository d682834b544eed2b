#include "probe_capture.h"

#include <cstdio>
#include <memory>

#include "shell/scoped_win.h"

namespace netglance::e2e {

namespace {

Capture Blit(HDC source, int left, int top, int width, int height) {
  Capture capture;
  if (source == nullptr || width <= 0 || height <= 0) return capture;
  // A top-down 32-bit section, so that row y of the capture is row y of the source.
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;

  ScopedMemoryDc memory(CreateCompatibleDC(source));
  void* bits = nullptr;
  ScopedBitmap section(CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !section || bits == nullptr) return capture;
  {
    ScopedSelect select(memory.get(), section.get());
    if (!select.ok() || !BitBlt(memory.get(), 0, 0, width, height, source, left, top, SRCCOPY)) {
      return capture;
    }
  }
  GdiFlush();
  capture.width = width;
  capture.height = height;
  capture.pixels.resize(static_cast<size_t>(width) * height);
  const auto* bgrx = static_cast<const uint8_t*>(bits);
  for (size_t i = 0; i < capture.pixels.size(); ++i) {
    capture.pixels[i] = Rgb{bgrx[4 * i + 2], bgrx[4 * i + 1], bgrx[4 * i]};
  }
  return capture;
}

}  // namespace

Capture CaptureClient(HWND window) {
  RECT client = {};
  if (!GetClientRect(window, &client)) return {};
  ScopedWindowDc source(window);
  return Blit(source.get(), 0, 0, client.right, client.bottom);
}

Capture CaptureClientFromScreen(HWND window) {
  RECT client = {};
  if (!GetClientRect(window, &client)) return {};
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  ScopedWindowDc screen(nullptr);
  return Blit(screen.get(), origin.x, origin.y, client.right, client.bottom);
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
