// What a graph view draws, read back as any program could: printed (WM_PRINTCLIENT) into a
// picture of the view's size filled first with a colour that no graph has, so that wherever the
// view draws nothing that colour stays; and judged against the bars of a history.
#pragma once

#include <windows.h>

#include <algorithm>

#include "core/history_graph.h"
#include "support/bar_look.h"
#include "support/dib_pixels.h"

namespace netglance::testing {

inline constexpr Rgb kUndrawn{255, 0, 255};

inline Pixels PrintView(HWND view) {
  return DrawInto(kGraphWidth, kGraphHeight, [view](HDC dc) {
    ScopedBrush undrawn(CreateSolidBrush(RGB(kUndrawn.red, kUndrawn.green, kUndrawn.blue)));
    RECT all{0, 0, kGraphWidth, kGraphHeight};
    FillRect(dc, &all, undrawn.get());
    SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  });
}

// The pixels of `drawn` that are not `colour`.
inline int CountNot(const Pixels& drawn, Rgb colour) {
  return static_cast<int>(std::count_if(drawn.rgb.begin(), drawn.rgb.end(), [colour](Rgb c) { return c != colour; }));
}

// The pixels of `drawn` that are not the graph of `history`: column x the bar of entry x (the
// newest at the left), green on black; columns without an entry black. All of them when nothing
// could be read.
inline int CountNotTheGraph(const Pixels& drawn, const TrafficHistory& history) {
  if (drawn.width != kGraphWidth || drawn.height != kGraphHeight) return kGraphWidth * kGraphHeight;
  constexpr Rgb kBlack{0, 0, 0};
  constexpr Rgb kBarGreen{0, 255, 0};
  int wrong = 0;
  for (int x = 0; x < kGraphWidth; ++x) {
    const int lit = static_cast<size_t>(x) < history.size() ? LitRows(history.at(static_cast<size_t>(x))) : 0;
    for (int y = 0; y < kGraphHeight; ++y) wrong += drawn.at(x, y) != (y >= kGraphHeight - lit ? kBarGreen : kBlack);
  }
  return wrong;
}

}  // namespace netglance::testing
