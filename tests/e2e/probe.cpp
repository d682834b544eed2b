// e2e_probe: looks at the running program from another process, as a user or the shell would,
// for tests/e2e/run_e2e.sh. One command per run; each prints "ok:"/"FAIL:" lines and exits
// with 0 only when every check passed. A <ms> left out is 3000; no command or an unknown one
// prints the list below and exits with 2.
//
//   find <ms>                 wait for the main window; print its handle, process and thread
//   window                    title, size, placement, styles, the two controls
//   initial <ms> [out.bmp]    the start-up look: "0 Кбит/сек", background under the graph
//   status <ms>               wait until the label shows a status line of the expected form
//   pixels <ms> [out.bmp]     the look once a bar was recorded
//   tray <count> <ms>         wait until Wine's notification area holds <count> icons
//   tray-icon startup|activity|both|send|receive|idle <out.bmp>
//                             which picture the tray icon shows; saves its pixels
//   where tray|graph          the screen point in the middle of the tray icon or the graph
//   unmoved                   no menu or tooltip open, the window as it was
//   close                     post WM_CLOSE to the main window
//   quit <ms>                 post WM_QUIT to its thread; the window must stay for <ms>
//   tray-delete               remove the program's tray icon as a restarting shell loses it
//   taskbar-created           broadcast the shell's "TaskbarCreated" message
//   snapshot                  print the label's bytes and the height of every graph column
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "probe_capture.h"
#include "probe_picture.h"
#include "probe_report.h"
#include "probe_status.h"
#include "probe_window.h"

