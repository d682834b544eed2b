#include "shell/win32_monitor_env.h"

#include <windows.h>
#include <wininet.h>


namespace netglance {

bool Win32MonitorEnv::IsOnline() {
  DWORD flags = 0;
  return InternetGetConnectedState(&flags, 0) != FALSE;
}

bool Win32MonitorEnv::SampleInterfaces(InterfaceSample& sample) { return sampler_.SampleInterfaces(sample); }

void Win32MonitorEnv::ShowActivity(ActivityState state) { tray_.ShowActivity(state); }

void Win32MonitorEnv::SetStatusText(const char* text) { label_.SetText(text); }

}  // namespace netglance
