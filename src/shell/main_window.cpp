#include "shell/main_window.h"

#include <commctrl.h>

#include "shell/background_painter.h"
#include "shell/text_1251.h"
#include "shell/window_texts.h"

namespace netglance {
namespace {

// Moves the focus to the next (or previous) enabled, visible child with WS_TABSTOP after the
// focused one, with wrap-around (from the window itself, to the first or last such child);
// without such a child nothing changes.
void MoveTabFocus(HWND window, bool previous) {
  if (HWND next = GetNextDlgTabItem(window, GetFocus(), previous ? TRUE : FALSE)) SetFocus(next);
}

bool IsTrayButton(LPARAM mouse) {
  switch (mouse) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      return true;
    default:
      return false;
  }
}

}  // namespace

WindowPlacement ComputeMainWindowPlacement() {
  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, kMainWindowStyle, FALSE, 0);
  int width = outer.right - outer.left;
  int height = outer.bottom - outer.top;
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (width > screenWidth) width = screenWidth;
  if (height > screenHeight) height = screenHeight;
  return WindowPlacement{(screenWidth - width) / 2, (screenHeight - height) / 2, width, height};
}

bool MainWindow::Create(const GuiRuntime& runtime, HBITMAP background, GuiEventQueue& events, TrayIndicator& tray) {
  if (window_) return false;
  events_ = &events;
  tray_ = &tray;

  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &ClassProc;
  windowClass.hInstance = runtime.module;
  windowClass.hIcon = runtime.icon;
  windowClass.hCursor = runtime.cursor;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kMainWindowClass;
  if (!class_) class_ = ScopedWindowClass(windowClass);

  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  const WindowPlacement place = ComputeMainWindowPlacement();
  const std::wstring title = WideFrom1251(kMainWindowTitle);
  // The creation parameter carries this object to the procedure from WM_NCCREATE on.
  window_.reset(CreateWindowExW(0, kMainWindowClass, title.c_str(), kMainWindowStyle, place.x, place.y,
                                place.width, place.height, nullptr, nullptr, runtime.module, this));
  if (!window_) return false;

  // The background first: the view has the part of the window under it painted as it is made.
  SetWindowBackground(window_.get(), background);
  label_.Create(window_.get(), runtime);
  label_.SetColours();
  view_.Create(window_.get(), runtime);
  return true;
}

void MainWindow::MakeToolWindow() {
  if (window_) SetWindowLongA(window_.get(), GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

void MainWindow::Show() {
  if (window_) ShowWindow(window_.get(), SW_SHOWNORMAL);
}

void MainWindow::Destroy() {
  window_.reset();   // the controls and the timer go with it
  label_.Release();  // and then the brush the label was painted with
  class_.reset();
}

LRESULT CALLBACK MainWindow::ClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The creation parameter is this object for the window Create makes; a window of this class
  // that someone else made has none, and only the default procedure.
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (creation->lpCreateParams != nullptr &&
        !SetWindowSubclass(hwnd, &Proc, 0, reinterpret_cast<DWORD_PTR>(creation->lpCreateParams))) {
      return FALSE;  // a window that would record no events could never be closed
    }
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK MainWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                  DWORD_PTR self) {
  return reinterpret_cast<MainWindow*>(self)->Handle(hwnd, message, wParam, lParam);
}

LRESULT MainWindow::Handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      events_->RecordPending(GuiEvent::Timer);
      return 0;
    case WM_CLOSE:
      // Closing is the event loop's business: the window stays until shutdown destroys it.
      events_->QueueWindowEvent(GuiEvent::Close);
      return 0;
    case WM_MOVE:
      events_->QueueWindowEvent(GuiEvent::WindowMoved);
      return 0;
    case WM_SIZE:
      events_->QueueWindowEvent(GuiEvent::WindowSized);
      return 0;
    case WM_SYSCOMMAND:
      // The window has no minimise or maximise box, but anyone may send the commands; it keeps
      // its size and place. Minimised and restored, it would also have its frame worked out
      // anew for the tool-window style and three pixels of caption handed to the client area.
      // The low four bits of the command are the system's own.
      if ((wParam & 0xFFF0) == SC_MINIMIZE || (wParam & 0xFFF0) == SC_MAXIMIZE) return 0;
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) events_->QueueWindowEvent(GuiEvent::WindowActivated);
      return 1;
    case WM_CTLCOLORSTATIC: {
      HBRUSH brush = nullptr;
      if (label_.AnswerColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), brush)) {
        return reinterpret_cast<LRESULT>(brush);
      }
      break;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == 1 && lParam == 0) {  // from an accelerator
        if (LOWORD(wParam) == kNextTabStopCommand) MoveTabFocus(hwnd, false);
        if (LOWORD(wParam) == kPreviousTabStopCommand) MoveTabFocus(hwnd, true);
        return 0;
      }
      if (reinterpret_cast<HWND>(lParam) != nullptr && reinterpret_cast<HWND>(lParam) == view_.get()) {
        events_->RecordPending(GuiEvent::ControlClicked);
        return 0;
      }
      break;
    case kTrayCallbackMessage:
      if (IsTrayButton(lParam)) {
        events_->RecordPending(GuiEvent::TrayClicked);
      } else if (lParam >= WM_MOUSEFIRST && lParam <= WM_MOUSELAST) {
        events_->ClearPending();
      }
      return 0;
    case WM_POWERBROADCAST:
      // Counters may have been reset while the system slept: the next sample starts afresh.
      if ((wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) && monitor_ != nullptr) {
        monitor_->ForgetBaseline();
      }
      break;  // DefWindowProc grants every request
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, &Proc, 0);
      break;
    default:
      if (message == taskbarCreated_ && message != 0) {
        tray_->RecheckTrayIndicator();
        return 0;
      }
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace netglance
