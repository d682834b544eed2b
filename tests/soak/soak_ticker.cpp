// soak_ticker: drives the running program's ticks faster than its own timer does, by posting the
// WM_TIMER of timer 1 to its main window from another process.
//
//   soak_ticker <count>
//
// After every post it sends WM_NULL and waits for the answer. A thread answers a sent message
// only when it next looks at its queue, which it does after the tick of the WM_TIMER taken
// before, so at most one posted tick waits at any time and the program always keeps up. The
// program's own 1 s timer keeps ticking meanwhile. Prints the number of ticks posted; exits 0
// when all <count> were posted and answered.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The main window's title, "Трафик:   Вхлдящий  /  Исходящий", as Windows-1251 bytes.
constexpr char kTitle1251[] =
    "\xD2\xF0\xE0\xF4\xE8\xEA\x3A\x20\x20\x20\xC2\xF5\xEB\xE4\xFF\xF9\xE8\xE9"
    "\x20\x20\x2F\x20\x20\xC8\xF1\xF5\xEE\xE4\xFF\xF9\xE8\xE9";
constexpr UINT_PTR kTimerId = 1;
// A program that does not answer within this long is taken for hung: the run stops.
constexpr UINT kAnswerTimeoutMs = 10000;

HWND FindMainWindow() {
  wchar_t title[64] = {};
  MultiByteToWideChar(1251, 0, kTitle1251, -1, title, 64);
  return FindWindowW(nullptr, title);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: soak_ticker <count>\n", stderr);
    return 2;
  }
  const unsigned long count = std::strtoul(argv[1], nullptr, 10);
  HWND window = FindMainWindow();
  if (window == nullptr) {
    std::puts("soak_ticker: no main window");
    return 1;
  }
  unsigned long posted = 0;
  for (; posted < count; ++posted) {
    if (!PostMessageW(window, WM_TIMER, kTimerId, 0)) break;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &answer)) {
      ++posted;  // posted, but the program did not come back for it
      break;
    }
  }
  std::printf("soak_ticker: posted %lu of %lu ticks\n", posted, count);
  return posted == count ? 0 : 1;
}
