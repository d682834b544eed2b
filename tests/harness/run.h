// Running the program for a row: the stand-ins in the prefix's system directory, one copy of
// netglance.exe with the row's script, log and gate, and the looks at it between its ticks.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dll_overrides.h"
#include "look.h"
#include "process.h"
#include "row.h"
#include "standin_log.h"
#include "tick_gate.h"

namespace netglance::harness {

// How long the harness waits for the program before it calls it stuck: far more than any tick
// takes (a second, plus any delay a script asks for), so that only a program that stopped
// ticking gets there. ctest's time-out is the bound of a whole row.
inline constexpr DWORD kProgramTimeoutMs = 30000;

// The row's stand-ins in the system directory and its DLL overrides, for as long as it lives;
// then the session's own DLLs again.
class StandinDlls {
 public:
  explicit StandinDlls(const Row& row);
  ~StandinDlls();
  StandinDlls(const StandinDlls&) = delete;
  StandinDlls& operator=(const StandinDlls&) = delete;
  bool ok() const { return why_.empty(); }
  const std::string& why() const { return why_; }

 private:
  std::string why_;
  std::unique_ptr<DllOverrides> overrides_;
};

// One copy of the program. Every step records a gtest failure when the program does not do what
// it must, and answers false when the run cannot go on.
class Run {
 public:
  // `name` names the run's directory (build/win32/tests/harness/rows/<name>).
  Run(const Row& row, const std::string& name);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Writes the script and starts the program; with the gate, waits until it holds the first
  // tick (the start-up look is then complete), else until its window shows.
  bool Start();
  // With the program held at check `tick` + 1, lets it go on; waits until it holds the next, and
  // (with `look`) keeps the look at the window then.
  bool Release(bool look = true);
  // The two halves of Release: let the held tick go on; wait until the next one is held.
  void LetGo() { gate_.Release(); }
  bool WaitForNextTick(bool look = true);
  // Whether the next tick has begun (and is held) within `timeoutMs`; no failure if not.
  bool NextTickBegan(DWORD timeoutMs);
  // Lets every later check go on without waiting (the ending, or a row that looks no more).
  void LetRun() { gate_.Open(); }
  // Asks the program to close as `ending` says and waits for it to end.
  bool Close(Ending ending);

  // The look at the window while the program was last held (or, without a gate, once it showed).
  const Look& last() const { return looks_.back(); }
  const std::vector<Look>& looks() const { return looks_; }
  int tick() const { return gate_.checks() - 1; }  // the last tick that is over while held
  // GetTickCount() when the harness saw the program arrive at the check that holds it.
  DWORD heldSince() const { return gate_.arrivedAt(); }

  HWND window() const { return window_; }
  const Process& program() const { return program_; }
  StandinLog Log() const { return StandinLog::Read(logPath_); }
  const std::wstring& directory() const { return directory_; }
  std::optional<DWORD> exitCode() const { return exitCode_; }
  // From the close request to the end of the process.
  DWORD closingMs() const { return closingMs_; }
  bool gated() const { return row_.winInet == WinInet::Scripted; }
  // The IP Helpers the run has put in place, the row's first; an action that puts another there
  // (the program loads it afresh for each reading) says so here.
  const std::vector<IpHelper>& ipHelpers() const { return ipHelpers_; }
  void IpHelperInstalled(IpHelper ipHelper) { ipHelpers_.push_back(ipHelper); }

  // The log's last lines, to explain a failure.
  std::string LogTail() const;

 private:
  bool WaitForCheck(int check);
  // Keeps a look at the window now.
  void KeepLook();

  const Row& row_;
  std::string name_;
  std::wstring directory_, scriptPath_, logPath_;
  TickGate gate_;
  Process program_;
  HWND window_ = nullptr;
  std::vector<Look> looks_;
  std::vector<IpHelper> ipHelpers_;
  std::optional<DWORD> exitCode_;
  DWORD closingMs_ = 0;
};

// Waits until Wine's notification area holds `count` icons; false after `timeoutMs`.
bool WaitForTrayIcons(size_t count, DWORD timeoutMs);
// Waits until the one icon there shows `picture`; the picture last seen otherwise.
TrayPicture WaitForTrayPicture(TrayPicture picture, DWORD timeoutMs);

// Records a failure when the look's graph is not `graph`; `when` says which look it was.
void ExpectGraph(const Look& look, const Graph& graph, const std::string& when);

// Records a failure unless every table GetIfTable2 handed out was freed exactly once, before the
// next connection check, nothing else was freed, and every table reading came from one of
// `installed`, the variants the run put in place. Every run over a scripted IP Helper ends with
// this.
void ExpectTablesFreed(const StandinLog& log, const std::vector<IpHelper>& installed);
inline void ExpectTablesFreed(const StandinLog& log, IpHelper ipHelper) { ExpectTablesFreed(log, std::vector{ipHelper}); }

// Puts the stand-in of `ipHelper` (none for IpHelper::Missing) in the system directory; false,
// with the reason in `why`, when it could not. Not for IpHelper::Wines.
bool InstallIpHelper(IpHelper ipHelper, std::string& why);

// The whole of one ordinary row: start, the start-up look, every tick, the ending, the judging.
void RunRow(const Row& row);

}  // namespace netglance::harness
