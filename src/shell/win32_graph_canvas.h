// The history graph's images on Windows: 24-bit bottom-up DIB sections, drawn in place through
// their bits and shown by the graph view, which refers to them without copying.
#pragma once

#include <windows.h>

#include "core/graph_canvas.h"

namespace netglance {

class Win32GraphCanvas final : public GraphCanvas {
 public:
  // `view` shows the images; null means the program's graph view (control 2), looked up at
  // each show, so that a missing view makes showing do nothing.
  explicit Win32GraphCanvas(HWND view = nullptr) : view_(view) {}

  GraphImage CreateGraphImage(int width, int height) override;
  bool OpenDrawing(GraphImage image, PixelBuffer& pixels) override;
  void CloseDrawing(GraphImage image) override;
  // Shows `image` in the view and keeps it as graph image 3 of the object table.
  void ShowGraphImage(GraphImage image) override;
  // Deletes the image (and forgets it as graph image 3 if it was that one).
  void ReleaseGraphImage(GraphImage image) override;

 private:
  HWND view_;
};

}  // namespace netglance
