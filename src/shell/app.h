// The program as a whole: start-up in its fixed order, the event loop, and shutdown in its
// fixed order. The entry point makes the private heap, runs these three and ends the process.
#pragma once

#include <windows.h>

#include "core/history_graph.h"
#include "core/monitor_tick.h"
#include "counters/interface_sampler.h"
#include "counters/win32_ip_helper.h"
#include "shell/gui_events.h"
#include "shell/gui_runtime.h"
#include "shell/tray_indicator.h"
#include "shell/win32_graph_canvas.h"
#include "shell/win32_monitor_env.h"

namespace netglance {

class NetglanceApp {
 public:
  // The window events are queued on `heap`. `tray` is the shell the tray icon talks to.
  NetglanceApp(HINSTANCE module, HANDLE heap, TrayShell& tray);
  ~NetglanceApp() = default;
  NetglanceApp(const NetglanceApp&) = delete;
  NetglanceApp& operator=(const NetglanceApp&) = delete;

  // Start-up up to and including showing the window. False when the main window could not be
  // made: everything made so far has then been released again, and there is nothing to run.
  bool Start();
  // The event loop: one tick per timer event, until the window is asked to close.
  void Run();
  // Releases everything, in order; the window is gone afterwards.
  void Shutdown();

  HWND window() const { return window_; }
  HACCEL accelerators() const { return runtime_.accelerators; }
  HistoryGraph& graph() { return graph_; }

 private:
  GuiRuntime runtime_;
  GuiEventQueue events_;
  Win32IpHelper ipHelper_;
  InterfaceSampler sampler_;
  TrayIndicator tray_;
  Win32GraphCanvas canvas_;
  HistoryGraph graph_;
  Win32MonitorEnv env_;
  TrafficMonitor monitor_;
  HWND window_ = nullptr;
};

// Start, Run and Shutdown with the system's tray; the exit code: 0, or 1 when the window could
// not be made.
int RunNetglance(HINSTANCE module, HANDLE heap);

}  // namespace netglance
