// The event loop and its wait: the queue on its own, the loop over a scripted wait, and the real
// wait over the program's real main window with a fake tick that checks it never runs inside
// the dispatch of a message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "started_program.h"
#include "shell/event_loop.h"
#include "shell/main_window.h"
#include "shell/tray_indicator.h"

namespace netglance {
namespace {

TEST(GuiEventQueue, WindowEventsComeOutOldestFirstAcrossGrowth) {
  GuiEventQueue queue(GetProcessHeap());
  std::vector<GuiEvent> in;
  for (int i = 0; i < 40; ++i) in.push_back(i % 3 == 0 ? GuiEvent::WindowMoved : GuiEvent::WindowActivated);
  in.push_back(GuiEvent::Close);
  // Interleave takes with appends so that the ring wraps before it grows.
  std::vector<GuiEvent> out;
  GuiEvent event{};
  for (size_t i = 0; i < in.size(); ++i) {
    queue.QueueWindowEvent(in[i]);
    if (i % 4 == 3 && queue.TakeWindowEvent(event)) out.push_back(event);
  }
  while (queue.TakeWindowEvent(event)) out.push_back(event);
  EXPECT_EQ(out, in);
  EXPECT_FALSE(queue.TakeWindowEvent(event));
}

// A fixed-size heap with nothing left in it once `reserve` bytes have been taken by the queue.
struct FullHeap {
  FullHeap() : heap(HeapCreate(0, 4096, 4096)) {}
  ~FullHeap() {
    if (heap != nullptr) HeapDestroy(heap);
  }
  void Exhaust() {
    for (SIZE_T size = 4096; size > 0; size /= 2) {
      while (HeapAlloc(heap, 0, size) != nullptr) {
      }
    }
  }
  HANDLE heap;
};

TEST(GuiEventQueue, ACloseRequestComesOutAfterWhatWasQueuedWhateverTheHeapDoes) {
  struct Case {
    const char* name;
    bool noHeap;      // the private heap could not be made
    int beforeFull;   // events queued while the heap still has room
  };
  const Case cases[] = {{"no heap", true, 0},
                        {"a heap with no room from the start", false, 0},
                        {"a heap too full to grow the queue", false, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FullHeap fixed;
    ASSERT_NE(fixed.heap, nullptr);
    GuiEventQueue queue(c.noHeap ? nullptr : fixed.heap);
    std::vector<GuiEvent> expected;
    for (int i = 0; i < c.beforeFull; ++i) {
      const GuiEvent event = i % 2 ? GuiEvent::WindowMoved : GuiEvent::WindowActivated;
      queue.QueueWindowEvent(event);
      expected.push_back(event);
    }
    fixed.Exhaust();
    for (GuiEvent event : {GuiEvent::WindowSized, GuiEvent::Close, GuiEvent::WindowMoved,
                           GuiEvent::Close, GuiEvent::WindowActivated}) {
      queue.QueueWindowEvent(event);
    }
    expected.push_back(GuiEvent::Close);
    std::vector<GuiEvent> out;
    GuiEvent event{};
    while (queue.TakeWindowEvent(event)) out.push_back(event);
    EXPECT_EQ(out, expected);
  }
}

TEST(RunEventLoop, TicksForEachTimerEventAndStopsAtTheCloseRequestOnly) {
  const std::vector<GuiEvent> script = {GuiEvent::Message,     GuiEvent::Timer,          GuiEvent::WindowMoved,
                                        GuiEvent::TrayClicked, GuiEvent::ControlClicked, GuiEvent::Timer,
                                        GuiEvent::None,        GuiEvent::Close,          GuiEvent::Timer};
  size_t next = 0;
  std::string log;
  RunEventLoop(
      [&] {
        log += 'w';
        return script[next++];
      },
      [&] { log += 't'; });
  EXPECT_EQ(log, "wwtwwwwtww");
  EXPECT_EQ(next, 8u) << "nothing is taken after the close request";
}

// --- The real wait over the program's window --------------------------------------------------

// Test messages that the procedure below turns into what arrives during one dispatch.
constexpr UINT kTimerAndClose = WM_APP + 1;
constexpr UINT kManyTimers = WM_APP + 2;
constexpr UINT kTimerThenTray = WM_APP + 3;  // lParam: the mouse message over the tray icon
constexpr UINT kModalLoop = WM_APP + 4;      // a loop of its own, as the system runs during a drag

int g_dispatchDepth = 0;
WNDPROC g_programProc = nullptr;
int g_modalTimers = 0;  // timer messages the last modal loop dispatched

// In front of the program's procedures: counts how deep the thread is in a dispatch to the
// window, and turns the two test messages into notifications that arrive during one dispatch.
LRESULT CALLBACK DepthProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ++g_dispatchDepth;
  LRESULT result = 0;
  if (message == kTimerAndClose) {
    CallWindowProcW(g_programProc, hwnd, WM_TIMER, kMainTimerId, 0);
    CallWindowProcW(g_programProc, hwnd, WM_CLOSE, 0, 0);
  } else if (message == kManyTimers) {
    for (int i = 0; i < 5; ++i) CallWindowProcW(g_programProc, hwnd, WM_TIMER, kMainTimerId, 0);
  } else if (message == kModalLoop) {
    // The real timer keeps firing while this dispatch lasts; its messages are dispatched here,
    // until three of them have been (or, should the timer never come, a long while has passed).
    SetTimer(hwnd, kMainTimerId, 10, nullptr);
    g_modalTimers = 0;
    const DWORD start = GetTickCount();
    while (g_modalTimers < 3 && GetTickCount() - start < 20000) {
      MSG inner;
      while (PeekMessageW(&inner, nullptr, 0, 0, PM_REMOVE)) {
        if (inner.message == WM_TIMER && inner.hwnd == hwnd) ++g_modalTimers;
        DispatchMessageW(&inner);
      }
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    KillTimer(hwnd, kMainTimerId);
    MSG dropped;
    while (PeekMessageW(&dropped, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
    }
  } else if (message == kTimerThenTray) {
    CallWindowProcW(g_programProc, hwnd, WM_TIMER, kMainTimerId, 0);
    CallWindowProcW(g_programProc, hwnd, kTrayCallbackMessage, kTrayIconId, lParam);
  } else {
    result = CallWindowProcW(g_programProc, hwnd, message, wParam, lParam);
  }
  --g_dispatchDepth;
  return result;
}

class EventLoopTest : public testing::StartedProgramTest {
 protected:
  static void SetUpTestSuite() {
    StartedProgramTest::SetUpTestSuite();
    window_ = window();
    g_programProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DepthProc)));
  }

