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
  // samples: the first sample after start, a sample over other rows than the previous one (an
  // interface joined or left the sum), and a sample whose byte counters went backwards (a
  // counter was reset) only become the previous totals, and the display keeps what it shows.
  // Otherwise the tick shows the activity and the status text, stores the totals and records
  // the new bar.
  void MonitorTick();

  int32_t previousInOctets() const { return previous().inOctets; }
  int32_t previousOutOctets() const { return previous().outOctets; }
  const InterfaceSet& previousMembers() const { return previous().members; }
  bool hasPrevious() const { return hasPrevious_; }

 private:
  const InterfaceTotals& previous() const { return samples_[previous_]; }

  MonitorEnv& env_;
  HistoryGraph& graph_;
  // The previous sample and the room for the next one, used in turn, so that a tick copies no
  // member list; a failed sample leaves the previous one as it was.
  InterfaceTotals samples_[2];
  int previous_ = 0;
  bool hasPrevious_ = false;
};

}  // namespace netglance
