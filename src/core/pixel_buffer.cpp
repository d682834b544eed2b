/*
 * Draws one-pixel-wide vertical lines, clipped to the image.
 */
#include "core/pixel_buffer.h"

#include <algorithm>

namespace netglance {

void DrawVerticalRun(const PixelBuffer& pixels, int x, int y0, int64_t n, Rgb colour) {
  if (n == 0 || x < 0 || x >= pixels.width) return;
  // A negative n runs upward from y0, which still counts: y0 = 10, n = -3 covers rows 8 to 10.
  int64_t first = n > 0 ? y0 : int64_t{y0} + n + 1;
  int64_t last = n > 0 ? int64_t{y0} + n - 1 : y0;
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, pixels.height - 1);
  for (int64_t y = first; y <= last; ++y) pixels.Set(x, static_cast<int>(y), colour);
}

}  // namespace netglance
