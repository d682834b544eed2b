// A clock for a program in a test: it moves a period on with every message of the main timer
// that the thread takes, and stands still in between. Timer messages posted back to back then
// reach the program a second apart, as the real timer's do, so each tick after the first compares
// its sample with the one before; within a tick no time passes, so the shell answers at once.
#pragma once

#include <windows.h>

#include "core/millisecond_clock.h"
#include "shell/event_loop.h"

namespace netglance::testing {

class TimerSteppedClock final : public MillisecondClock {
 public:
  TimerSteppedClock() : hook_(SetWindowsHookExW(WH_GETMESSAGE, &Step, nullptr, GetCurrentThreadId())) {
    current_ = this;
  }
  ~TimerSteppedClock() {
    UnhookWindowsHookEx(hook_);
    current_ = nullptr;
  }
  TimerSteppedClock(const TimerSteppedClock&) = delete;
  TimerSteppedClock& operator=(const TimerSteppedClock&) = delete;

  uint32_t MillisecondsNow() override { return now_; }

 private:
  static LRESULT CALLBACK Step(int code, WPARAM removal, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE && current_ != nullptr && message->message == WM_TIMER &&
        message->hwnd != nullptr && message->wParam == kMainTimerId) {
      current_->now_ += kTickPeriodMs;
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
  }

  static inline TimerSteppedClock* current_ = nullptr;
  HHOOK hook_;
  uint32_t now_ = 0;
};

}  // namespace netglance::testing
