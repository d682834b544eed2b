#include "core/history_graph.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace netglance {

void TrafficHistory::PushFront(int32_t barHeight) {
  // The caller drops the overflow entry after every insertion, so there is always a free slot.
  if (count_ == kSlots) DropBeyondBound();
  head_ = (head_ + kSlots - 1) % kSlots;
  slots_[head_] = barHeight;
  ++count_;
}

void TrafficHistory::DropBeyondBound() {
  if (count_ > kKeptEntries) count_ = kKeptEntries;
}

int FirstGreenRow(int32_t v) {
  // 64-bit so that 50 - v cannot wrap for any 32-bit v.
  const int64_t blackRun = 50 - int64_t{v};
  if (blackRun > 0) return static_cast<int>(std::min<int64_t>(blackRun, kGraphHeight));
  return blackRun < 0 ? 1 : 0;
}

void DrawHistory(const TrafficHistory& history, const PixelBuffer& pixels) {
  if (pixels.width < kGraphWidth || pixels.height < kGraphHeight) return;
  // Green only grows towards the bottom: row y is row y - 1 plus the columns whose bar starts
  // at row y. So one row is built up in memory and copied out, from the first row that has any
  // green on; the rows above it stay as the new image came, black. Walking 250 columns pixel by
  // pixel would cost several times more.
  constexpr int16_t kNone = -1;
  std::array<int16_t, kGraphHeight + 1> firstColumnStartingAt;  // row -> a column, or kNone
  std::array<int16_t, kGraphWidth> nextColumnStartingThere;      // column -> another, or kNone
  firstColumnStartingAt.fill(kNone);
  const size_t columns = std::min<size_t>(history.size(), kGraphWidth);
  for (size_t x = 0; x < columns; ++x) {
    const size_t row = static_cast<size_t>(FirstGreenRow(history.at(x)));
    nextColumnStartingThere[x] = firstColumnStartingAt[row];
    firstColumnStartingAt[row] = static_cast<int16_t>(x);
  }

  std::array<uint8_t, kGraphWidth * 3> line{};  // black
  bool anyGreen = false;
  for (int y = 0; y < kGraphHeight; ++y) {
    for (int16_t x = firstColumnStartingAt[static_cast<size_t>(y)]; x != kNone;
         x = nextColumnStartingThere[static_cast<size_t>(x)]) {
      uint8_t* pixel = &line[static_cast<size_t>(x) * 3];
      pixel[0] = kGreen.blue;
      pixel[1] = kGreen.green;
      pixel[2] = kGreen.red;
      anyGreen = true;
    }
    if (anyGreen) std::memcpy(pixels.At(0, y), line.data(), line.size());
  }
}

void HistoryGraph::RenderHistoryGraph(int32_t barHeight) {
  GraphImage image = canvas_.CreateGraphImage(kGraphWidth, kGraphHeight);
  if (image == nullptr) return;
  PixelBuffer pixels;
  if (!canvas_.GetGraphPixels(image, pixels)) {
    canvas_.ReleaseGraphImage(image);
    return;
  }

  history_.PushFront(barHeight);
  // Only positions 0 to 249 fall inside the image; the entry at 251 is dropped after the walk.
  DrawHistory(history_, pixels);
  history_.DropBeyondBound();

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
