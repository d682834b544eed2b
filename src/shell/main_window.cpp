#include "shell/main_window.h"

#include "shell/gui_events.h"
#include "shell/object_registry.h"
#include "shell/status_label.h"
#include "shell/text_1251.h"
#include "shell/tray_indicator.h"
#include "shell/window_texts.h"

namespace netglance {
namespace {

std::function<void()> g_taskbarCreated;

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
  return message;
}

void Queue(GuiEvent event) {
  if (GuiEventQueue* queue = MainEventQueue()) queue->QueueWindowEvent(event);
}

void RecordPending(GuiEvent event) {
  if (GuiEventQueue* queue = MainEventQueue()) queue->RecordPending(event);
}

bool IsTabStop(HWND child) {
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  return (style & WS_TABSTOP) != 0 && IsWindowEnabled(child) && IsWindowVisible(child);
}

// Moves the focus to the next (or previous) child with WS_TABSTOP after the focused one, with
// wrap-around; without such a child nothing changes.
void MoveTabFocus(HWND window, bool previous) {
  HWND stops[32];
  int count = 0;
  for (HWND child = GetWindow(window, GW_CHILD); child != nullptr && count < 32;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsTabStop(child)) stops[count++] = child;
  }
  if (count == 0) return;
  HWND focus = GetFocus();
  int current = -1;
  for (int i = 0; i < count; ++i) {
    if (stops[i] == focus) current = i;
  }
  int next = previous ? (current <= 0 ? count - 1 : current - 1) : (current + 1) % count;
  SetFocus(stops[next]);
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

HWND CreateMainWindow(const GuiRuntime& runtime) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = CS_DBLCLKS;
  windowClass.lpfnWndProc = &MainWindowProc;
  windowClass.hInstance = runtime.module;
  windowClass.hIcon = runtime.icon;
  windowClass.hCursor = runtime.cursor;
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kMainWindowClass;
  RegisterClassExW(&windowClass);  // fails harmlessly when already registered

  TaskbarCreatedMessage();
  const WindowPlacement place = ComputeMainWindowPlacement();
  const std::wstring title = WideFrom1251(kMainWindowTitle);
  HWND window = CreateWindowExW(0, kMainWindowClass, title.c_str(), kMainWindowStyle, place.x, place.y,
                                place.width, place.height, nullptr, nullptr, runtime.module, nullptr);
  if (window != nullptr) RegisterObject(ObjectKind::Window, kMainWindowNumber, window);
  return window;
}

void MakeToolWindow(HWND window) {
  if (window != nullptr) SetWindowLongA(window, GWL_EXSTYLE, WS_EX_TOOLWINDOW);
}

void ShowMainWindow(HWND window) {
  if (window != nullptr) ShowWindow(window, SW_SHOWNORMAL);
}

void SetTaskbarCreatedHandler(std::function<void()> handler) { g_taskbarCreated = std::move(handler); }

void DestroyMainWindow(GuiRuntime& runtime) {
  HWND window = FindWindowObject(kMainWindowNumber);
  if (window != nullptr) DestroyWindow(window);  // the controls and the timer go with it
  ForgetObject(ObjectKind::Window, kMainWindowNumber);
  UnregisterClassW(kMainWindowClass, runtime.module);
  DestroyAccelerators(runtime);
}

LRESULT CALLBACK MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      RecordPending(GuiEvent::Timer);
      return 0;
    case WM_CLOSE:
      // Closing is the event loop's business: the window stays until shutdown destroys it.
      Queue(GuiEvent::Close);
      return 0;
    case WM_MOVE:
      Queue(GuiEvent::WindowMoved);
      return 0;
    case WM_SIZE:
      Queue(GuiEvent::WindowSized);
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) Queue(GuiEvent::WindowActivated);
      return 1;
    case WM_CTLCOLORSTATIC: {
      HBRUSH brush = nullptr;
      if (AnswerStatusLabelColours(reinterpret_cast<HWND>(lParam), reinterpret_cast<HDC>(wParam), brush)) {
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
      if (reinterpret_cast<HWND>(lParam) != nullptr &&
          reinterpret_cast<HWND>(lParam) == FindControl(kGraphViewNumber)) {
        RecordPending(GuiEvent::ControlClicked);
        return 0;
      }
      break;
    case kTrayCallbackMessage:
      if (IsTrayButton(lParam)) {
        RecordPending(GuiEvent::TrayClicked);
      } else if (lParam >= WM_MOUSEFIRST && lParam <= WM_MOUSELAST) {
        if (GuiEventQueue* queue = MainEventQueue()) queue->ClearPending();
      }
      return 0;
    default:
      if (message == TaskbarCreatedMessage() && message != 0) {
        if (g_taskbarCreated) g_taskbarCreated();
        return 0;
      }
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace netglance
