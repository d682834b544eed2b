// The tray indicator for real: the system's shell, the netshell.dll stand-in in the system
// directory, and Wine's notification area, whose windows this test finds and reads back.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fake_tray_shell.h"
#include "scoped_icon.h"
#include "shell/scoped_win.h"
#include "shell/system_clock.h"
#include "shell/tray_indicator.h"
#include "support/dib_pixels.h"
#include "support/wine_tray.h"

namespace netglance {
namespace {

using testing::CaptureClient;
using testing::CaptureSource;
using testing::DrawInto;
using testing::Pixels;

constexpr DWORD kTimeoutMs = 10000;

// Pumps this thread's messages until `done` holds or the time is up.
bool WaitFor(const std::function<bool()>& done) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (done()) return true;
    if (GetTickCount() - start > kTimeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

using testing::WineTrayIcons;
using testing::WineTrayWindow;

Pixels Capture(HWND window) { return CaptureClient(window, CaptureSource::Screen); }

// The icon at `position` of netshell.dll, drawn by itself at the notification area's size.
Pixels Expected(UINT position) {
  testing::ScopedIcon icon(ExtractIconA(nullptr, "netshell.dll", position));
  const int cx = GetSystemMetrics(SM_CXSMICON);
  const int cy = GetSystemMetrics(SM_CYSMICON);
  if (!icon) return {};
  return DrawInto(cx, cy, [&](HDC dc) {
    DrawIconEx(dc, 0, 0, icon.get(), cx, cy, 0, nullptr, DI_NORMAL);
  });
}

// True when `needle` appears in `haystack` pixel for pixel at some offset.
bool Contains(const Pixels& haystack, const Pixels& needle) {
  if (needle.width == 0) return false;
  for (int oy = 0; oy + needle.height <= haystack.height; ++oy) {
    for (int ox = 0; ox + needle.width <= haystack.width; ++ox) {
      bool same = true;
      for (int y = 0; same && y < needle.height; ++y) {
        for (int x = 0; same && x < needle.width; ++x) {
          same = haystack.at(ox + x, oy + y) == needle.at(x, y);
        }
      }
      if (same) return true;
    }
  }
  return false;
}

bool HasColour(const Pixels& p, Rgb colour) {
  for (const Rgb& c : p.rgb) {
    if (c == colour) return true;
  }
  return false;
}

std::string Describe(const Pixels& p) {
  std::set<uint32_t> colours;
  for (const Rgb& c : p.rgb) colours.insert(uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue);
  char text[64];
  std::snprintf(text, sizeof text, "%dx%d, %zu colours:", p.width, p.height, colours.size());
  std::string out = text;
  for (uint32_t c : colours) {
    std::snprintf(text, sizeof text, " %06X", static_cast<unsigned>(c));
    out += text;
  }
  return out;
}

// The lit screens the stand-in's icons tell their state with.
constexpr Rgb kSendLit{0xFF, 0x96, 0x00};
constexpr Rgb kReceiveLit{0x00, 0xDC, 0x5A};
constexpr Rgb kStartUpScreen{0xFF, 0xFF, 0xFF};

// The system's shell, with every request's message and answer written down: "add+" for an
// accepted add, "change-" for a refused change, joined by spaces. It can play the two ways of
// letting the caller down that Wine's shell never shows: busy (the next changes are refused and
// never reach the shell) and late (the next requests reach the shell, which carries them out,
// but the caller hears FALSE).
class RecordingShell final : public TrayShell {
 public:
  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override {
    BOOL answer = FALSE;
    if (message == NIM_MODIFY && busyChanges > 0) {
      --busyChanges;
    } else {
      answer = SystemTrayShell().NotifyIcon(message, data);
      if (late > 0) {
        --late;
        answer = FALSE;
      }
    }
    if (!log.empty()) log += ' ';
    log += message == NIM_ADD ? "add" : message == NIM_MODIFY ? "change" : "remove";
    log += answer ? '+' : '-';
    return answer;
  }
  HICON ExtractNetshellIcon(UINT position) override {
    return SystemTrayShell().ExtractNetshellIcon(position);
  }
  void DestroyIcon(HICON icon) override { SystemTrayShell().DestroyIcon(icon); }
  std::string log;
  int busyChanges = 0;
  int late = 0;
};

TrayIndicator* g_tray = nullptr;
UINT g_taskbarCreated = 0;
int g_broadcasts = 0;
std::vector<LPARAM> g_callbacks;  // the mouse messages the shell reported through the callback

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == g_taskbarCreated) {
    ++g_broadcasts;
    if (g_tray != nullptr) g_tray->RecheckTrayIndicator();
    return 0;
  }
  if (message == kTrayCallbackMessage) {
    if (w == kTrayIconId) g_callbacks.push_back(l);
    return 0;
  }
  return DefWindowProcA(window, message, w, l);
}

class TrayWineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = OwnerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "NetglanceTrayTestOwner";
    RegisterClassA(&wc);
    owner_.reset(CreateWindowA(wc.lpszClassName, "tray owner", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                               nullptr, nullptr, wc.hInstance, nullptr));
    ASSERT_TRUE(owner_);
    g_tray = &tray_;
    g_broadcasts = 0;
    g_callbacks.clear();
    ASSERT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; })) << "a tray icon left over";
  }
  void TearDown() override {
    tray_.RemoveTrayIndicator();
    g_tray = nullptr;
    owner_.reset();
  }

  // Waits until the notification area shows exactly one icon that looks like `position`.
  ::testing::AssertionResult Shows(UINT position) {
    const Pixels expected = Expected(position);
    if (expected.width == 0) return ::testing::AssertionFailure() << "no icon at " << position;
    Pixels seen;
    size_t count = 0;
    const bool ok = WaitFor([&] {
      const std::vector<HWND> icons = WineTrayIcons();
      count = icons.size();
      if (count != 1) return false;
      seen = Capture(icons[0]);
      return Contains(seen, expected);
    });
    if (ok) return ::testing::AssertionSuccess() << Describe(seen);
    return ::testing::AssertionFailure() << count << " icon windows; showing " << Describe(seen)
                                         << "; expected " << Describe(expected);
  }

  // One tick as the program runs it: the monitor's state, then the update.
  void Tick(ActivityState state) {
    tray_.ShowActivity(state);
    tray_.UpdateTrayIndicator();
  }

  ScopedWindow owner_;
  RecordingShell shell_;
  TrayIndicator tray_{shell_, SystemClock()};
};