  void SetUp() override {
    StartedProgramTest::SetUp();
    DrainQueues();
  }

  // Runs the real loop with a wait and a tick that write to the log: "w<event>" and "t".
  // `afterWait` may post more messages.
  std::string RunLogged(const std::function<void(GuiEvent)>& afterWait = nullptr) {
    EventWait wait(events(), window_, app().accelerators());
    std::string log;
    int waits = 0;
    RunEventLoop(
        [&] {
          const GuiEvent event = wait.Next();
          log += event == GuiEvent::Timer ? "wT" : event == GuiEvent::Close ? "wC" : "w";
          if (afterWait) afterWait(event);
          // A loop that would never end fails here rather than hang.
          return ++waits > 200 ? GuiEvent::Close : event;
        },
        [&] {
          log += 't';
          EXPECT_EQ(g_dispatchDepth, 0) << "a tick inside a dispatch";
          EXPECT_FALSE(InSendMessage());
        });
    return log;
  }

  static inline HWND window_ = nullptr;
};

TEST_F(EventLoopTest, EachTimerMessageRunsOneTickBetweenTwoWaits) {
  for (int i = 0; i < 3; ++i) PostMessageW(window_, WM_TIMER, kMainTimerId, 0);
  PostMessageW(window_, WM_CLOSE, 0, 0);
  // The posted close is dispatched (a plain message), and its queued event ends the next wait.
  EXPECT_EQ(RunLogged(), "wTtwTtwTtwwC");
  EXPECT_TRUE(IsWindow(window_));
}

TEST_F(EventLoopTest, TimerAndCloseInOneDispatchTickFirstAndEndOnTheNextWait) {
  PostMessageW(window_, kTimerAndClose, 0, 0);
  EXPECT_EQ(RunLogged(), "wTtwC");
}

TEST_F(EventLoopTest, ManyTimerNotificationsInOneDispatchMakeOneTick) {
  PostMessageW(window_, kManyTimers, 0, 0);
  PostMessageW(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(RunLogged(), "wTtwwC");
}

TEST_F(EventLoopTest, ALongModalLoopInsideADispatchIsFollowedByOneTick) {
  PostMessageW(window_, kModalLoop, 0, 0);
  // Dispatched by the inner loop, so queued while the timer still fires: the tick comes first.
  PostMessageW(window_, WM_CLOSE, 0, 0);
  EXPECT_EQ(RunLogged(), "wTtwC");
  EXPECT_EQ(g_modalTimers, 3) << "timer messages dispatched inside the one dispatch";
}

TEST_F(EventLoopTest, TheRealTimerTicksFromTheLoop) {
  SetTimer(window_, kMainTimerId, 10, nullptr);
  int timers = 0;
  const std::string log = RunLogged([&](GuiEvent event) {
    if (event == GuiEvent::Timer && ++timers == 3) PostMessageW(window_, WM_CLOSE, 0, 0);
  });
  KillTimer(window_, kMainTimerId);
  EXPECT_EQ(timers, 3);
  EXPECT_EQ(log.substr(log.size() - 2), "wC");
}

TEST_F(EventLoopTest, AQuitMessageDoesNotEndTheLoop) {
  // Both ways a quit arrives: posted in the queue's order, and the flag PostQuitMessage sets.
  for (const bool flag : {false, true}) {
    bool posted = false;
    if (flag) {
      PostQuitMessage(0);
    } else {
      PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    }
    const std::string log = RunLogged([&](GuiEvent event) {
      if (!posted && event == GuiEvent::Message) {
        posted = true;
        PostMessageW(window_, WM_TIMER, kMainTimerId, 0);
        PostMessageW(window_, WM_CLOSE, 0, 0);
      }
    });
    EXPECT_EQ(log, "wwTtwwC") << "quit by " << (flag ? "PostQuitMessage" : "PostThreadMessage");
    MSG left;
    EXPECT_FALSE(PeekMessageW(&left, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit was taken";
  }
}

TEST_F(EventLoopTest, TrayMouseMessagesReplaceOrEmptyThePendingSlot) {
  // A recorded event replaces the timer's in the one slot; other mouse messages empty it.
  struct Case {
    LPARAM mouse;
    GuiEvent expected;
  };
  const Case cases[] = {
      {WM_LBUTTONDOWN, GuiEvent::TrayClicked}, {WM_RBUTTONDOWN, GuiEvent::TrayClicked},
      {WM_LBUTTONDBLCLK, GuiEvent::TrayClicked}, {WM_RBUTTONDBLCLK, GuiEvent::TrayClicked},
      {WM_MOUSEMOVE, GuiEvent::Message},       {WM_LBUTTONUP, GuiEvent::Message},
      {WM_KEYDOWN, GuiEvent::Timer},  // not a mouse message: the slot keeps the timer
  };
  EventWait wait(events(), window_, nullptr);
  for (const Case& c : cases) {
    PostMessageW(window_, kTimerThenTray, 0, c.mouse);
    EXPECT_EQ(wait.Next(), c.expected) << "mouse message " << c.mouse;
    // Taken once: the next plain message finds the slot empty, and nothing went to the queue.
    PostMessageW(window_, WM_NULL, 0, 0);
    EXPECT_EQ(wait.Next(), GuiEvent::Message) << "mouse message " << c.mouse;
    GuiEvent queued{};
    EXPECT_FALSE(events().TakeWindowEvent(queued)) << "mouse message " << c.mouse;
  }
}

// Runs the loop on `window`'s timer 1 of `period` ms until `ticks` ticks ran. Tick n calls
// work(n, start) and answers what that answers: the moment its reading began. Records when each
// tick began and ended.
struct TimedTicks {
  std::vector<DWORD> starts, ends, readings;
};
template <typename Work>
TimedTicks RunTicks(GuiEventQueue& events, HWND window, UINT period, size_t ticks, Work&& work) {
  SetTimer(window, kMainTimerId, period, nullptr);
  EventWait wait(events, window, nullptr);
  TimedTicks t;
  int waits = 0;
  RunEventLoop([&] { return ++waits > 1000 ? GuiEvent::Close : wait.Next(); },
               [&] {
                 RunTimerTick(window, kMainTimerId, period, [&] {
                   t.starts.push_back(GetTickCount());
                   t.readings.push_back(work(t.starts.size(), t.starts.back()));
                   t.ends.push_back(GetTickCount());
                   if (t.starts.size() == ticks) PostMessageW(window, WM_CLOSE, 0, 0);
                   return t.readings.back();
                 });
               });
  KillTimer(window, kMainTimerId);
  return t;
}

TEST_F(EventLoopTest, ASlowTickRestartsTheTimerSoTheNextComesAWholePeriodAfterIt) {
  // A first tick of 450 ms under a timer of 300 ms: the timer falls due during it. Left alone,
  // the next tick would come at once.
  constexpr UINT kPeriod = 300;
  const TimedTicks t = RunTicks(events(), window_, kPeriod, 3, [](size_t n, DWORD start) {
    if (n == 1) Sleep(450);  // the slow work itself
    return start;
  });
  ASSERT_EQ(t.starts.size(), 3u) << "the timer kept ticking after the restart";
  ASSERT_GT(t.ends[0] - t.starts[0], kPeriod) << "the first tick was not slow";
  // A whole period after the slow tick ended (less a little for the clock's steps), however late
  // a busy machine delivers it.
  EXPECT_GE(t.starts[1] - t.ends[0], kPeriod - 20) << "the tick after the slow one came too soon";
}

TEST_F(EventLoopTest, AReadingOfLessThanAPeriodIsFollowedByTheNextAPeriodAfterItBegan) {
  // The first tick's reading takes 700 ms of a one-second period: the next tick comes when a
  // second has passed since the reading began, about 300 ms after the tick ended. Were the timer
  // started afresh after the tick, that would be a whole second; the bound leaves a busy machine
  // 600 ms to deliver it late.
  constexpr UINT kPeriod = 1000;
  const TimedTicks t = RunTicks(events(), window_, kPeriod, 2, [](size_t n, DWORD start) {
    if (n == 1) Sleep(700);  // the reading
    return start;
  });
  ASSERT_EQ(t.starts.size(), 2u);
  ASSERT_LE(t.ends[0] - t.starts[0], kPeriod) << "the first tick took longer than a period: nothing to judge";
  EXPECT_LT(t.starts[1] - t.ends[0], kPeriod - 100) << "the next tick waited a whole period after a slow reading";
}

TEST_F(EventLoopTest, WhatATickDoesBeforeItsReadingDoesNotBringTheNextReadingSooner) {
  // The first tick spends 600 ms before its reading begins (a slow connection check) and reads at
  // once. The next tick is timed from the reading: it comes a period after it, not a period after
  // the tick began, which would be 400 ms after the reading.
  constexpr UINT kPeriod = 1000;
  const TimedTicks t = RunTicks(events(), window_, kPeriod, 2, [](size_t n, DWORD) {
    if (n == 1) Sleep(600);
    return GetTickCount();
  });
  ASSERT_EQ(t.starts.size(), 2u);
  EXPECT_GE(t.starts[1] - t.readings[0], kPeriod - 20) << "the next tick came less than a period after the reading";
}

}  // namespace
}  // namespace netglance
