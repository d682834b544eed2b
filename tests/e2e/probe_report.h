// How the probe tells the driving script what it found: one "ok:" or "FAIL:" line per check on
// stdout, and the number of failures as the exit status, so that a shell script can both show
// the reasons and branch on the result.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace netglance::e2e {

class Report {
 public:
  // Prints the check and counts it as failed when `passed` is false. Returns `passed`.
  bool Expect(bool passed, const char* format, ...) __attribute__((format(printf, 3, 4))) {
    std::va_list args;
    va_start(args, format);
    std::fputs(passed ? "ok:   " : "FAIL: ", stdout);
    std::vfprintf(stdout, format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
    if (!passed) ++failures_;
    return passed;
  }

  // A line of information that is no check.
  void Note(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    std::va_list args;
    va_start(args, format);
    std::fputs("      ", stdout);
    std::vfprintf(stdout, format, args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    va_end(args);
  }

  int failures() const { return failures_; }
  int ExitCode() const { return failures_ == 0 ? 0 : 1; }

 private:
  int failures_ = 0;
};

}  // namespace netglance::e2e
