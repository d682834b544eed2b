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
#include "shell/main_window.h"
#include "shell/scoped_win.h"
#include "shell/tray_indicator.h"
#include "shell/win32_graph_canvas.h"
#include "shell/win32_monitor_env.h"

namespace netglance {

class NetglanceApp {
 public:
  // The window events are queued on `heap`. `tray` is the shell the tray icon talks to; `clock`
  // the millisecond clock the tick measures the time between its samples with.
  NetglanceApp(HINSTANCE module, HANDLE heap, TrayShell& tray,
               Win32MonitorEnv::MillisecondClock clock = &GetTickCount);
  // Whatever Shutdown has not released yet is released now, in the same order.
  ~NetglanceApp() { Shutdown(); }
  NetglanceApp(const NetglanceApp&) = delete;
  NetglanceApp& operator=(const NetglanceApp&) = delete;

  // Start-up up to and including showing the window. False when the main window could not be
  // made: everything made so far has then been released again, and there is nothing to run.
  bool Start();
  // The event loop: one tick per timer event (the monitor's, then the tray icon's update),
  // until the window is asked to close.
  void Run();
  // Releases everything, in order; the window is gone afterwards. A second call finds nothing
  // left to release.
  void Shutdown();

  HWND window() const { return window_.get(); }
  HACCEL accelerators() const { return runtime_.accelerators.get(); }
  HBITMAP background() const { return background_.get(); }
  GuiEventQueue& events() { return events_; }
  MonitorEnv& env() { return env_; }
  HistoryGraph& graph() { return graph_; }

 private:
  // Each member is released after every member declared below it, which is the order of
  // shutdown read from the bottom up: the tray icon goes while the window still exists, any
  // library still loaded before the window, the window (with its controls, the label's brush,
  // its timer and then its class) before the accelerators, and the images last, once no view
  // can show them.
  HINSTANCE module_;
  ScopedBitmap background_;  // background image 6; the painter only refers to it
  Win32GraphCanvas canvas_;  // the graph images
  GuiRuntime runtime_;       // the accelerators
  GuiEventQueue events_;     // filled by the window's procedure
  MainWindow window_;
  Win32IpHelper ipHelper_;
  InterfaceSampler sampler_;
  TrayIndicator tray_;
  HistoryGraph graph_;
  Win32MonitorEnv env_;
  TrafficMonitor monitor_;
};

// Start, Run and Shutdown with the system's tray; the exit code: 0, or 1 when the window could
// not be made.
int RunNetglance(HINSTANCE module, HANDLE heap);

}  // namespace netglance
