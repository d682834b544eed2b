// The program's one window: a centred 275 x 85 tool window with a title bar, a close button and
// a system menu, carrying the status label and the graph view. Its procedure turns messages into
// the events of the event loop (event_loop.h), answers the status label's colours, ignores
// commands to minimise or maximise it and tells the tray icon of a shell's "TaskbarCreated".
// Like every procedure of the program's own, it is a window subclass (SetWindowSubclass) whose
// reference data is its object: the class's procedure installs it at WM_NCCREATE, from the
// creation parameter.
#pragma once

#include <windows.h>

#include "core/traffic_monitor.h"
#include "shell/event_loop.h"
#include "shell/graph_view.h"
#include "shell/gui_runtime.h"
#include "shell/scoped_win.h"
#include "shell/status_label.h"
#include "shell/tray_indicator.h"

namespace netglance {

inline constexpr int kClientWidth = 275;
inline constexpr int kClientHeight = 85;
inline constexpr DWORD kMainWindowStyle = WS_CAPTION | WS_SYSMENU;  // 0x00C80000
// The class of window 0.
inline constexpr wchar_t kMainWindowClass[] = L"WindowClass_0";

// The outer rectangle for a 275 x 85 client area, cut to the screen and centred on it.
struct WindowPlacement {
  int x, y, width, height;
};
WindowPlacement ComputeMainWindowPlacement();

// The window with its class and its two controls. Destroying the window takes the controls and
// the timer along; the label's brush goes after the label, the class after the window. Whatever
// is left when the object goes is released then, in that order, and the view's images last.
class MainWindow {
 public:
  MainWindow() = default;
  ~MainWindow() { Destroy(); }
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Registers the window class, creates the window hidden and gives it `background`, tiled
  // (SetWindowBackground; the caller keeps the bitmap alive for as long as the window can be
  // painted, and without one the window keeps its class brush), then its controls: the status
  // label with its colours, and the graph view, under which the background shows until the
  // first graph. Its procedure records its events in `events` and hands "TaskbarCreated" to
  // `tray` (RecheckTrayIndicator); both must outlive the window. True when the window was made,
  // whether or not its controls could be; false when it cannot be made (or has been made
  // already), and the class, if it was registered, is then kept until Destroy.
  bool Create(const GuiRuntime& runtime, HBITMAP background, GuiEventQueue& events, TrayIndicator& tray);

  // The monitor told when the system resumes from sleep or hibernation; it must outlive the
  // window.
  void ForwardResumeTo(TrafficMonitor& monitor) { monitor_ = &monitor; }

  // Replaces the extended style by exactly WS_EX_TOOLWINDOW, without moving or resizing.
  void MakeToolWindow();
  // Shows and activates the window.
  void Show();

  // Destroys the window with its controls and timer, deletes the label's brush, then
  // unregisters the class. Does nothing for what is gone already. The view's images stay: the
  // graph releases them.
  void Destroy();

  HWND get() const { return window_.get(); }
  StatusLabel& label() { return label_; }
  GraphView& view() { return view_; }

 private:
  static LRESULT CALLBACK ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR self);
  LRESULT Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  GuiEventQueue* events_ = nullptr;
  TrayIndicator* tray_ = nullptr;
  TrafficMonitor* monitor_ = nullptr;
  UINT taskbarCreated_ = 0;
  // Declared in the order of their making: the window goes first, the class last; the view,
  // with the images it made, after the window.
  ScopedWindowClass class_;
  StatusLabel label_;
  GraphView view_;
  ScopedWindow window_;
};

}  // namespace netglance
