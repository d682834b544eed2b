// A row of the process-level table: one real run of netglance.exe under Wine, written as the
// script the stand-ins play to it, tick by tick, with what each tick must show written beside
// the step that causes it. The runner (run.h) starts the program, holds it at the gate before
// every tick, looks, acts, closes it and judges the rest from the stand-ins' log.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "look.h"
#include "process.h"

namespace netglance::harness {

class Run;

// What stands in for the system's DLLs (tests/standins): each one only for netglance.exe.
enum class IpHelper {
  Scripted,                     // Vista's and later: GetIfTable, GetIfTable2 and FreeMibTable answer the script
  ScriptedXp,                   // XP's: GetIfTable only
  ScriptedWithoutFreeMibTable,  // GetIfTable and GetIfTable2, but no FreeMibTable to free its tables with
  Missing,                      // no IPHLPAPI.DLL in the system directory
  WithoutGetIfTable,            // one that loads but has no GetIfTable
  Refusing,                     // one whose initialisation fails
  Wines,                        // Wine's own: the machine's real interfaces
};
// Whether the row's script reaches the program through this IP Helper.
inline bool IsScripted(IpHelper ipHelper) {
  return ipHelper == IpHelper::Scripted || ipHelper == IpHelper::ScriptedXp ||
         ipHelper == IpHelper::ScriptedWithoutFreeMibTable;
}
enum class Netshell { Test, UpTo60, Missing };  // tests/support/netshell, one without 61..64, none
enum class Shell {
  Recording,  // the stand-in shell32: answers as a shell does, logs every request, shows nothing
  Wines,      // Wine's own, with its notification area on the screen
};
enum class WinInet {
  Scripted,  // answers the row's script, and holds every tick at the gate
  Wines,     // Wine's own: no script, no gate, no log; the row can have no ticks
};

// What the graph shows: the heights of its newest columns, newest (leftmost) first; every older
// column must be empty. kNoGraph: no bar was ever recorded, and the picture shows through.
struct Graph {
  std::vector<int> newest;
  bool background = false;
  bool olderUnchecked = false;  // the columns after `newest` are not judged
};
inline const Graph kNoGraph{{}, true};
inline Graph Bars(std::initializer_list<int> newest) { return Graph{newest}; }

// The status line as the program writes it: "<speed> Кбит/с    Вх=<in> Кб/c    Исх=<out> Кб/c",
// in Windows-1251 bytes (the "c" of "Кб/c" is a Latin c), from the three numbers as shown.
std::string Status(const char* speed, const char* in, const char* out);
// A step's row: "<index>/<address>/<in>/<out>/<speed>" (tests/standins/README.md).
std::string RowOf(int index, const char* address, uint64_t in, uint64_t out, uint64_t speed = 100000000);
// The step of tick `k` (from 0) of the one adapter most rows watch (index 1, 02-00-00-00-00-0a,
// 100 Mbit/s): by then it has received 100,000 + `in`·k bytes and sent 100,000 + `out`·k.
std::string SteadyStep(int k, int in = 10240, int out = 5120);

// "0 Кбит/сек": the label until the first rate.
inline const std::string kStartUpText = "0 \xCA\xE1\xE8\xF2/\xF1\xE5\xEA";

// The status line of a tick of time-driven traffic, whose numbers depend on when the program read
// the table: the link-speed figure exactly, "Вх=" and "Исх=" (KB/s) within `tolerance` of these,
// relative to each (so a 0 must be shown as 0).
struct Rates {
  std::string speed;
  double in = 0;
  double out = 0;
  double tolerance = 0.02;
};
inline Rates Near(const char* speed, double in, double out, double tolerance = 0.02) {
  return Rates{speed, in, out, tolerance};
}

// Something the harness does (or checks) while the program is held after a tick, before it may
// run the next one. Whatever it posts to the program is therefore taken after the next tick.
struct Action {
  std::string what;
  std::function<void(Run&)> act;
};

struct Tick {
  std::string step = {};                  // the script step this tick's connection check takes
  std::optional<std::string> label = {};  // the label once the tick is over
  std::optional<Graph> graph = {};
  std::optional<TrayPicture> tray = {};   // the icon in Wine's notification area (Shell::Wines)
  std::vector<Action> then = {};
  std::optional<Rates> rates = {};        // the label's numbers, where they are known only roughly
};

// A file of the build tree put beside the exe and into its current directory under another
// name, where a DLL of that name could be picked up from (the load order is then native first
// for that name, as Windows has it for a DLL that is not a known one).
struct Planted {
  const char* file;  // relative to the build tree
  const char* as;    // e.g. "IPHLPAPI.DLL"
};

// How the run ends.
enum class Ending {
  WmClose,  // WM_CLOSE posted from another process, as the close button does
  AltF4,    // Alt+F4 typed into the focused window (real key presses through the X server)
};

// The run ends after the last tick listed: the program is closed while it is held before the
// next, whose connection check is answered "offline", so that it does nothing before it closes.
struct Row {
  const char* name = nullptr;
  std::vector<Tick> ticks = {};  // tick 1, 2, ... (the start-up look comes before tick 1)
  // The program runs at its own pace: the gate lets every listed tick through from the start and
  // holds only the ending. Each tick's label is judged from the stand-ins' log (the label logged
  // at the next check), the last tick's graph and icon from the look at the held ending; no tick
  // before the last may have a graph, an icon or actions to judge.
  bool freeRunning = false;
  IpHelper ipHelper = IpHelper::Scripted;
  // A row over IpHelper::Scripted runs a second time over XP's (Row.<name>_xp), with the same
  // expectations: what it shows must not depend on which table the program reads. False for a
  // row about one table only, or one that reads no table at all.
  bool xpTwin = true;
  Netshell netshell = Netshell::Test;
  Shell shell = Shell::Recording;
  WinInet winInet = WinInet::Scripted;
  Environment environment = {};  // more variables for the program
  int dpi = 0;  // the prefix's DPI for the run (prefix_dpi.h), put back after it; 0 leaves it as it is
  // With planted files the program runs as a copy of netglance.exe in a directory of the row's
  // own, from another current directory, with the files in both.
  std::vector<Planted> planted = {};
  // The start-up look: with the gate, the label reads kStartUpText and no graph shows; and this.
  bool windowAsDesigned = false;      // title, size, place, styles, controls, the focus
  std::optional<TrayPicture> startUpTray = {};
  std::vector<Action> whileFree = {};  // once the gate is open for good, before the ending
  Ending ending = Ending::WmClose;
  // The recording shell's requests over the whole run (StandinLog::Requests), in order.
  std::optional<std::string> requests = {};
  std::function<void(Run&)> judge = nullptr;  // what the table cannot say, once the program ended
  bool slow = false;  // minutes rather than seconds: ctest's label "slow"
  std::function<void(const Row&)> body = nullptr;  // a row that is not one run of this kind
};

// The table (rows.cpp).
const std::vector<Row>& ProgramRows();

}  // namespace netglance::harness
