#include "shell/win32_monitor_env.h"

#include "counters/system_directory.h"

namespace netglance {

bool WinInetConnection::IsConnected() {
  if (!tried_) {
    tried_ = true;
    module_.reset(LoadSystemLibrary(L"wininet.dll"));
    if (module_) {
      getConnectedState_ = reinterpret_cast<GetConnectedStateFn>(
          reinterpret_cast<void*>(GetProcAddress(module_.get(), "InternetGetConnectedState")));
    }
  }
  if (getConnectedState_ == nullptr) return false;
  DWORD flags = 0;
  return getConnectedState_(&flags, 0) != FALSE;
}

void WinInetConnection::Unload() {
  tried_ = true;
  getConnectedState_ = nullptr;
  module_.reset();
}

bool Win32MonitorEnv::IsOnline() { return connection_.IsConnected(); }

bool Win32MonitorEnv::SampleInterfaces(InterfaceSample& sample) { return sampler_.SampleInterfaces(sample); }

void Win32MonitorEnv::ShowActivity(ActivityState state) { tray_.ShowActivity(state); }

void Win32MonitorEnv::SetStatusText(const char* text) { label_.SetText(text); }

}  // namespace netglance
