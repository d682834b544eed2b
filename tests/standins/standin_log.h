// The log that every stand-in DLL appends to: one line per call, "<ms> <text>", where <ms> is
// QueryPerformanceCounter in milliseconds with one decimal (the same clock in every process of
// the prefix, so lines of several DLLs and processes can be put in order). The file named by
// NETGLANCE_STANDIN_LOG is opened, appended to in one write and closed for every line: the
// line is on disk before the call returns, a DLL that is loaded and freed on every sample
// holds no handle, and two processes appending at once do not tear each other's lines.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace netglance::standin {

// A path from the environment as Windows opens it: a Unix path ("/tmp/x") gets the "Z:" drive
// that Wine maps to the root of the Linux file system. Empty when the variable is not set.
inline std::string PathFromEnvironment(const char* name) {
  char value[MAX_PATH];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  if (length == 0 || length >= sizeof value) return {};
  std::string path(value, length);
  if (path[0] == '/') path = "Z:" + path;
  return path;
}

inline double MillisecondsNow() {
  LARGE_INTEGER count = {}, frequency = {};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  if (frequency.QuadPart == 0) return 0.0;
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

inline void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));

inline void Log(const char* format, ...) {
  const std::string path = PathFromEnvironment("NETGLANCE_STANDIN_LOG");
  if (path.empty()) return;
  char line[1024];
  int length = std::snprintf(line, sizeof line, "%.1f ", MillisecondsNow());
  std::va_list args;
  va_start(args, format);
  const int rest = std::vsnprintf(line + length, sizeof line - length - 1, format, args);
  va_end(args);
  if (rest < 0) return;
  length += rest;
  if (length > static_cast<int>(sizeof line) - 2) length = sizeof line - 2;
  line[length++] = '\n';
  // FILE_APPEND_DATA alone: every write goes to the end of the file, whoever else writes.
  HANDLE file = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
  CloseHandle(file);
}

}  // namespace netglance::standin