namespace netglance::e2e {
namespace {

DWORD Millis(const char* text) { return static_cast<DWORD>(std::strtoul(text, nullptr, 10)); }

HWND RequireMainWindow(Report& report) {
  HWND window = FindMainWindow();
  if (window == nullptr) {
    report.Expect(false, "the main window is there");
    std::fputs(DescribeTopLevelWindows().c_str(), stdout);
  }
  return window;
}

int Find(DWORD timeoutMs) {
  Report report;
  HWND window = WaitForMainWindow(timeoutMs);
  if (!report.Expect(window != nullptr, "main window appears within %lu ms", timeoutMs)) {
    std::fputs(DescribeTopLevelWindows().c_str(), stdout);
    return report.ExitCode();
  }
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(window, &process);
  std::printf("window %p process %lu thread %lu\n", static_cast<void*>(window), process, thread);
  return report.ExitCode();
}

void CheckControl(Report& report, HWND main, int id, const wchar_t* className, const RECT& where,
                  LONG style, const char* name) {
  HWND control = FindChildById(main, id);
  if (!report.Expect(control != nullptr, "%s: a child with identifier %d", name, id)) return;
  report.Expect(lstrcmpiW(ClassNameOf(control).c_str(), className) == 0, "%s: class %s", name,
                Utf8FromWide(className).c_str());
  const RECT r = ChildRectInParent(control);
  report.Expect(EqualRect(&r, &where), "%s: at (%ld,%ld) size %ldx%ld (got (%ld,%ld) %ldx%ld)",
                name, where.left, where.top, where.right - where.left, where.bottom - where.top,
                r.left, r.top, r.right - r.left, r.bottom - r.top);
  const LONG actual = GetWindowLongW(control, GWL_STYLE);
  report.Expect(actual == style, "%s: style 0x%08lx (got 0x%08lx)", name, style, actual);
}

int Window() {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();

  const std::string title = Text1251FromWide(WindowTextOf(window));
  report.Expect(title == kTitle1251, "title is the program's 32 bytes of Windows-1251 (got %s)",
                HexBytes(title).c_str());
  // The caption is drawn from what the window answers, which may differ from the system's copy
  // when the text passed through an ANSI conversion on the way.
  const std::wstring answered = TextAnsweredBy(window);
  report.Expect(Text1251FromWide(answered) == kTitle1251,
                "the window answers WM_GETTEXT with the same title: \"%s\"",
                Utf8FromWide(answered).c_str());

  RECT client = {};
  GetClientRect(window, &client);
  report.Expect(client.right == kClientWidth && client.bottom == kClientHeight,
                "client area %dx%d (got %ldx%ld)", kClientWidth, kClientHeight, client.right,
                client.bottom);

  // Windows adds WS_CLIPSIBLINGS to every top-level window; WS_VISIBLE comes with showing it.
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  report.Expect((style & ~(WS_VISIBLE | WS_CLIPSIBLINGS)) == (WS_CAPTION | WS_SYSMENU),
                "style is WS_CAPTION|WS_SYSMENU only: no sizing, minimise or maximise (0x%08lx)",
                style);
  report.Expect((style & WS_VISIBLE) != 0, "window is visible");
  // The system may add WS_EX_WINDOWEDGE to a captioned window; nothing else may be there.
  const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  report.Expect((exStyle & WS_EX_TOOLWINDOW) != 0 && (exStyle & WS_EX_APPWINDOW) == 0 &&
                    (exStyle & ~(WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE)) == 0,
                "extended style is a tool window, so no taskbar button (0x%08lx)", exStyle);

  // The outer size is the one a normal title bar gives: the tool style came later.
  RECT expected = {0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&expected, WS_CAPTION | WS_SYSMENU, FALSE, 0);
  const int outerWidth = expected.right - expected.left;
  const int outerHeight = expected.bottom - expected.top;
  RECT outer = {};
  GetWindowRect(window, &outer);
  report.Expect(outer.right - outer.left == outerWidth && outer.bottom - outer.top == outerHeight,
                "outer size %dx%d (got %ldx%ld)", outerWidth, outerHeight,
                outer.right - outer.left, outer.bottom - outer.top);
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  report.Expect(outer.left == (screenWidth - outerWidth) / 2 &&
                    outer.top == (screenHeight - outerHeight) / 2,
                "centred on the %dx%d screen at (%d,%d) (got (%ld,%ld))", screenWidth,
                screenHeight, (screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2,
                outer.left, outer.top);
  report.Expect(GetForegroundWindow() == window, "window is active after start");

  CheckControl(report, window, kLabelId, L"Static", kLabelRect, 0x50020001, "status label");
  CheckControl(report, window, kGraphId, L"STATIC", kGraphRect, 0x50000100, "graph view");
  return report.ExitCode();
}

// Polls captures until `ready` holds for one or the time is up, then runs `check` on the last.
template <typename Ready, typename Check>
int CheckCaptures(DWORD timeoutMs, const char* bmpPath, Ready ready, Check check) {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();
  const DWORD start = GetTickCount();
  Capture capture = CaptureClient(window);
  while (!ready(capture) && GetTickCount() - start < timeoutMs) {
    Sleep(50);
    capture = CaptureClient(window);
  }
  if (bmpPath != nullptr && !SaveBitmapFile(capture, bmpPath)) {
    report.Note("could not write %s", bmpPath);
  }
  check(window, capture, report);
  return report.ExitCode();
}

int Initial(DWORD timeoutMs, const char* bmpPath) {
  auto ready = [](const Capture& c) {
    return GraphAreaIsBackground(c) && LabelHasInk(c);
  };
  auto check = [](HWND window, const Capture& capture, Report& report) {
    HWND label = FindChildById(window, kLabelId);
    const std::string text = Text1251FromWide(WindowTextOf(label));
    report.Expect(text == kInitialLabel1251, "label shows \"0 Кбит/сек\" before the first rate (%s)",
                  HexBytes(text).c_str());
    // The label paints what it answers itself.
    const std::wstring answered = TextAnsweredBy(label);
    report.Expect(Text1251FromWide(answered) == kInitialLabel1251,
                  "the label answers WM_GETTEXT with the same text: \"%s\"",
                  Utf8FromWide(answered).c_str());
    CheckGraphShowsBackground(capture, report);
    CheckLabelPaint(capture, report);
    CheckBackground(capture, report);
  };
  return CheckCaptures(timeoutMs, bmpPath, ready, check);
}

int Status(DWORD timeoutMs) {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();
  HWND label = FindChildById(window, kLabelId);
  const DWORD start = GetTickCount();
  std::wstring text = WindowTextOf(label);
  while (!IsStatusLine(Text1251FromWide(text)) && GetTickCount() - start < timeoutMs) {
    Sleep(50);
    text = WindowTextOf(label);
  }
  const std::string bytes = Text1251FromWide(text);
  report.Expect(IsStatusLine(bytes),
                "label shows \"<n>.<nn> Кбит/с    Вх=<n>.<nn> Кб/c    Исх=<n>.<nn> Кб/c\" "
                "within %lu ms: \"%s\"",
                timeoutMs, Utf8FromWide(text).c_str());
  report.Note("label bytes: %s", HexBytes(bytes).c_str());
  const std::wstring answered = TextAnsweredBy(label);
  report.Expect(IsStatusLine(Text1251FromWide(answered)),
                "the label answers WM_GETTEXT with a status line too: \"%s\"",
                Utf8FromWide(answered).c_str());
  return report.ExitCode();
}

// Whether the label's text fits on one line of the label, in the font every control gets.
bool LabelTextFits(HWND window) {
  const std::wstring text = WindowTextOf(FindChildById(window, kLabelId));
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  SIZE size = {};
  GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return size.cx <= kLabelRect.right - kLabelRect.left;
}

int Pixels(DWORD timeoutMs, const char* bmpPath) {
  auto ready = [](const Capture& c) {
    return !GraphAreaIsBackground(c) && LabelHasInk(c);
  };
  auto check = [](HWND window, const Capture& capture, Report& report) {
    CheckGraphBars(capture, report);
    CheckLabelPaint(capture, report, LabelTextFits(window));
    CheckBackground(capture, report);
  };
  return CheckCaptures(timeoutMs, bmpPath, ready, check);
}

int Tray(int expected, DWORD timeoutMs) {
  Report report;
  const DWORD start = GetTickCount();
  int count = CountTrayIcons();
  while (count != expected && GetTickCount() - start < timeoutMs) {
    Sleep(50);
    count = CountTrayIcons();
  }
  report.Expect(count == expected, "notification area holds %d icon(s) within %lu ms (got %d)",
                expected, timeoutMs, count);
  return report.ExitCode();
}

// The test's netshell.dll (tests/support/netshell) draws two monitor screens per icon: white in
// the start-up icon; navy (dark), orange (sent) or green (received) in the activity icons.
int TrayIcon(const std::string& expected, const char* bmpPath) {
  Report report;
  HWND icon = FirstTrayIcon();
  if (!report.Expect(icon != nullptr, "the notification area shows an icon")) {
    return report.ExitCode();
  }
  // The tray draws the icon on its own time: wait until two reads 100 ms apart agree.
  Capture capture = CaptureClientFromScreen(icon);
  bool steady = false;
  const DWORD start = GetTickCount();
  while (!steady && GetTickCount() - start < 2000) {
    Sleep(100);
    Capture next = CaptureClientFromScreen(icon);
    steady = next.rgb == capture.rgb && HasTwoColours(next);
    capture = std::move(next);
  }
  if (!SaveBitmapFile(capture, bmpPath)) report.Note("could not write %s", bmpPath);
  // The cell around the icon may be white too: count only inside the icon's square, which is
  // where its light grey tile shows.
  const Rgb tile = {236, 236, 236};
  RECT square = {capture.width, capture.height, -1, -1};
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      if (!(capture.at(x, y) == tile)) continue;
      square.left = std::min<LONG>(square.left, x);
      square.top = std::min<LONG>(square.top, y);
      square.right = std::max<LONG>(square.right, x + 1);
      square.bottom = std::max<LONG>(square.bottom, y + 1);
    }
  }
  auto count = [&](Rgb colour) {
    int n = 0;
    for (int y = square.top; y < square.bottom; ++y) {
      for (int x = square.left; x < square.right; ++x) n += capture.at(x, y) == colour;
    }
    return n;
  };
  const int white = count(kWhite);
  const int dark = count(Rgb{0, 40, 90});
  const int sent = count(Rgb{255, 150, 0});
  const int received = count(Rgb{0, 220, 90});
  report.Note("tray icon %dx%d: white %d, dark %d, sent %d, received %d", capture.width,
              capture.height, white, dark, sent, received);
  const int activity = dark + sent + received;
  if (expected == "startup") {
    report.Expect(white >= 20 && activity == 0, "tray icon shows the start-up picture");
  } else if (expected == "activity") {
    report.Expect(white == 0 && activity >= 20, "tray icon shows an activity picture");
  } else {
    // Two screens: the sending one lit orange or dark, the receiving one lit green or dark.
    const bool sending = expected == "both" || expected == "send";
    const bool receiving = expected == "both" || expected == "receive";
    const bool shows = white == 0 && (sent > 0) == sending && (received > 0) == receiving &&
                       (dark > 0) == !(sending && receiving);
    report.Expect(shows, "tray icon shows the %s picture", expected.c_str());
  }
  return report.ExitCode();
}

// One reading of what the program shows, for a script that knows what it should show: the
// label's Windows-1251 bytes, then for each graph column from the left the number of green
// pixels counted from the bottom row up. A column that is not one green run on black rising
// from the bottom edge reads -1; with no graph image yet (background showing) every column
// reads -2. A thread answers a sent message only between ticks (or while it waits for a call
// of its own to another process), so the reading waits for that first: a tick that had begun
// is then over, unless it was waiting for the shell.
int Snapshot() {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();
  DWORD_PTR answer = 0;
  report.Expect(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != 0,
                "the program answers between ticks");
  const std::string text = Text1251FromWide(WindowTextOf(FindChildById(window, kLabelId)));
  const Capture capture = CaptureClient(window);
  if (capture.width != kClientWidth || capture.height != kClientHeight) {
    report.Expect(false, "capture of the client area is %dx%d", kClientWidth, kClientHeight);
    return report.ExitCode();
  }
  std::printf("label %s\n", HexBytes(text).c_str());
  const bool background = GraphAreaIsBackground(capture);
  std::string bars = "bars";
  for (int x = kGraphRect.left; x < kGraphRect.right; ++x) {
    int height = 0;
    int y = kGraphRect.bottom - 1;
    while (y >= kGraphRect.top && capture.at(x, y) == kGreen) ++height, --y;
    for (; y >= kGraphRect.top; --y) {
      if (!(capture.at(x, y) == kBlack)) height = -1;
    }
    if (background) height = -2;
    bars += ' ' + std::to_string(height);
  }
  std::printf("%s\n", bars.c_str());
  return report.ExitCode();
}

int Close() {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();
  report.Expect(PostMessageW(window, WM_CLOSE, 0, 0) != 0, "WM_CLOSE posted");
  return report.ExitCode();
}

int Quit(DWORD observeMs) {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  report.Expect(PostThreadMessageW(thread, WM_QUIT, 0, 0) != 0, "WM_QUIT posted to thread %lu",
                thread);
  const DWORD start = GetTickCount();
  bool alive = true;
  while (alive && GetTickCount() - start < observeMs) {
    Sleep(50);
    alive = IsWindow(window) && IsWindowVisible(window);
  }
  report.Expect(alive, "window is still there %lu ms after WM_QUIT", observeMs);
  DWORD_PTR answer = 0;
  report.Expect(SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0,
                "window still answers messages");
  return report.ExitCode();
}

int TrayDelete() {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window;
  data.uID = 1;
  report.Expect(Shell_NotifyIconA(NIM_DELETE, &data) != 0,
                "the shell drops the program's icon (window, id 1)");
  return report.ExitCode();
}

int TaskbarCreated() {
  Report report;
  const UINT message = RegisterWindowMessageA("TaskbarCreated");
  report.Expect(message != 0 && PostMessageW(HWND_BROADCAST, message, 0, 0) != 0,
                "\"TaskbarCreated\" (0x%04x) broadcast", message);
  return report.ExitCode();
}

// Prints the screen point at the middle of the tray icon or the graph view, for xdotool.
int Where(const std::string& what) {
  Report report;
  HWND target = nullptr;
  if (what == "tray") {
    target = FirstTrayIcon();
  } else if (HWND window = RequireMainWindow(report)) {
    target = FindChildById(window, kGraphId);
  }
  if (!report.Expect(target != nullptr, "found the %s", what.c_str())) return report.ExitCode();
  RECT rect = {};
  GetWindowRect(target, &rect);
  std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  return report.ExitCode();
}

// After clicks on the tray icon and the graph: nothing opened, and the window is as it was.
int Unmoved() {
  Report report;
  HWND window = RequireMainWindow(report);
  if (window == nullptr) return report.ExitCode();
  HWND menu = FindWindowW(L"#32768", nullptr);
  report.Expect(menu == nullptr || !IsWindowVisible(menu), "no menu opened");
  int others = 0;
  EnumWindows(
      [](HWND top, LPARAM param) WINAPI -> BOOL {
        auto* count = reinterpret_cast<int*>(param);
        if (IsWindowVisible(top) && ClassNameOf(top) == L"tooltips_class32") ++*count;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&others));
  report.Expect(others == 0, "no tooltip shows (%d visible)", others);
  RECT client = {};
  GetClientRect(window, &client);
  report.Expect(client.right == kClientWidth && client.bottom == kClientHeight,
                "client area still %dx%d", kClientWidth, kClientHeight);
  return report.ExitCode();
}

int Usage() {
  std::fputs(
      "usage: e2e_probe <command> [args]   (every <ms> may be left out: 3000)\n"
      "  find <ms>                 wait for the main window\n"
      "  window                    title, size, placement, styles, the two controls\n"
      "  initial <ms> [out.bmp]    the start-up look\n"
      "  status <ms>               wait for a status line of the expected form\n"
      "  pixels <ms> [out.bmp]     the look once a bar was recorded\n"
      "  tray <count> <ms>         wait until the notification area holds <count> icons\n"
      "  tray-icon startup|activity|both|send|receive|idle <out.bmp>\n"
      "                            which picture the tray icon shows\n"
      "  where tray|graph          the screen point in the middle of the tray icon or the graph\n"
      "  unmoved                   no menu or tooltip open, the window as it was\n"
      "  close                     post WM_CLOSE to the main window\n"
      "  quit <ms>                 post WM_QUIT to its thread; the window must stay\n"
      "  tray-delete               remove the program's tray icon\n"
      "  taskbar-created           broadcast \"TaskbarCreated\"\n"
      "  snapshot                  the label's bytes and the height of every graph column\n",
      stderr);
  return 2;
}

}  // namespace
}  // namespace netglance::e2e

int main(int argc, char** argv) {
  using namespace netglance::e2e;
  if (argc < 2) return Usage();
  const std::string command = argv[1];
  const char* arg2 = argc > 2 ? argv[2] : "3000";
  const char* arg3 = argc > 3 ? argv[3] : nullptr;
  if (command == "find") return Find(Millis(arg2));
  if (command == "window") return Window();
  if (command == "initial") return Initial(Millis(arg2), arg3);
  if (command == "status") return Status(Millis(arg2));
  if (command == "pixels") return Pixels(Millis(arg2), arg3);
  if (command == "tray" && argc > 2) return Tray(std::atoi(argv[2]), Millis(arg3 ? arg3 : "3000"));
  if (command == "tray-icon" && argc > 3) return TrayIcon(argv[2], argv[3]);
  if (command == "where" && argc > 2) return Where(argv[2]);
  if (command == "unmoved") return Unmoved();
  if (command == "close") return Close();
  if (command == "quit") return Quit(Millis(arg2));
  if (command == "tray-delete") return TrayDelete();
  if (command == "taskbar-created") return TaskbarCreated();
  if (command == "snapshot") return Snapshot();
  return Usage();
}
