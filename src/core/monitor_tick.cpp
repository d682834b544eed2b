#include "core/monitor_tick.h"

#include <optional>
#include <string>

#include "core/status_text.h"

namespace netglance {

void TrafficMonitor::MonitorTick() {
  if (!env_.IsOnline()) return;
  const int next = 1 - previous_;
  InterfaceTotals& sample = samples_[next];
  if (!env_.SampleInterfaceTotals(sample)) return;
  const InterfaceTotals& last = previous();

  // Wrapping subtraction: a counter that passed 2^32 since the last tick still gives the true
  // difference, as long as fewer than 2^31 bytes went by.
  const int32_t deltaIn = WrappingSub(sample.inOctets, last.inOctets);
  const int32_t deltaOut = WrappingSub(sample.outOctets, last.outOctets);
  const std::optional<ActivityState> activity = ClassifyActivity(deltaIn, deltaOut);
  // A row that joined the sum brings its whole counter since boot: its difference would pass for
  // one second of traffic. One that left makes the sums drop, or, when the others carried more,
  // just look smaller. Either way this sample only starts a new comparison.
  const bool comparable = hasPrevious_ && activity.has_value() && sample.members == last.members;

  previous_ = next;
  hasPrevious_ = true;
  if (!comparable) return;

  env_.ShowActivity(*activity);
  const std::string text = FormatStatusText(sample.linkSpeed, deltaIn, deltaOut);
  env_.SetStatusText(text.c_str());
  graph_.RenderHistoryGraph(ComputeBarHeight(deltaIn));
}

}  // namespace netglance
