// faults_watch: looks at running copies of netglance.exe from outside, for run_faults.sh, and
// times its looks by the stand-ins' log, where every tick of the program begins with one
// connection check. One command per run:
//
//   windows <count> <ms>      wait until exactly <count> main windows are there; print each
//                             as "window <hwnd>"
//   observe <log> <first> <last> [<tick> <broadcasts>]
//                             for each tick from <first> to <last> (counted by the log's
//                             connection checks), once that tick is over and before the next
//                             one: print "tick <n> online=<0|1> label=<hex of the 1251 bytes>
//                             graph=<background|drawn> bars=<heights of the 8 newest columns>
//                             tallest=<h> text=<label as UTF-8>"; after tick
//                             <tick>, broadcast "TaskbarCreated" <broadcasts> times
//   close <hwnd>              post WM_CLOSE to that window
//   alive <hwnd>              exit 0 when the window still exists and answers
//   label <hwnd>              print the hex of the 1251 bytes of that window's label
//
// Exit code 0 when the command did what it says, 1 otherwise.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "probe_capture.h"
#include "probe_picture.h"
#include "probe_window.h"

namespace netglance::faults {
namespace {

using namespace netglance::e2e;

// Ticks come once a second; a tick is over well within this after its connection check.
constexpr DWORD kTickSettleMs = 200;
constexpr DWORD kTickTimeoutMs = 4000;

std::vector<HWND> MainWindows() {
  struct Search {
    std::wstring title;
    std::vector<HWND> found;
  } search{WideFrom1251(kTitle1251), {}};
  EnumWindows(
      [](HWND window, LPARAM param) WINAPI -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (IsWindowVisible(window) && WindowTextOf(window) == s->title) s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string WindowsPath(const std::string& path) {
  return !path.empty() && path[0] == '/' ? "Z:" + path : path;
}

struct LogCounts {
  int checks = 0;     // connection checks so far
  bool online = false;  // the answer of the last one
};

LogCounts ReadLog(const std::string& path) {
  LogCounts counts;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return counts;
  char line[1024];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    const char* word = std::strchr(line, ' ');
    if (word == nullptr) continue;
    if (std::strncmp(word, " online ", 8) == 0) {
      ++counts.checks;
      counts.online = word[8] == '1';
    }
  }
  std::fclose(file);
  return counts;
}

// Height of the green bar of graph column `column` (0 = newest, at the left), from the bottom.
int BarHeight(const Capture& capture, int column) {
  const int x = kGraphRect.left + column;
  int height = 0;
  for (int y = kGraphRect.bottom - 1; y >= kGraphRect.top && capture.at(x, y) == kGreen; --y) ++height;
  return height;
}

void PrintLook(int tick, const LogCounts& counts, HWND window) {
  HWND label = FindChildById(window, kLabelId);
  const std::wstring text = label != nullptr ? WindowTextOf(label) : std::wstring();
  std::string hex = HexBytes(Text1251FromWide(text));
  hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
  const Capture capture = CaptureClient(window);
  std::string bars = "none";
  int tallest = 0;
  const bool background = GraphAreaIsBackground(capture);
  if (capture.width == kClientWidth && capture.height == kClientHeight) {
    bars.clear();
    for (int column = 0; column < kGraphRect.right - kGraphRect.left; ++column) {
      const int height = BarHeight(capture, column);
      if (height > tallest) tallest = height;
      if (column >= 8) continue;
      if (column > 0) bars += ',';
      bars += std::to_string(height);
    }
  }
  std::printf("tick %d online=%d label=%s graph=%s bars=%s tallest=%d text=%s\n", tick,
              counts.online ? 1 : 0, hex.empty() ? "-" : hex.c_str(),
              background ? "background" : "drawn", bars.c_str(), tallest,
              Utf8FromWide(text).c_str());
  std::fflush(stdout);
}

int Windows(int expected, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  std::vector<HWND> found = MainWindows();
  while (static_cast<int>(found.size()) != expected && GetTickCount() - start < timeoutMs) {
    Sleep(25);
    found = MainWindows();
  }
  for (HWND window : found) std::printf("window %p\n", static_cast<void*>(window));
  if (static_cast<int>(found.size()) == expected) return 0;
  std::printf("FAIL: %d main window(s), expected %d\n", static_cast<int>(found.size()), expected);
  return 1;
}

int Observe(const std::string& logPath, int first, int last, int broadcastAfter, int broadcasts) {
  const std::vector<HWND> windows = MainWindows();
  if (windows.size() != 1) {
    std::printf("FAIL: %d main windows, expected one\n", static_cast<int>(windows.size()));
    return 1;
  }
  const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  for (int tick = first; tick <= last; ++tick) {
    const DWORD start = GetTickCount();
    LogCounts counts = ReadLog(logPath);
    while (counts.checks < tick && GetTickCount() - start < kTickTimeoutMs) {
      Sleep(10);
      counts = ReadLog(logPath);
    }
    if (counts.checks < tick) {
      std::printf("FAIL: tick %d did not come within %lu ms (%d connection checks logged)\n", tick,
                  kTickTimeoutMs, counts.checks);
      return 1;
    }
    Sleep(kTickSettleMs);
    const int before = counts.checks;
    PrintLook(tick, counts, windows[0]);
    const LogCounts after = ReadLog(logPath);
    if (after.checks != tick) {
      std::printf("FAIL: tick %d was looked at while tick %d ran (%d checks before the look)\n",
                  tick, after.checks, before);
      return 1;
    }
    if (tick == broadcastAfter) {
      for (int i = 0; i < broadcasts; ++i) PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
    }
  }
  return 0;
}

HWND HandleFrom(const char* text) {
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::strtoul(text, nullptr, 16)));
}

}  // namespace
}  // namespace netglance::faults

int main(int argc, char** argv) {
  using namespace netglance::faults;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "windows" && argc == 4) {
    return Windows(std::atoi(argv[2]), static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
  }
  if (command == "observe" && (argc == 5 || argc == 7)) {
    return Observe(WindowsPath(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                   argc == 7 ? std::atoi(argv[5]) : -1, argc == 7 ? std::atoi(argv[6]) : 0);
  }
  if (command == "close" && argc == 3) {
    return PostMessageW(HandleFrom(argv[2]), WM_CLOSE, 0, 0) != 0 ? 0 : 1;
  }
  if (command == "alive" && argc == 3) {
    DWORD_PTR answer = 0;
    HWND window = HandleFrom(argv[2]);
    return IsWindow(window) &&
                   SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0
               ? 0
               : 1;
  }
  if (command == "label" && argc == 3) {
    HWND label = FindChildById(HandleFrom(argv[2]), kLabelId);
    if (label == nullptr) return 1;
    std::string hex = HexBytes(netglance::Text1251FromWide(WindowTextOf(label)));
    hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
    std::printf("%s\n", hex.c_str());
    return 0;
  }
  std::fputs("usage: faults_watch windows|observe|close|alive ...\n", stderr);
  return 2;
}
