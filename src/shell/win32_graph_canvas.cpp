#include "shell/win32_graph_canvas.h"

#include "shell/dib_section.h"
#include "shell/graph_view.h"

namespace netglance {

GraphImage Win32GraphCanvas::CreateGraphImage(int width, int height) {
  ScopedBitmap* slot = nullptr;
  for (ScopedBitmap& candidate : images_) {
    if (!candidate) slot = &candidate;
  }
  if (slot == nullptr) return nullptr;
  // Bottom-up, as PixelBuffer expects.
  uint8_t* bits = nullptr;
  ScopedBitmap image = CreateDibSection(width, height, 24, DibRows::BottomUp, &bits);
  if (!image) return nullptr;
  ScopedMemoryDc dc(CreateCompatibleDC(nullptr));
  if (!dc) return nullptr;
  {
    ScopedSelect selected(dc.get(), image.get());
    if (!selected.ok()) return nullptr;
    RECT all{0, 0, width, height};
    FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  }
  *slot = std::move(image);
  return slot->get();
}

bool Win32GraphCanvas::OpenDrawing(GraphImage image, PixelBuffer& pixels) {
  // GDI may still hold drawing for the section in its batch; the bits must be current.
  GdiFlush();
  DIBSECTION dib{};
  if (image == nullptr || GetObjectA(static_cast<HBITMAP>(image), sizeof(dib), &dib) != sizeof(dib)) {
    return false;
  }
  if (dib.dsBm.bmBits == nullptr || dib.dsBm.bmBitsPixel != 24 || dib.dsBmih.biHeight <= 0) return false;
  pixels.bits = static_cast<uint8_t*>(dib.dsBm.bmBits);
  pixels.width = dib.dsBm.bmWidth;
  pixels.height = dib.dsBm.bmHeight;
  pixels.stride = dib.dsBm.bmWidthBytes;
  return true;
}

void Win32GraphCanvas::ShowGraphImage(GraphImage image) {
  netglance::ShowGraphImage(view_, static_cast<HBITMAP>(image));
}

void Win32GraphCanvas::ReleaseGraphImage(GraphImage image) {
  if (image == nullptr) return;
  for (ScopedBitmap& slot : images_) {
    if (slot.get() == image) slot.reset();
  }
}

int Win32GraphCanvas::liveImages() const {
  int live = 0;
  for (const ScopedBitmap& slot : images_) live += slot ? 1 : 0;
  return live;
}

}  // namespace netglance
