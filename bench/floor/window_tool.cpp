// The benchmark's hands on the windows it measures, from another process:
//   bench_window find <class> <milliseconds>   waits until a top-level window of <class> exists
//   bench_window close <class>                 posts WM_CLOSE to it, as its close button would
// Exit code 0 on success, 1 when there is no such window (in time), 2 on a wrong command line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int Find(const char* windowClass, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (FindWindowA(windowClass, nullptr) == nullptr) {
    if (GetTickCount() - start >= milliseconds) {
      std::printf("no window of class %s after %lu ms\n", windowClass, milliseconds);
      return 1;
    }
    Sleep(50);
  }
  return 0;
}

int Close(const char* windowClass) {
  HWND window = FindWindowA(windowClass, nullptr);
  if (window == nullptr || !PostMessageA(window, WM_CLOSE, 0, 0)) {
    std::printf("no window of class %s to close\n", windowClass);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "find") == 0) {
    return Find(argv[2], static_cast<DWORD>(std::strtoul(argv[3], nullptr, 10)));
  }
  if (argc == 3 && std::strcmp(argv[1], "close") == 0) return Close(argv[2]);
  std::fputs("usage: bench_window find <class> <milliseconds> | close <class>\n", stderr);
  return 2;
}