TEST(TrayStandIn, NetshellIconsComeFromTheSystemDirectoryOnly) {
  char path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, path, MAX_PATH), 0u);
  std::string beside = path;
  beside = beside.substr(0, beside.find_last_of('\\') + 1) + "netshell.dll";
  EXPECT_EQ(GetFileAttributesA(beside.c_str()), INVALID_FILE_ATTRIBUTES) << beside;
  EXPECT_EQ(GetFileAttributesA("netshell.dll"), INVALID_FILE_ATTRIBUTES)
      << "in the current directory";
  char system[MAX_PATH] = {};
  ASSERT_GT(GetSystemDirectoryA(system, MAX_PATH), 0u);
  EXPECT_NE(GetFileAttributesA((std::string(system) + "\\netshell.dll").c_str()),
            INVALID_FILE_ATTRIBUTES);

  // Index -1 asks for the number of icons: positions 0 to 64.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(ExtractIconA(nullptr, "netshell.dll", UINT(-1))), 65u);
  TrayShell& shell = SystemTrayShell();
  for (UINT position : {59u, 60u, 61u, 62u, 64u}) {
    HICON icon = shell.ExtractNetshellIcon(position);
    EXPECT_NE(icon, nullptr) << position;
    if (icon != nullptr) shell.DestroyIcon(icon);
  }
  EXPECT_EQ(shell.ExtractNetshellIcon(65), nullptr);
}

TEST(TrayStandIn, EachPositionLooksLikeItsState) {
  struct Case {
    UINT position;
    bool send, receive, startUp;
  };
  const Case cases[] = {{59, true, true, false},
                        {60, true, false, false},
                        {61, false, true, false},
                        {62, false, false, false},
                        {64, false, false, true},
                        {63, false, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    const Pixels p = Expected(c.position);
    ASSERT_GT(p.width, 0);
    EXPECT_EQ(HasColour(p, kSendLit), c.send);
    EXPECT_EQ(HasColour(p, kReceiveLit), c.receive);
    EXPECT_EQ(HasColour(p, kStartUpScreen), c.startUp);
  }
}

TEST_F(TrayWineTest, ShowsStartUpThenEachStateAndLeavesOnRemove) {
  tray_.AddTrayIndicator(owner_.get());
  ASSERT_EQ(shell_.log, "add+");
  EXPECT_TRUE(Shows(64));

  struct Step {
    ActivityState state;
    UINT position;
  };
  const Step steps[] = {{ActivityState::Both, 59},
                        {ActivityState::SendOnly, 60},
                        {ActivityState::ReceiveOnly, 61},
                        {ActivityState::Idle, 62},
                        {ActivityState::Idle, 62},
                        {ActivityState::Both, 59}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.position);
    Tick(step.state);
    EXPECT_TRUE(Shows(step.position));
  }
  EXPECT_EQ(shell_.log, "add+ change+ change+ change+ change+ change+") << "none for the repeated state";

  tray_.RemoveTrayIndicator();
  EXPECT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; })) << "the icon lingers";
  Tick(ActivityState::Both);
  EXPECT_EQ(shell_.log, "add+ change+ change+ change+ change+ change+ remove+");
}

