// The bar graph under the status line: one pixel column per recorded tick, newest at the left,
// each a green bar rising from the bottom on black.
#pragma once

#include <cstdint>

#include "core/graph_canvas.h"
#include "core/traffic_history.h"

namespace netglance {

inline constexpr int kGraphWidth = 250;
inline constexpr int kGraphHeight = 50;

// Draws column x for bar height v: a green run over the whole column, then a black run of signed
// height 50 - v from the top row. So v <= 0 is all black, 1..49 lights the bottom v rows, 50 the
// whole column, and 51 or more rows 1 to 49 (the negative black run still covers row 0).
void DrawHistoryColumn(const PixelBuffer& pixels, int x, int32_t v);

class HistoryGraph {
 public:
  explicit HistoryGraph(GraphCanvas& canvas) : canvas_(canvas) {}
  ~HistoryGraph() = default;
  HistoryGraph(const HistoryGraph&) = delete;
  HistoryGraph& operator=(const HistoryGraph&) = delete;

  // Records `barHeight` as the newest entry and shows a freshly drawn graph. When no image or no
  // drawing context can be had, nothing is recorded and the view keeps the current graph.
  void RenderHistoryGraph(int32_t barHeight);

  const TrafficHistory& history() const { return history_; }
  GraphImage currentImage() const { return current_; }

  // Releases the graph image shown last. Only for shutdown, after the view is gone: the view
  // refers to the image without owning it.
  void ReleaseCurrentImage();

 private:
  GraphCanvas& canvas_;
  TrafficHistory history_;
  GraphImage current_ = nullptr;
};

}  // namespace netglance
