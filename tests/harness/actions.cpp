/*
 * Builds the steps that a row runs against the program: each function only pairs a description
 * with a lambda, and the work happens when that lambda is handed the Run, so arguments are
 * captured by value and the window is asked for at that moment. The posting steps return once the
 * message is queued, not once it is handled. A failed ASSERT leaves the lambda alone, not its
 * caller.
 */
#include "actions.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>

#include "run.h"
#include "window_checks.h"

namespace netglance::harness {
namespace {

constexpr DWORD kShellTimeoutMs = 10000;

// The system gives every process the same number for the same string, so asking anew on each post
// costs no agreement with the receiver.
UINT TaskbarCreated() { return RegisterWindowMessageW(L"TaskbarCreated"); }

// The screen point in the middle of a window, as xdotool takes it.
std::string Middle(HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  // Integer halves of screen coordinates: a window from x 100 to 375 gives 237.
  return std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2);
}

}  // namespace

Action PostTaskbarCreated(int count) {
  return {"post \"TaskbarCreated\" to the window " + std::to_string(count) + " times", [count](Run& run) {
            for (int i = 0; i < count; ++i) ASSERT_NE(PostMessageW(run.window(), TaskbarCreated(), 0, 0), 0);
          }};
}

Action BroadcastTaskbarCreated(int count) {
  return {"broadcast \"TaskbarCreated\" " + std::to_string(count) + " times", [count](Run&) {
            // Success means only that the broadcast was queued; it reaches other programs'
            // top-level windows too.
            for (int i = 0; i < count; ++i) ASSERT_NE(PostMessageW(HWND_BROADCAST, TaskbarCreated(), 0, 0), 0);
          }};
}

Action PostToWindow(const char* what, UINT message, WPARAM wParam, LPARAM lParam) {
  // The description is copied into a string here, so `what` need not outlive this call.
  return {std::string("post ") + what, [=](Run& run) {
            EXPECT_NE(PostMessageW(run.window(), message, wParam, lParam), 0);
          }};
}

Action IpHelperBecomes(const char* what, IpHelper ipHelper) {
  return {std::string("the system directory's IP Helper becomes ") + what, [ipHelper](Run& run) {
            std::string why;
            // Must come first and stop on failure, or the run would be told of an IP Helper that
            // is not in place.
            ASSERT_TRUE(InstallIpHelper(ipHelper, why)) << why;
            run.IpHelperInstalled(ipHelper);
          }};
}

Action PostQuit() {
  return {"post WM_QUIT to the program's thread", [](Run& run) {
            // WM_QUIT belongs to a thread's queue, not to a window, and ends the message loop
            // without any WM_CLOSE.
            const DWORD thread = GetWindowThreadProcessId(run.window(), nullptr);
            EXPECT_NE(PostThreadMessageW(thread, WM_QUIT, 0, 0), 0);
          }};
}

Action ShellLosesTheIcon() {
  return {"the notification area drops the program's icon", [](Run& run) {
            NOTIFYICONDATAA data = {};
            data.cbSize = NOTIFYICONDATAA_V1_SIZE;
            data.hWnd = run.window();
            // The shell knows an icon by its window and id together, so both must match the
            // program's own.
            data.uID = 1;
            EXPECT_NE(Shell_NotifyIconA(NIM_DELETE, &data), 0) << "the shell holds no icon (window, id 1)";
            EXPECT_TRUE(WaitForTrayIcons(0, kShellTimeoutMs)) << "the icon is still shown";
          }};
}

Action ClickTrayIconAndGraph() {
  return {"click the tray icon and the graph", [](Run& run) {
            const std::vector<HWND> icons = TrayIcons();
            ASSERT_EQ(icons.size(), 1u) << "icons in the notification area";
            for (HWND target : {icons.front(), ChildById(run.window(), kGraphId)}) {
              // Exit code 0 says that the clicks were sent, not what they caused.
              EXPECT_EQ(RunLinux("xdotool mousemove " + Middle(target) + " click 1 click 3 click --repeat 2 1",
                                 kShellTimeoutMs),
                        0)
                  << "xdotool did not click";
            }
          }};
}

Action ExpectPicture() {
  return {"the picture around the controls and the label's paint", [](Run& run) {
            ExpectWholePicture(run.last(), ("after tick " + std::to_string(run.tick())).c_str());
          }};
}

Action ExpectNothingOpened() {
  return {"nothing opened", [](Run& run) {
            HWND menu = FindWindowW(L"#32768", nullptr);
            EXPECT_TRUE(menu == nullptr || !IsWindowVisible(menu)) << "a menu opened";
            int tips = 0;
            EnumWindows(
                [](HWND top, LPARAM param) WINAPI -> BOOL {
                  // A longer class name is cut to 63 characters and still cannot equal the one
                  // sought.
                  wchar_t name[64] = {};
                  GetClassNameW(top, name, 64);
                  if (IsWindowVisible(top) && lstrcmpW(name, L"tooltips_class32") == 0) ++*reinterpret_cast<int*>(param);
                  return TRUE;
                },
                reinterpret_cast<LPARAM>(&tips));
            EXPECT_EQ(tips, 0) << "visible tooltips";
            RECT client = {};
            GetClientRect(run.window(), &client);
            // A client rectangle starts at 0,0, so right and bottom are its width and height.
            EXPECT_TRUE(IsWindowVisible(run.window()) && client.right == kClientWidth && client.bottom == kClientHeight)
                << "the window is no longer as it was";
            EXPECT_EQ(TrayIcons().size(), 1u) << "icons in the notification area";
          }};
}

Action ExpectTextsAnswered() {
  // The window argument selects the overload that checks, not this function again.
  return {"the window answers with its texts", [](Run& run) { harness::ExpectTextsAnswered(run.window()); }};
}

Action ExpectOneTrayIcon() {
  return {"one icon in the notification area", [](Run&) {
            EXPECT_TRUE(WaitForTrayIcons(1, kShellTimeoutMs)) << TrayIcons().size() << " icons";
          }};
}

}  // namespace netglance::harness
