// The tick's outside world on Windows: WinINet's connection state, IP Helper's interface table,
// the tray icon and the status label.
#pragma once

#include "core/monitor_env.h"
#include "counters/interface_sampler.h"
#include "shell/status_label.h"
#include "shell/tray_indicator.h"

namespace netglance {

class Win32MonitorEnv final : public MonitorEnv {
 public:
  Win32MonitorEnv(InterfaceSampler& sampler, TrayIndicator& tray, StatusLabel& label)
      : sampler_(sampler), tray_(tray), label_(label) {}

  // InternetGetConnectedState answers non-zero.
  bool IsOnline() override;
  bool SampleInterfaceTotals(InterfaceTotals& totals) override;
  void ShowActivity(ActivityState state) override;
  // Into the status label, if there is one.
  void SetStatusText(const char* text) override;

 private:
  InterfaceSampler& sampler_;
  TrayIndicator& tray_;
  StatusLabel& label_;
};

}  // namespace netglance
