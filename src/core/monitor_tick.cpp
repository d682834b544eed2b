#include "core/monitor_tick.h"

#include "core/status_text.h"

namespace netglance {

void TrafficMonitor::TakeAsBaseline(int slot, uint32_t moment) {
  baseline_ = slot;
  baselineMoment_ = moment;
  hasBaseline_ = true;
}

void TrafficMonitor::MonitorTick() {
  // After a gap in the samples the next one can only start a new comparison: the bytes of the
  // gap would otherwise pass for one second's.
  if (!env_.IsOnline()) {
    hasBaseline_ = false;
    return;
  }
  const int next = 1 - baseline_;
  InterfaceSample& sample = samples_[next];
  if (!env_.SampleInterfaces(sample)) {
    hasBaseline_ = false;
    return;
  }
  const uint32_t now = env_.MillisecondsNow();
  if (!hasBaseline_) {
    TakeAsBaseline(next, now);
    return;
  }
  const uint32_t elapsed = now - baselineMoment_;  // wraps as the clock does
  if (elapsed < kShortestComparedGap) return;
  if (elapsed > kLongestComparedGap) {
    TakeAsBaseline(next, now);
    return;
  }

  const InterfaceSample& before = samples_[baseline_];
  const TrafficDelta delta = difference_.Between(before, sample, elapsed);
  const bool unchangingEmptySet = before.rows.empty() && sample.rows.empty();
  TakeAsBaseline(next, now);
  if (delta.comparedRows == 0 && !unchangingEmptySet) return;

  uint64_t linkSpeed = 0;
  for (const InterfaceRow& row : sample.rows) linkSpeed += row.speed;
  env_.ShowActivity(ClassifyActivity(delta.inOctets, delta.outOctets));
  env_.SetStatusText(FormatStatusText(linkSpeed, delta.inOctets, delta.outOctets).c_str());
  graph_.RenderHistoryGraph(ComputeBarHeight(delta.inOctets));
}

}  // namespace netglance
