#include "core/monitor_tick.h"

#include <optional>
#include <string>

#include "core/status_text.h"

namespace netglance {

void TrafficMonitor::MonitorTick() {
  if (!env_.IsOnline()) return;
  InterfaceTotals sample;
  if (!env_.SampleInterfaceTotals(sample)) return;

  // Wrapping subtraction: a counter that passed 2^32 since the last tick still gives the true
  // difference, as long as fewer than 2^31 bytes went by.
  const int32_t deltaIn = WrappingSub(sample.inOctets, previousInOctets_);
  const int32_t deltaOut = WrappingSub(sample.outOctets, previousOutOctets_);
  const std::optional<ActivityState> activity = ClassifyActivity(deltaIn, deltaOut);
  const bool comparable = hasPrevious_ && activity.has_value();

  previousInOctets_ = sample.inOctets;
  previousOutOctets_ = sample.outOctets;
  hasPrevious_ = true;
  if (!comparable) return;

  env_.ShowActivity(*activity);
  const std::string text = FormatStatusText(sample.linkSpeed, deltaIn, deltaOut);
  env_.SetStatusText(text.c_str());
  graph_.RenderHistoryGraph(ComputeBarHeight(deltaIn));
}

}  // namespace netglance
