#include "shell/win32_graph_canvas.h"

#include "shell/dib_section.h"
#include "shell/graph_view.h"
#include "shell/object_registry.h"
#include "shell/scoped_win.h"

namespace netglance {

GraphImage Win32GraphCanvas::CreateGraphImage(int width, int height) {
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
  return image.release();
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

void Win32GraphCanvas::CloseDrawing(GraphImage) {}

void Win32GraphCanvas::ShowGraphImage(GraphImage image) {
  HBITMAP bitmap = static_cast<HBITMAP>(image);
  RegisterObject(ObjectKind::Image, kGraphImageNumber, bitmap);
  netglance::ShowGraphImage(view_ != nullptr ? view_ : FindControl(kGraphViewNumber), bitmap);
}

void Win32GraphCanvas::ReleaseGraphImage(GraphImage image) {
  if (image == nullptr) return;
  ForgetHandle(ObjectKind::Image, image);
  DeleteObject(static_cast<HBITMAP>(image));
}

}  // namespace netglance