TEST_F(TrayWineTest, ComesBackWithTheLastIconAtTheTickAfterTheNotificationAreaIsRecreated) {
  tray_.AddTrayIndicator(owner_.get());
  ASSERT_EQ(shell_.log, "add+");
  Tick(ActivityState::ReceiveOnly);
  ASSERT_TRUE(Shows(61));

  // A restarted shell has forgotten the icon: take it away behind the indicator's back, then
  // broadcast what a new notification area broadcasts, twice, as a restart may.
  NOTIFYICONDATAA gone = {};
  gone.cbSize = NOTIFYICONDATAA_V1_SIZE;
  gone.hWnd = owner_.get();
  gone.uID = kTrayIconId;
  ASSERT_TRUE(Shell_NotifyIconA(NIM_DELETE, &gone));
  ASSERT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; }));
  shell_.log.clear();
  SendMessageA(owner_.get(), g_taskbarCreated, 0, 0);
  SendMessageA(owner_.get(), g_taskbarCreated, 0, 0);
  EXPECT_EQ(shell_.log, "") << "nothing is sent inside the broadcast";

  // The next tick shows nothing new (offline, say), and still brings the icon back.
  tray_.UpdateTrayIndicator();
  EXPECT_EQ(shell_.log, "change- add+");
  EXPECT_TRUE(Shows(61));
  Tick(ActivityState::SendOnly);
  EXPECT_TRUE(Shows(60));

  shell_.log.clear();
  tray_.RemoveTrayIndicator();
  EXPECT_EQ(shell_.log, "remove+");
  EXPECT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; }));
}

TEST_F(TrayWineTest, SpuriousBroadcastsKeepTheOneIconWhichStillFollowsAndLeaves) {
  tray_.AddTrayIndicator(owner_.get());
  ASSERT_EQ(shell_.log, "add+");
  Tick(ActivityState::ReceiveOnly);
  ASSERT_TRUE(Shows(61));

  // Any program may broadcast this while the shell still holds our icon.
  shell_.log.clear();
  PostMessageA(HWND_BROADCAST, g_taskbarCreated, 0, 0);
  PostMessageA(HWND_BROADCAST, g_taskbarCreated, 0, 0);
  ASSERT_TRUE(WaitFor([] { return g_broadcasts == 2; }));
  EXPECT_EQ(shell_.log, "");
  Tick(ActivityState::ReceiveOnly);
  EXPECT_EQ(shell_.log, "change+") << "the shell still holds it: one change finds that out";
  EXPECT_TRUE(Shows(61)) << "one icon, still the last one";
  Tick(ActivityState::SendOnly);
  EXPECT_TRUE(Shows(60));

  shell_.log.clear();
  tray_.RemoveTrayIndicator();
  EXPECT_EQ(shell_.log, "remove+");
  EXPECT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; })) << "the icon is orphaned";
}

// A start-up add that Wine's shell carried out, answered FALSE: the icon is there, and the next
// tick finds that out with a change rather than a second add.
TEST_F(TrayWineTest, AnAddCarriedOutButAnsweredFalseIsFoundOutAndTheIconFollows) {
  shell_.late = 1;
  tray_.AddTrayIndicator(owner_.get());
  EXPECT_EQ(shell_.log, "add-");
  ASSERT_TRUE(Shows(64)) << "Wine's shell holds it";
  tray_.UpdateTrayIndicator();
  EXPECT_EQ(shell_.log, "add- change+");
  Tick(ActivityState::Both);
  EXPECT_TRUE(Shows(59));
  tray_.RemoveTrayIndicator();
  EXPECT_EQ(shell_.log, "add- change+ change+ remove+");
  EXPECT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; })) << "the icon is orphaned";
}

