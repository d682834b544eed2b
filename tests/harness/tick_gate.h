// The program's ticks, as the gate of the stand-in WinINet counts them: every tick begins with one
// connection check, which counts itself and then waits until the harness lets it go on. So the
// harness knows which tick the program is at without looking at the clock, and while a check is
// held the tick before it is over and the next one has not changed anything yet: whatever the
// window shows then is that tick's finished picture, however late the harness comes to look.
#pragma once

#include <windows.h>

#include <string>

namespace netglance::harness {

class TickGate {
 public:
  // A gate of a name no other run uses; NETGLANCE_STANDIN_GATE=name() names it to the program.
  TickGate();
  ~TickGate();
  TickGate(const TickGate&) = delete;
  TickGate& operator=(const TickGate&) = delete;

  const std::string& name() const { return name_; }

  enum class Wait { Arrived, Ended, TimedOut };
  // Until the program has made `check` connection checks (counted from 1), or `process` ended,
  // or `timeoutMs` passed.
  Wait WaitForCheck(int check, HANDLE process, DWORD timeoutMs);

  int checks() const { return checks_; }
  // GetTickCount() when the harness saw the latest check arrive.
  DWORD arrivedAt() const { return arrivedAt_; }
  // Whether the program waits at its latest check.
  bool held() const { return !open_ && checks_ > released_; }
  // Lets the held check go on.
  void Release();
  // Lets the next `count` checks go on before they come, so that the program never waits for them.
  void ReleaseAhead(int count);
  // From now on no check waits: for the end of a run, when the program must be free to close.
  void Open();

 private:
  std::string name_;
  HANDLE arrived_ = nullptr;
  HANDLE go_ = nullptr;
  int checks_ = 0;
  DWORD arrivedAt_ = 0;
  int released_ = 0;
  bool open_ = false;
};

}  // namespace netglance::harness
