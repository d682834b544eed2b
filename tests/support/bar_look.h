// How the history graph shows one bar, as a user reads it, for judging drawn graphs: a bar of
// height v lights the bottom v of its column's 50 rows; a height of 0 or less lights none, and a
// bar taller than the graph all rows but the top one.
#pragma once

#include <cstdint>

namespace netglance::testing {

inline int LitRows(int32_t v) {
  if (v <= 0) return 0;
  return v <= 50 ? static_cast<int>(v) : 49;
}

}  // namespace netglance::testing
