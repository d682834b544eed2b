// The program's one window: a centred 275 x 85 tool window with a title bar, a close button and
// a system menu. Its procedure turns messages into the events of the event loop (gui_events.h),
// answers the status label's colours and hands a shell's "TaskbarCreated" broadcast to the tray.
#pragma once

#include <windows.h>

#include <functional>

#include "shell/gui_runtime.h"

namespace netglance {

inline constexpr int kClientWidth = 275;
inline constexpr int kClientHeight = 85;
inline constexpr DWORD kMainWindowStyle = WS_CAPTION | WS_SYSMENU;  // 0x00C80000
inline constexpr wchar_t kMainWindowClass[] = L"WindowClass_0";

// The outer rectangle for a 275 x 85 client area, cut to the screen and centred on it.
struct WindowPlacement {
  int x, y, width, height;
};
WindowPlacement ComputeMainWindowPlacement();

// Registers the window class (once) and creates the window hidden, as window 0. The procedure
// records its events in MainEventQueue(). Null when the window cannot be made.
HWND CreateMainWindow(const GuiRuntime& runtime);

// Replaces the extended style by exactly WS_EX_TOOLWINDOW, without moving or resizing.
void MakeToolWindow(HWND window);
// Shows and activates the window.
void ShowMainWindow(HWND window);

// Called when the shell announces that the notification area was created anew.
void SetTaskbarCreatedHandler(std::function<void()> handler);

// Destroys window 0 with its controls and timer, unregisters the class and destroys the
// accelerator table.
void DestroyMainWindow(GuiRuntime& runtime);

// The main window's procedure.
LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace netglance