// A broadcast while the shell refuses changes: Wine's shell refuses the add as a duplicate, the
// icon keeps its picture, and once changes are taken again it follows the ticks (at the next
// tick, as the refusals came at once).
TEST_F(TrayWineTest, ABroadcastWhileChangesAreRefusedLeavesOneIconThatFollowsOnceTheyAreNot) {
  tray_.AddTrayIndicator(owner_.get());
  ASSERT_EQ(shell_.log, "add+");
  Tick(ActivityState::Both);
  ASSERT_TRUE(Shows(59));
  shell_.log.clear();
  shell_.busyChanges = 2;
  SendMessageA(owner_.get(), g_taskbarCreated, 0, 0);
  Tick(ActivityState::ReceiveOnly);
  Tick(ActivityState::ReceiveOnly);
  EXPECT_EQ(shell_.log, "change- add- change- add-");
  EXPECT_TRUE(Shows(59)) << "still the one icon, with the picture it had";
  Tick(ActivityState::ReceiveOnly);
  EXPECT_EQ(shell_.log, "change- add- change- add- change+");
  EXPECT_TRUE(Shows(61));
  tray_.RemoveTrayIndicator();
  EXPECT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; }));
}

// The fake shell the other tests use must answer as Wine's notification area does.
TEST_F(TrayWineTest, TheFakeShellAnswersEachRequestAsTheRealOne) {
  testing::FakeTrayShell fake;
  HICON fakeIcon = fake.ExtractNetshellIcon(64);
  testing::ScopedIcon realIcon(ExtractIconA(nullptr, "netshell.dll", 64));
  ASSERT_TRUE(realIcon);
  ScopedWindow other(CreateWindowA("NetglanceTrayTestOwner", "other", WS_OVERLAPPEDWINDOW, 0, 0,
                                   100, 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr));
  ASSERT_TRUE(other);
  struct Step {
    DWORD message;
    HWND window;
    UINT id;
  };
  const HWND a = owner_.get();
  const HWND b = other.get();
  // Refused: a duplicate add, and a change or remove of an icon not held (never added, held
  // for another window or id only, or removed already). Accepted: a change with the picture
  // already shown, which is how the indicator finds out whether the shell holds its icon.
  const Step steps[] = {
      {NIM_MODIFY, a, 1}, {NIM_DELETE, a, 1}, {NIM_ADD, a, 1},    {NIM_ADD, a, 1},
      {NIM_MODIFY, a, 1}, {NIM_MODIFY, a, 1}, {NIM_MODIFY, a, 2}, {NIM_MODIFY, b, 1},
      {NIM_DELETE, b, 1}, {NIM_ADD, a, 2},    {NIM_ADD, b, 1},    {NIM_MODIFY, a, 1},
      {NIM_DELETE, a, 1}, {NIM_MODIFY, a, 1}, {NIM_DELETE, a, 1}, {NIM_MODIFY, b, 1},
      {NIM_ADD, a, 1},    {NIM_DELETE, a, 1}, {NIM_DELETE, a, 2}, {NIM_DELETE, b, 1},
  };
  int step = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(step++);
    NOTIFYICONDATAA data = {};
    data.cbSize = NOTIFYICONDATAA_V1_SIZE;
    data.hWnd = s.window;
    data.uID = s.id;
    data.uFlags = s.message == NIM_DELETE ? 0 : NIF_ICON | (s.message == NIM_ADD ? NIF_MESSAGE : 0);
    data.uCallbackMessage = s.message == NIM_ADD ? kTrayCallbackMessage : 0;
    data.hIcon = s.message == NIM_DELETE ? nullptr : realIcon.get();
    const BOOL real = Shell_NotifyIconA(s.message, &data);
    data.hIcon = s.message == NIM_DELETE ? nullptr : fakeIcon;
    EXPECT_EQ(fake.NotifyIcon(s.message, data), real) << "message " << s.message;
  }
  EXPECT_TRUE(fake.held.empty());
  EXPECT_TRUE(WaitFor([] { return WineTrayWindow() == nullptr; }));
}

