#include "core/history_graph.h"

#include <algorithm>

namespace netglance {

void DrawHistoryColumn(const PixelBuffer& pixels, int x, int32_t v) {
  if (x < 0 || x >= pixels.width) return;
  // The two runs leave rows [0, blackEnd) black and the rest green; each pixel is written once.
  // 64-bit so that 50 - v cannot wrap for any 32-bit v.
  const int64_t n = 50 - int64_t{v};
  const int64_t blackEnd = n > 0 ? std::min<int64_t>(n, pixels.height) : (n < 0 ? 1 : 0);
  for (int y = 0; y < pixels.height; ++y) pixels.Set(x, y, y < blackEnd ? kBlack : kGreen);
}

void HistoryGraph::RenderHistoryGraph(int32_t barHeight) {
  GraphImage image = canvas_.CreateGraphImage(kGraphWidth, kGraphHeight);
  if (image == nullptr) return;
  PixelBuffer pixels;
  if (!canvas_.OpenDrawing(image, pixels)) {
    canvas_.ReleaseGraphImage(image);
    return;
  }

  history_.PushFront(barHeight);
  // Only positions 0 to 249 fall inside the image; later columns would write nothing.
  const size_t visible = std::min<size_t>(history_.size(), kGraphWidth);
  for (size_t x = 0; x < visible; ++x) DrawHistoryColumn(pixels, static_cast<int>(x), history_.at(x));
  history_.DropBeyondBound();
  canvas_.CloseDrawing(image);

  // The view refers to the image it shows, so the old one goes only after the view has the new.
  canvas_.ShowGraphImage(image);
  if (current_ != nullptr) canvas_.ReleaseGraphImage(current_);
  current_ = image;
}

void HistoryGraph::ReleaseCurrentImage() {
  if (current_ == nullptr) return;
  canvas_.ReleaseGraphImage(current_);
  current_ = nullptr;
}

}  // namespace netglance
