// The tick's outside world on Windows: WinINet's connection state, IP Helper's interface table,
// the system's millisecond tick count, the tray icon and the status label.
#pragma once

#include <windows.h>

#include "core/monitor_env.h"
#include "counters/interface_sampler.h"
#include "shell/scoped_win.h"
#include "shell/status_label.h"
#include "shell/tray_indicator.h"

namespace netglance {

// WinINet's InternetGetConnectedState, from the system directory's wininet.dll loaded by its
// full path. The program does not import it: an imported DLL that is not one of the system's
// KnownDLLs is looked for beside the exe first, and its code would run before WinMain.
class WinInetConnection {
 public:
  WinInetConnection() = default;
  WinInetConnection(const WinInetConnection&) = delete;
  WinInetConnection& operator=(const WinInetConnection&) = delete;

  // InternetGetConnectedState answers non-zero. The first call loads the library and finds the
  // function, once: without either, every answer is false (offline).
  bool IsConnected();
  // Frees the library; later calls answer false and load nothing.
  void Unload();

 private:
  using GetConnectedStateFn = BOOL(WINAPI*)(DWORD* flags, DWORD reserved);

  bool tried_ = false;
  ScopedModule module_;
  GetConnectedStateFn getConnectedState_ = nullptr;  // from module_, while it is loaded
};

class Win32MonitorEnv final : public MonitorEnv {
 public:
  // The clock the tick reads; GetTickCount unless a test passes its own.
  using MillisecondClock = DWORD(WINAPI*)();

  Win32MonitorEnv(InterfaceSampler& sampler, TrayIndicator& tray, StatusLabel& label,
                  MillisecondClock clock = &GetTickCount)
      : sampler_(sampler), tray_(tray), label_(label), clock_(clock) {}

  // WinINet says there is a connection (WinInetConnection::IsConnected).
  bool IsOnline() override;
  bool SampleInterfaces(InterfaceSample& sample) override;
  uint32_t MillisecondsNow() override { return clock_(); }
  void ShowActivity(ActivityState state) override;
  // Into the status label, if there is one.
  void SetStatusText(const char* text) override;

  // Frees WinINet, at shutdown.
  void UnloadWinInet() { connection_.Unload(); }

 private:
  InterfaceSampler& sampler_;
  TrayIndicator& tray_;
  StatusLabel& label_;
  MillisecondClock clock_;
  WinInetConnection connection_;
};

}  // namespace netglance
