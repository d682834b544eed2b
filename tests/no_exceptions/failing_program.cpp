// failing_program: a GUI program built like netglance.exe (without exceptions, with the exe's own
// src/shell/no_exceptions.cpp) that meets one failure the C++ library would throw for, named on
// its command line:
//
//   failing_program new|vector|at|function
//
// new: an allocation of 3 GB (no 32-bit process gets that); vector: a vector grown beyond
// max_size; at: an index out of range; function: an empty std::function called. It must end at
// once with the exit code of its kind and show nothing; reaching the end of WinMain is a
// failure of its own (exit code 100).
#include <windows.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// What the optimiser cannot see through, so that each failure really happens at run time.
volatile size_t g_huge = 3u << 30;
volatile size_t g_index = 7;
char* volatile g_block = nullptr;

void Fail(const char* what) {
  if (std::strcmp(what, "new") == 0) {
    g_block = new char[g_huge];
  } else if (std::strcmp(what, "vector") == 0) {
    std::vector<int> v;
    v.reserve(g_huge * 2);
  } else if (std::strcmp(what, "at") == 0) {
    std::vector<int> v(3);
    v.at(g_index) = 1;
  } else if (std::strcmp(what, "function") == 0) {
    std::function<void()> empty;
    if (g_index != 0) empty();
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  Fail(commandLine);
  return 100;
}