// Another thread's SendMessage to a window of this thread: it stays pending until this thread
// takes its sent messages, which a call that waits for the shell does.
class PendingSend {
 public:
  PendingSend(HWND window, UINT message) : window_(window), message_(message) {
    thread_ = CreateThread(nullptr, 0, &Send, this, 0, nullptr);
  }
  ~PendingSend() {
    // Take the message, if nothing did, so that the thread can end. It may have been seen in the
    // queue already (Pending), which a plain wait would not count as new input.
    while (thread_ != nullptr && MsgWaitForMultipleObjectsEx(1, &thread_, kTimeoutMs, QS_SENDMESSAGE,
                                                             MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0 + 1) {
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    if (thread_ != nullptr) CloseHandle(thread_);
  }
  PendingSend(const PendingSend&) = delete;
  PendingSend& operator=(const PendingSend&) = delete;

  // True once the message waits in this thread's queue (without taking it).
  bool Pending() const {
    const DWORD start = GetTickCount();
    while ((HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) == 0) {
      if (GetTickCount() - start > kTimeoutMs) return false;
      Sleep(1);
    }
    return true;
  }

 private:
  static DWORD WINAPI Send(void* self) {
    auto* pending = static_cast<PendingSend*>(self);
    SendMessageW(pending->window_, pending->message_, 0, 0);
    return 0;
  }
  HWND window_;
  UINT message_;
  HANDLE thread_ = nullptr;
};

// Shell_NotifyIconA sends to the shell and waits, and a broadcast sent to the window meanwhile
// is delivered before it returns: the slow fake shell must do the same, and the indicator must
// not take an answer that a broadcast overtook for proof that the (new) shell holds the icon.
TEST_F(TrayWineTest, ABroadcastSentWhileTheShellAnswersArrivesInsideTheRequest) {
  testing::ScopedIcon icon(ExtractIconA(nullptr, "netshell.dll", 64));
  ASSERT_TRUE(icon);
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = owner_.get();
  data.uID = kTrayIconId;
  data.uFlags = NIF_ICON;
  data.hIcon = icon.get();
  // Wine's call looks for the shell's answer before it takes sent messages: when the shell
  // (another process) has answered before this thread begins to wait, as a busy machine can
  // make happen, the broadcast is taken only after the call. So the add is asked again until
  // it found no answer waiting; a broadcast that came too late is taken at the end of its try.
  bool delivered = false;
  for (int attempt = 0; attempt < 10 && !delivered; ++attempt) {
    g_broadcasts = 0;
    PendingSend broadcast(owner_.get(), g_taskbarCreated);
    ASSERT_TRUE(broadcast.Pending());
    ASSERT_EQ(g_broadcasts, 0);
    EXPECT_TRUE(Shell_NotifyIconA(NIM_ADD, &data));
    delivered = g_broadcasts == 1;
    EXPECT_TRUE(Shell_NotifyIconA(NIM_DELETE, &data));
  }
  EXPECT_TRUE(delivered) << "Wine's shell: delivered while the add waited, in none of ten adds";
  ASSERT_EQ(g_broadcasts, 1);

  testing::FakeTrayShell fake;
  fake.delayMs = 50;
  TrayIndicator tray(fake, fake);
  g_tray = &tray;
  tray.AddTrayIndicator(owner_.get());
  ASSERT_EQ(testing::Requests(fake.sent), "add+");
  int seenBeforeReply = -1;
  fake.beforeReply = [&] { seenBeforeReply = g_broadcasts; };
  {
    PendingSend broadcast(owner_.get(), g_taskbarCreated);
    ASSERT_TRUE(broadcast.Pending());
    tray.ShowActivity(ActivityState::Both);
    tray.UpdateTrayIndicator();
    EXPECT_EQ(seenBeforeReply, 2) << "the fake shell: delivered while the change waited";
  }
  tray.UpdateTrayIndicator();
  EXPECT_EQ(testing::Requests(fake.sent), "add+ change+ change+") << "found out once more";
  tray.RemoveTrayIndicator();
  g_tray = &tray_;
}

void Click(HWND window) {
  RECT rc = {};
  GetWindowRect(window, &rc);
  SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  INPUT input[2] = {};
  input[0].type = input[1].type = INPUT_MOUSE;
  input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, input, sizeof(INPUT));
}

TEST_F(TrayWineTest, AClickOnTheIconReachesTheOwnerAsTheCallbackMessage) {
  tray_.AddTrayIndicator(owner_.get());
  ASSERT_EQ(shell_.log, "add+");
  ASSERT_TRUE(Shows(64));
  Click(WineTrayIcons().at(0));
  auto has = [](LPARAM m) {
    for (LPARAM l : g_callbacks) {
      if (l == m) return true;
    }
    return false;
  };
  EXPECT_TRUE(WaitFor([&] { return has(WM_LBUTTONDOWN) && has(WM_LBUTTONUP); }))
      << g_callbacks.size() << " callbacks";
}

}  // namespace
}  // namespace netglance
