// The tick's outside world on Windows: WinINet's connection state, IP Helper's interface table,
// the system's millisecond tick count, the tray icon and the status label.
#pragma once

#include <windows.h>

#include "core/monitor_env.h"
#include "counters/interface_sampler.h"
#include "shell/status_label.h"
#include "shell/tray_indicator.h"

namespace netglance {

class Win32MonitorEnv final : public MonitorEnv {
 public:
  // The clock the tick reads; GetTickCount unless a test passes its own.
  using MillisecondClock = DWORD(WINAPI*)();

  Win32MonitorEnv(InterfaceSampler& sampler, TrayIndicator& tray, StatusLabel& label,
                  MillisecondClock clock = &GetTickCount)
      : sampler_(sampler), tray_(tray), label_(label), clock_(clock) {}

  // InternetGetConnectedState answers non-zero.
  bool IsOnline() override;
  bool SampleInterfaces(InterfaceSample& sample) override;
  uint32_t MillisecondsNow() override { return clock_(); }
  void ShowActivity(ActivityState state) override;
  // Into the status label, if there is one.
  void SetStatusText(const char* text) override;

 private:
  InterfaceSampler& sampler_;
  TrayIndicator& tray_;
  StatusLabel& label_;
  MillisecondClock clock_;
};

}  // namespace netglance
