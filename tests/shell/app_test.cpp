// The program from start-up to shutdown in this process, with the real window, timer and
// monitor: what start-up leaves in the GUI layer's table, that shutdown empties it, and what
// happens when the window cannot be made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fake_tray_shell.h"
#include "refusing_tray_shell.h"
#include "started_program.h"
#include "shell/app.h"
#include "shell/main_window.h"
#include "shell/object_registry.h"

namespace netglance {
namespace {

HWND g_closeTarget = nullptr;

bool IsMainWindow(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return std::wstring(name) == kMainWindowClass;
}

// The program's timer ticks as its own thread takes them from its queue.
int g_timerMessages = 0;
LRESULT CALLBACK CountTimerMessages(int code, WPARAM removed, LPARAM lParam) {
  const MSG* message = reinterpret_cast<const MSG*>(lParam);
  if (code == HC_ACTION && removed == PM_REMOVE && message->message == WM_TIMER &&
      message->wParam == kMainTimerNumber && IsMainWindow(message->hwnd)) {
    ++g_timerMessages;
  }
  return CallNextHookEx(nullptr, code, removed, lParam);
}

// A thread timer, not one of the window's: its notifications record no event of their own.
void CALLBACK CloseLater(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  PostMessageW(g_closeTarget, WM_CLOSE, 0, 0);
}

TEST(NetglanceApp, RunsTicksUntilClosedAndShutdownLeavesNothingBehind) {
  ASSERT_EQ(LiveObjectCount(), 0u);
  testing::RefusingTrayShell tray;
  NetglanceApp app(GetModuleHandleA(nullptr), GetProcessHeap(), tray);
  ASSERT_TRUE(app.Start());
  HWND window = app.window();
  EXPECT_EQ(FindWindowObject(kMainWindowNumber), window);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_NE(FindControl(kStatusLabelNumber), nullptr);
  EXPECT_NE(FindControl(kGraphViewNumber), nullptr);
  HBITMAP background = FindImage(kBackgroundImageNumber);
  HGDIOBJ brush = FindObject(ObjectKind::Brush, kStatusLabelNumber);
  EXPECT_NE(background, nullptr);
  EXPECT_NE(brush, nullptr);
  EXPECT_EQ(LiveObjectCount(), 5u) << "window, two controls, background, label brush";

  // Two ticks of the real 1000 ms timer, then the user closes the window.
  g_closeTarget = window;
  g_timerMessages = 0;
  HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, &CountTimerMessages, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  SetTimer(nullptr, 0, 2600, &CloseLater);
  app.Run();
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(g_timerMessages, 2) << "ticks in 2.6 s of a timer of 1000 ms";
  EXPECT_TRUE(IsWindow(window)) << "closing is shutdown's business";

  // The second tick compares two samples and draws the first graph (Wine reports a connection).
  HBITMAP graphImage = FindImage(kGraphImageNumber);
  ASSERT_NE(graphImage, nullptr) << "the ticks ran and drew a graph";
  app.Shutdown();
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(LiveObjectCount(), 0u);
  EXPECT_EQ(GetObjectType(background), 0u) << "background picture deleted";
  EXPECT_EQ(GetObjectType(brush), 0u) << "label brush deleted with the label";
  EXPECT_EQ(GetObjectType(graphImage), 0u) << "graph image deleted";
  WNDCLASSEXW info{};
  info.cbSize = sizeof(info);
  EXPECT_FALSE(GetClassInfoExW(GetModuleHandleW(nullptr), kMainWindowClass, &info)) << "class unregistered";
  EXPECT_EQ(MainEventQueue(), nullptr);
}

std::string Requests(const std::vector<testing::SentRequest>& sent) {
  std::string out;
  for (const testing::SentRequest& s : sent) {
    if (!out.empty()) out += ' ';
    out += s.message == NIM_ADD ? "add" : s.message == NIM_MODIFY ? "change" : "remove";
    out += s.accepted ? '+' : '-';
  }
  return out;
}

TEST(NetglanceApp, TheTrayIconSurvivesBroadcastsFollowsTheTicksAndLeavesWhileTheWindowExists) {
  testing::FakeTrayShell tray;
  NetglanceApp app(GetModuleHandleA(nullptr), GetProcessHeap(), tray);
  ASSERT_TRUE(app.Start());
  HWND window = app.window();
  KillTimer(window, kMainTimerNumber);
  EXPECT_EQ(Requests(tray.sent), "add+");
  EXPECT_EQ(tray.ShownPosition(window), 64u);

  // Two broadcasts from some other program, while the shell still holds our icon, then ticks.
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
  PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
  for (int i = 0; i < 3; ++i) PostMessageW(window, WM_TIMER, kMainTimerNumber, 0);
  PostMessageW(window, WM_CLOSE, 0, 0);
  app.Run();
  EXPECT_TRUE(tray.running);
  const std::string afterRun = Requests(tray.sent);
  EXPECT_EQ(afterRun.rfind("add+ add- change+ add- change+ change+", 0), 0u) << afterRun;
  EXPECT_EQ(tray.maxHeld, 1u);
  EXPECT_NE(tray.ShownPosition(window), 64u) << "the ticks changed the icon";

  app.Shutdown();
  EXPECT_EQ(tray.Count(NIM_DELETE), 1);
  ASSERT_FALSE(tray.sent.empty());
  const testing::SentRequest& last = tray.sent.back();
  EXPECT_EQ(last.message, static_cast<DWORD>(NIM_DELETE));
  EXPECT_TRUE(last.accepted);
  EXPECT_TRUE(last.windowExisted) << "the remove request must name a window that still exists";
  EXPECT_TRUE(tray.held.empty()) << "no icon orphaned in the notification area";
  EXPECT_EQ(LiveObjectCount(), 0u);
}

TEST(NetglanceApp, AShellThatStartsAfterTheProgramGetsTheIconAtItsBroadcast) {
  testing::FakeTrayShell tray;
  tray.running = false;
  NetglanceApp app(GetModuleHandleA(nullptr), GetProcessHeap(), tray);
  ASSERT_TRUE(app.Start());
  HWND window = app.window();
  KillTimer(window, kMainTimerNumber);
  EXPECT_EQ(Requests(tray.sent), "add-");
  tray.running = true;
  SendMessageW(window, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
  EXPECT_EQ(Requests(tray.sent), "add- add+");
  EXPECT_EQ(tray.ShownPosition(window), 64u) << "the start-up icon";
  app.Shutdown();
  EXPECT_EQ(Requests(tray.sent), "add- add+ remove+");
  EXPECT_TRUE(tray.held.empty());
}

// Should a close request be lost the loop never ends: end the process with a verdict instead.
void CALLBACK LoopNeverEnded(HWND, UINT, UINT_PTR, DWORD) {
  std::fputs("FAILED: the close request was lost and the event loop never ended\n", stderr);
  std::fflush(stderr);
  ExitProcess(3);
}

TEST(NetglanceApp, TheCloseButtonEndsTheLoopEvenWithoutAPrivateHeap) {
  testing::RefusingTrayShell tray;
  NetglanceApp app(GetModuleHandleA(nullptr), nullptr, tray);
  ASSERT_TRUE(app.Start());
  KillTimer(app.window(), kMainTimerNumber);
  const UINT_PTR guard = SetTimer(nullptr, 0, 10000, &LoopNeverEnded);
  // The close button, as the window's frame reports it.
  PostMessageW(app.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
  app.Run();
  KillTimer(nullptr, guard);
  EXPECT_TRUE(IsWindow(app.window()));
  app.Shutdown();
  EXPECT_EQ(LiveObjectCount(), 0u);
}

// The extended style of the program's window at the moment it is first shown.
LONG g_exStyleAtShow = -1;
LRESULT CALLBACK WatchFirstShow(int code, WPARAM, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  bool showing = sent->message == WM_SHOWWINDOW && sent->wParam != 0;
  if (sent->message == WM_WINDOWPOSCHANGING) {
    showing = (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_SHOWWINDOW) != 0;
  }
  if (code == HC_ACTION && showing && g_exStyleAtShow == -1 && IsMainWindow(sent->hwnd)) {
    g_exStyleAtShow = GetWindowLongW(sent->hwnd, GWL_EXSTYLE);
  }
  return CallNextHookEx(nullptr, code, 0, lParam);
}

TEST(NetglanceApp, TheWindowIsAToolWindowBeforeItIsFirstShown) {
  // A window shown before it became a tool window has had its taskbar button by then.
  g_exStyleAtShow = -1;
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &WatchFirstShow, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  {
    testing::StartedProgram program;
    ASSERT_TRUE(program.started);
    EXPECT_TRUE(IsWindowVisible(program.window));
  }
  UnhookWindowsHookEx(hook);
  ASSERT_NE(g_exStyleAtShow, -1) << "the window was never seen being shown";
  EXPECT_EQ(g_exStyleAtShow & ~WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW);
}

LRESULT CALLBACK RefuseCreation(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) return FALSE;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST(NetglanceApp, WithoutAWindowStartUpGivesUpAndReleasesWhatItMade) {
  // A class of the same name whose windows refuse to be created takes the program's place.
  WNDCLASSW refusing{};
  refusing.lpfnWndProc = RefuseCreation;
  refusing.hInstance = GetModuleHandleW(nullptr);
  refusing.lpszClassName = kMainWindowClass;
  ASSERT_NE(RegisterClassW(&refusing), 0);

  testing::RefusingTrayShell tray;
  NetglanceApp app(GetModuleHandleA(nullptr), GetProcessHeap(), tray);
  EXPECT_FALSE(app.Start());
  EXPECT_EQ(app.window(), nullptr);
  EXPECT_EQ(LiveObjectCount(), 0u);
  EXPECT_EQ(tray.requests, 0);
  EXPECT_EQ(MainEventQueue(), nullptr);
  UnregisterClassW(kMainWindowClass, GetModuleHandleW(nullptr));
}

}  // namespace
}  // namespace netglance
