// The history graph's images on Windows: 24-bit bottom-up DIB sections, drawn in place through
// their bits and shown by the graph view, which refers to them without copying.
#pragma once

#include <windows.h>

#include "core/graph_canvas.h"
#include "shell/scoped_win.h"

namespace netglance {

// The canvas owns the images it makes until the graph releases them; what is still alive when
// the canvas goes is deleted then, so it must go after the view that may show it.
class Win32GraphCanvas final : public GraphCanvas {
 public:
  Win32GraphCanvas() = default;
  Win32GraphCanvas(const Win32GraphCanvas&) = delete;
  Win32GraphCanvas& operator=(const Win32GraphCanvas&) = delete;

  // From now on images are shown in `view`; null (the start) means they are shown nowhere.
  void ShowIn(HWND view) { view_ = view; }

  // Null as well when two images are alive already: the graph never needs more than the one on
  // show and the one drawn next.
  GraphImage CreateGraphImage(int width, int height) override;
  bool OpenDrawing(GraphImage image, PixelBuffer& pixels) override;
  // The pixels are the section's own memory: there is nothing to hand back.
  void CloseDrawing(GraphImage) override {}
  void ShowGraphImage(GraphImage image) override;
  // Deletes `image`, if this canvas made it and has not deleted it yet.
  void ReleaseGraphImage(GraphImage image) override;

  // How many of its images are alive.
  int liveImages() const;

 private:
  static constexpr int kSlots = 2;
  ScopedBitmap images_[kSlots];
  HWND view_ = nullptr;
};

}  // namespace netglance
