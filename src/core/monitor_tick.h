// The step the program repeats once a second: from two samples of the interface totals to the
// tray state, the status line and the graph's new bar.
#pragma once

#include <cstdint>

#include "core/history_graph.h"
#include "core/monitor_env.h"

namespace netglance {

class TrafficMonitor {
 public:
  TrafficMonitor(MonitorEnv& env, HistoryGraph& graph) : env_(env), graph_(graph) {}

  // One tick. Offline, or without a sample, nothing changes. A rate needs two comparable
  // samples: the first sample after start, and a sample whose byte counters went backwards
  // (an interface left the sum, or a counter was reset), only become the previous totals, and
  // the display keeps what it shows. Otherwise the tick shows the activity and the status text,
  // stores the totals and records the new bar.
  void MonitorTick();

  int32_t previousInOctets() const { return previousInOctets_; }
  int32_t previousOutOctets() const { return previousOutOctets_; }
  bool hasPrevious() const { return hasPrevious_; }

 private:
  MonitorEnv& env_;
  HistoryGraph& graph_;
  int32_t previousInOctets_ = 0;
  int32_t previousOutOctets_ = 0;
  bool hasPrevious_ = false;
};

}  // namespace netglance
