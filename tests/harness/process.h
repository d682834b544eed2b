// Processes the harness starts: the program under test, the stand-ins' questioner, xdotool. Each
// one belongs to a job that ends it when the harness ends, so that a test killed by its timeout
// leaves nothing running in the prefix; each is waited for on its process handle.
#pragma once

#include <windows.h>

#include <map>
#include <optional>
#include <string>

namespace netglance::harness {

// Variables added to (or replacing those of) the harness's own environment.
using Environment = std::map<std::string, std::string>;

// A variable of the harness's own environment, empty when it is not set.
std::string EnvironmentValue(const char* name);

class Process {
 public:
  Process() = default;
  // `commandLine` as CreateProcessW takes it; a Linux program is named by its Linux path. Empty
  // `directory`: the harness's current directory. With `output`, the standard output goes there,
  // and the standard error to `errors` (both inheritable handles).
  static Process Start(const std::wstring& commandLine, const Environment& environment = {},
                       const std::wstring& directory = {}, HANDLE output = nullptr, HANDLE errors = nullptr);
  ~Process() { Kill(); }
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return process_ != nullptr; }
  HANDLE handle() const { return process_; }
  DWORD id() const { return id_; }
  bool running() const;
  // The exit code once the process has ended, or nothing after `timeoutMs`.
  std::optional<DWORD> WaitForExit(DWORD timeoutMs) const;
  void Kill();

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// Runs a program to its end; `output` is what it wrote to its standard output and error.
struct Ended {
  bool ended = false;     // false: started but still running after the time-out (then killed)
  bool started = false;
  DWORD exitCode = 0;
  std::string output;
};
// Without `withErrors` the standard error goes nowhere.
Ended RunToEnd(const std::wstring& commandLine, const Environment& environment, DWORD timeoutMs,
               bool withErrors = true);

// A Linux command line run through /bin/sh (xdotool, which speaks to the X server itself; the
// live test's traffic). Wine gives no process handle for a Linux program, so its end is seen by
// the status file it writes last.
class LinuxCommand {
 public:
  explicit LinuxCommand(const std::string& command);
  ~LinuxCommand();
  LinuxCommand(const LinuxCommand&) = delete;
  LinuxCommand& operator=(const LinuxCommand&) = delete;
  // Its exit status once it has ended.
  std::optional<int> Ended() const;
  // Waits for its end; nothing when it did not end within `timeoutMs`.
  std::optional<int> Wait(DWORD timeoutMs) const;

 private:
  std::wstring status_;
};

// Runs one to its end: its exit status, or nothing when it did not end within `timeoutMs`.
std::optional<int> RunLinux(const std::string& command, DWORD timeoutMs);

// Whether any process of the prefix has this image name (netglance.exe, winedbg.exe).
bool AnyProcessNamed(const wchar_t* image);

}  // namespace netglance::harness
