/*
 * Keeps step with another process through two named semaphores: arrived_ is only waited on here,
 * and go_ is only released. The counters checks_ and released_ mirror that traffic, and held()
 * compares them.
 */
#include "tick_gate.h"

namespace netglance::harness {
namespace {

constexpr LONG kMostCounts = 0x7FFFFFFF;

}  // namespace

TickGate::TickGate() {
  static LONG made = 0;
  name_ = "netglance-gate-" + std::to_string(GetCurrentProcessId()) + "-" +
          std::to_string(InterlockedIncrement(&made));
  arrived_ = CreateSemaphoreA(nullptr, 0, kMostCounts, (name_ + ".arrived").c_str());
  go_ = CreateSemaphoreA(nullptr, 0, kMostCounts, (name_ + ".open").c_str());
}

TickGate::~TickGate() {
  // A program still held must not stay so because its harness is done with it.
  Open();
  if (arrived_ != nullptr) CloseHandle(arrived_);
  if (go_ != nullptr) CloseHandle(go_);
}

TickGate::Wait TickGate::WaitForCheck(int check, HANDLE process, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (checks_ < check) {
    // Unsigned subtraction stays right when GetTickCount wraps. The limit covers the whole wait,
    // not each arrival.
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return Wait::TimedOut;
    HANDLE handles[2] = {arrived_, process};
    const DWORD woke = WaitForMultipleObjects(2, handles, FALSE, timeoutMs - spent);
    if (woke == WAIT_OBJECT_0) {
      ++checks_;
      arrivedAt_ = GetTickCount();
    } else if (woke == WAIT_OBJECT_0 + 1) {
      // Checks it made before it ended still count.
      while (WaitForSingleObject(arrived_, 0) == WAIT_OBJECT_0) ++checks_;
      return checks_ >= check ? Wait::Arrived : Wait::Ended;
    } else {
      return Wait::TimedOut;
    }
  }
  return Wait::Arrived;
}

void TickGate::Release() {
  // Without this test, a release with nothing held would be stored in the semaphore and let a
  // later check through.
  if (!held()) return;
  ++released_;
  ReleaseSemaphore(go_, 1, nullptr);
}

void TickGate::ReleaseAhead(int count) {
  if (open_ || count <= 0) return;
  // With 3 checks made and 3 released, a count of 2 gives 5, so held() stays false until check 6.
  released_ += count;
  ReleaseSemaphore(go_, count, nullptr);
}

void TickGate::Open() {
  if (open_ || go_ == nullptr) return;
  open_ = true;
  // ReleaseSemaphore fails and adds nothing if the maximum would be passed; half of it leaves room
  // for counts not yet used.
  ReleaseSemaphore(go_, kMostCounts / 2, nullptr);
}

}  // namespace netglance::harness
