// The program's event loop: wait for the next event, run one tick for a timer event, leave on a
// close request, ignore everything else. The wait takes the thread's messages and dispatches
// them; what the main window's procedure records during a dispatch becomes the next event, so a
// tick always runs between two waits and never inside the dispatch of a message.
#pragma once

#include <windows.h>

#include <functional>

#include "shell/gui_events.h"

namespace netglance {

class EventWait {
 public:
  // `window` gets its keyboard accelerators `accelerators` while it is the active window.
  EventWait(GuiEventQueue& queue, HWND window, HACCEL accelerators)
      : queue_(queue), window_(window), accelerators_(accelerators) {}

  // The next event: the oldest queued window event if there is one; otherwise one message of the
  // thread is taken and dispatched, and the event it recorded in the pending slot is the answer
  // (Message when it recorded none). WM_QUIT is a message like any other. When GetMessageA
  // fails the wait sleeps until input arrives or a short while has passed, so that a lasting
  // failure cannot spin the processor.
  GuiEvent Next();

 private:
  GuiEventQueue& queue_;
  HWND window_;
  HACCEL accelerators_;
};

// Runs until `next` answers Close; calls `tick` once for every Timer it answers.
void RunEventLoop(const std::function<GuiEvent()>& next, const std::function<void()>& tick);

// Runs `tick`, one tick of `window`'s timer `timer` of `period` milliseconds. When the tick took
// longer than half the period, the timer is started afresh: it fell due during the tick, or
// will soon, and the tick after this one would sample less than a period after it. So the next
// tick comes a whole period after this one ended.
void RunTimerTick(HWND window, UINT_PTR timer, UINT period, const std::function<void()>& tick);

}  // namespace netglance
