// A millisecond clock for a program in a test: a second further on at every reading. Timer
// messages posted back to back then reach the tick as a second apart, as the real timer's do,
// so each tick after the first compares its sample with the one before.
#pragma once

#include <windows.h>

namespace netglance::testing {

inline DWORD WINAPI OneSecondPerReading() {
  static DWORD now = 0;
  return now += 1000;
}

}  // namespace netglance::testing
