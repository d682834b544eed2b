// Types shared by the monitor core, the interface counters and the desktop shell.
#pragma once

#include <cstdint>

#include "core/interface_set.h"

namespace netglance {

// The sums of one sample of the interface table, and the rows they were summed over.
// The byte counters keep the operating system's 32-bit width: they are taken with the same bits
// as signed values and wrap modulo 2^32, so the difference of two samples stays right across a
// counter wrap. The link speed is summed in 64 bits so that a few fast links do not wrap.
// Two samples are comparable only over the same `members`: a row joining or leaving the sum
// would pass its whole counter off as one second's traffic.
struct InterfaceTotals {
  int32_t inOctets = 0;    // bytes received
  int32_t outOctets = 0;   // bytes sent
  uint64_t linkSpeed = 0;  // bits per second
  InterfaceSet members;
};

// What the tray icon shows for one second of traffic.
enum class ActivityState { Both, ReceiveOnly, SendOnly, Idle };

// 32-bit arithmetic that wraps modulo 2^32, without signed-overflow undefined behaviour.
inline int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

}  // namespace netglance
