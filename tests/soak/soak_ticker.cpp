// soak_ticker: drives the running program's ticks faster than its own timer does, by posting the
// WM_TIMER of timer 1 to its main window from another process.
//
//   soak_ticker <count> [<stand-in log>]
//
// With the log of the stand-in WinINet (NETGLANCE_STANDIN_LOG; a Unix path is fine), every tick
// the program takes shows there as one connection check ("<ms> online ..."), and a tick is
// posted only when at most one posted before it is still waiting: the program always keeps up,
// however its message queue is served. Without a log, each post is followed by a sent WM_NULL,
// which the program answers when it next looks at its queue; that bounds nothing when the
// program looks at it within a tick, so it is for short runs only. The program's own 1 s timer
// keeps ticking meanwhile. Prints the number of ticks posted; exits 0 when all were taken.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The main window's title, "Трафик:   Вхлдящий  /  Исходящий", as Windows-1251 bytes.
constexpr char kTitle1251[] =
    "\xD2\xF0\xE0\xF4\xE8\xEA\x3A\x20\x20\x20\xC2\xF5\xEB\xE4\xFF\xF9\xE8\xE9"
    "\x20\x20\x2F\x20\x20\xC8\xF1\xF5\xEE\xE4\xFF\xF9\xE8\xE9";
constexpr UINT_PTR kTimerId = 1;
// A program that takes no tick for this long is taken for hung: the run stops.
constexpr DWORD kStallMs = 10000;

HWND FindMainWindow() {
  wchar_t title[64] = {};
  MultiByteToWideChar(1251, 0, kTitle1251, -1, title, 64);
  return FindWindowW(nullptr, title);
}

// Counts the connection checks in the stand-in log as it grows.
class CheckCounter {
 public:
  explicit CheckCounter(std::string path) {
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
    file_ = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~CheckCounter() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }
  bool ok() const { return file_ != INVALID_HANDLE_VALUE; }

  // Reads what was appended since the last call; returns the checks counted so far.
  unsigned long Update() {
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      partial_.append(buffer, got);
      size_t start = 0;
      for (size_t end; (end = partial_.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string_view line(partial_.data() + start, end - start);
        if (line.find(" online ") != std::string_view::npos) ++checks_;
      }
      partial_.erase(0, start);
    }
    return checks_;
  }

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::string partial_;
  unsigned long checks_ = 0;
};

// Waits until the log shows at least `wanted` checks; false when none came for kStallMs.
bool WaitForChecks(CheckCounter& counter, unsigned long wanted) {
  unsigned long seen = counter.Update();
  DWORD since = GetTickCount();
  while (seen < wanted) {
    Sleep(1);
    const unsigned long now = counter.Update();
    if (now != seen) {
      seen = now;
      since = GetTickCount();
    } else if (GetTickCount() - since > kStallMs) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: soak_ticker <count> [<stand-in log>]\n", stderr);
    return 2;
  }
  const unsigned long count = std::strtoul(argv[1], nullptr, 10);
  HWND window = FindMainWindow();
  if (window == nullptr) {
    std::puts("soak_ticker: no main window");
    return 1;
  }
  CheckCounter counter(argc == 3 ? argv[2] : "");
  if (argc == 3 && !counter.ok()) {
    std::printf("soak_ticker: cannot read %s\n", argv[2]);
    return 1;
  }
  const unsigned long base = argc == 3 ? counter.Update() : 0;
  unsigned long posted = 0;
  bool taken = true;
  for (; posted < count && taken; ++posted) {
    // Before tick n is posted, tick n - 2 must have been taken (the own timer's ticks count too).
    if (argc == 3 && posted >= 2) taken = WaitForChecks(counter, base + posted - 1);
    if (!taken || !PostMessageW(window, WM_TIMER, kTimerId, 0)) break;
    DWORD_PTR answer = 0;
    if (argc == 2) {
      taken = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kStallMs, &answer) != 0;
    }
  }
  if (argc == 3 && taken) taken = WaitForChecks(counter, base + posted);
  std::printf("soak_ticker: posted %lu of %lu ticks%s\n", posted, count,
              taken ? "" : "; the program stopped taking them");
  return posted == count && taken ? 0 : 1;
}
