#include "shell/event_loop.h"

namespace netglance {
namespace {
// How long a failed GetMessageA makes the wait pause at most.
constexpr DWORD kFailedWaitMilliseconds = 100;
}  // namespace

GuiEvent EventWait::Next() {
  GuiEvent event = GuiEvent::None;
  if (queue_.TakeWindowEvent(event)) return event;

  MSG message{};
  // 0 is WM_QUIT, which does not end anything here; -1 means no message was taken.
  if (GetMessageA(&message, nullptr, 0, 0) == -1) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kFailedWaitMilliseconds, QS_ALLINPUT);
    return GuiEvent::Message;
  }
  const bool accelerated = window_ != nullptr && accelerators_ != nullptr &&
                           GetActiveWindow() == window_ &&
                           TranslateAcceleratorA(window_, accelerators_, &message) != 0;
  if (!accelerated) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  event = queue_.TakePending();
  return event == GuiEvent::None ? GuiEvent::Message : event;
}

void RunEventLoop(const std::function<GuiEvent()>& next, const std::function<void()>& tick) {
  for (;;) {
    const GuiEvent event = next();
    if (event == GuiEvent::Timer) tick();
    if (event == GuiEvent::Close) return;
  }
}

void RunTimerTick(HWND window, UINT_PTR timer, UINT period, const std::function<void()>& tick) {
  const DWORD start = GetTickCount();
  tick();
  if (GetTickCount() - start > period / 2) SetTimer(window, timer, period, nullptr);
}

}  // namespace netglance
