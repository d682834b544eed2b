// The process-level table: every row is a real run of netglance.exe under Wine against the
// stand-ins of tests/standins, or Wine's own DLLs, with what each tick must show written beside
// the script step that causes it. Labels are the Windows-1251 bytes the program writes (Status()
// spells the status line out from its three numbers); graphs list their newest bars first (about
// 10 KB received makes a pixel); shell requests are "<request>:<icon position>:<answer>", the
// icons being netshell.dll's: 64 start-up, 59 both, 60 sending only, 61 receiving only, 62 idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "actions.h"
#include "build_tree.h"
#include "bodies.h"
#include "row.h"
#include "run.h"
#include "support/status_line_look.h"
#include "text.h"

namespace netglance::harness {
namespace {

// Ticks that show each activity icon in turn over one adapter of 100 Mbit/s: both (59), received
// only (61) twice, idle (62). The second "received only" needs no request, unless the indicator
// is unsure whether the shell holds its icon: then it finds out with a change to that picture.
// Actions that hold the program for a good part of a second (a thousand messages posted) make its
// third reading come that much later, and that tick's label shows the rate over the longer gap:
// `judgeTickAfter` false leaves it unjudged.
std::vector<Tick> BothReceivingIdle(std::vector<Action> afterTwo, bool judgeTickAfter = true) {
  return {
      {"table 1/02-00-00-00-00-0a/100000/100000/100000000", kStartUpText, kNoGraph},
      {"table 1/02-00-00-00-00-0a/110240/105120/100000000", Status("100000.00", "10.00", "5.00"), Bars({1}), {},
       afterTwo},
      {"table 1/02-00-00-00-00-0a/120480/105120/100000000",
       judgeTickAfter ? std::optional(Status("100000.00", "10.00", "0.00")) : std::nullopt, Bars({1, 1})},
      {"table 1/02-00-00-00-00-0a/130720/105120/100000000", Status("100000.00", "10.00", "0.00"), Bars({1, 1, 1})},
      {"table 1/02-00-00-00-00-0a/130720/105120/100000000", Status("100000.00", "0.00", "0.00"), Bars({0, 1, 1, 1})},
  };
}

// A machine with four interfaces, of which two count: 1 has no address and 4 six zero bytes,
// though their counters move. 2's received counter starts just below 2^32 and wraps in the tick
// of 700 KB. Each tick shows another state; with `tray`, Wine's notification area shows its icon.
std::vector<Tick> EveryStateOfTheIcon(bool tray) {
  auto icon = [tray](TrayPicture picture) { return tray ? std::optional(picture) : std::nullopt; };
  return {
      {"table 1/-/1000/1000/0 2/52-54-00-12-34-56/4294000000/1000/100000000 3/02-1A-2B-3C-4D-5E/5000/0/54000000 "
       "4/00-00-00-00-00-00/777/777/1000000000",
       kStartUpText, kNoGraph, icon(TrayPicture::StartUp)},
      // 102,420 bytes in, 10,240 out.
      {"table 1/-/2000/2000/0 2/52-54-00-12-34-56/4294102420/1000/100000000 3/02-1A-2B-3C-4D-5E/5000/10240/54000000 "
       "4/00-00-00-00-00-00/1554/1554/1000000000",
       Status("154000.00", "100.02", "10.00"), Bars({10}), icon(TrayPicture::Both), {ExpectPicture()}},
      // 20,480 bytes out only.
      {"table 1/-/3000/3000/0 2/52-54-00-12-34-56/4294102420/1000/100000000 3/02-1A-2B-3C-4D-5E/5000/30720/54000000 "
       "4/00-00-00-00-00-00/2331/2331/1000000000",
       Status("154000.00", "0.00", "20.00"), Bars({0, 10}), icon(TrayPicture::SendOnly)},
      // 256,050 bytes in only.
      {"table 1/-/4000/4000/0 2/52-54-00-12-34-56/4294358470/1000/100000000 3/02-1A-2B-3C-4D-5E/5000/30720/54000000 "
       "4/00-00-00-00-00-00/3108/3108/1000000000",
       Status("154000.00", "250.05", "0.00"), Bars({25, 0, 10}), icon(TrayPicture::ReceiveOnly)},
      // 512,100 bytes in, 1,024 out: a full-height bar.
      {"table 1/-/5000/5000/0 2/52-54-00-12-34-56/4294870570/1000/100000000 3/02-1A-2B-3C-4D-5E/5000/31744/54000000 "
       "4/00-00-00-00-00-00/3885/3885/1000000000",
       Status("154000.00", "500.10", "1.00"), Bars({50, 25, 0, 10}), icon(TrayPicture::Both)},
      // 716,940 bytes in, past 2^32: more than the graph's height, drawn one pixel short.
      {"table 1/-/6000/6000/0 2/52-54-00-12-34-56/620214/1000/100000000 3/02-1A-2B-3C-4D-5E/5000/31744/54000000 "
       "4/00-00-00-00-00-00/4662/4662/1000000000",
       Status("154000.00", "700.14", "0.00"), Bars({49, 50, 25, 0, 10}), icon(TrayPicture::ReceiveOnly),
       {ExpectPicture()}},
      // Only the rows that do not count moved.
      {"table 1/-/7000/7000/0 2/52-54-00-12-34-56/620214/1000/100000000 3/02-1A-2B-3C-4D-5E/5000/31744/54000000 "
       "4/00-00-00-00-00-00/5439/5439/1000000000",
       Status("154000.00", "0.00", "0.00"), Bars({0, 49, 50, 25, 0, 10}), icon(TrayPicture::Idle)},
  };
}

// One adapter at a steady `in` and `out` bytes a tick, for `count` ticks.
std::vector<Tick> Steady(int count, int in = 10240, int out = 5120) {
  std::vector<Tick> ticks;
  for (int k = 0; k < count; ++k) {
    ticks.push_back({"table 1/02-00-00-00-00-0a/" + std::to_string(100000 + in * k) + "/" +
                     std::to_string(100000 + out * k) + "/100000000"});
  }
  return ticks;
}

// IP Helper cannot be had: every tick ends at the sample, and nothing but the start-up icon (and
// its removal) goes to the shell.
Row WithoutIpHelper(const char* name, IpHelper ipHelper, const char* variant) {
  return {
      .name = name,
      .ticks =
          {
              {"table 1/02-00-00-00-00-0a/1000000/500000/100000000", kStartUpText, kNoGraph},
              {"table 1/02-00-00-00-00-0a/1256000/510240/100000000", kStartUpText, kNoGraph},
              {"table 1/02-00-00-00-00-0a/1256000/510240/100000000", kStartUpText, kNoGraph},
          },
      .ipHelper = ipHelper,
      .requests = "add:64:1 delete:none:1",
      .judge =
          [variant](Run& run) {
            const StandinLog log = run.Log();
            EXPECT_EQ(log.Count("getiftable step=") + log.Count("getiftable2 step="), 0) << "a table was read";
            // The program reached the broken file on every tick.
            if (*variant) {
              EXPECT_GE(log.Count(std::string("variant=") + variant), 3);
            }
          },
  };
}

// Without the start-up icon (position 64) there is no tray icon at all, even after a
// "TaskbarCreated": the add failed for want of an icon, not by the shell. The label and the
// graph still tick.
Row WithoutStartUpIcon(const char* name, Netshell netshell) {
  return {
      .name = name,
      .ticks =
          {
              {"table 1/02-00-00-00-00-0a/100000/100000/100000000"},
              {"table 1/02-00-00-00-00-0a/110240/105120/100000000", Status("100000.00", "10.00", "5.00"), Bars({1}),
               {}, {PostTaskbarCreated(1)}},
              {"table 1/02-00-00-00-00-0a/130720/105120/100000000", Status("100000.00", "20.00", "0.00"),
               Bars({2, 1})},
          },
      .netshell = netshell,
      .requests = "",
      .judge =
          [](Run& run) {
            // Looked for in the prefix's netshell.dll, and not found there.
            const StandinLog log = run.Log();
            EXPECT_GE(log.Count("index=64 "), 1) << "the start-up icon was not looked for";
            EXPECT_EQ(log.Count("-> none"), log.Count("extracticon ")) << "an icon was found";
          },
  };
}

// The status line from its first text to the longest the program can show and back, each tick's
// line judged whole on the screen (ExpectPicture), at `dpi`: the default GUI font is scaled with
// it, and a line that does not fit the label in that font must be shown in the largest size that
// does. The longest line has every number at its largest: a link of 2^64 - 2 bit/s (2^64 - 1 is
// "unknown"), and 2^64 - 1 bytes both ways in a second, all a 64-bit counter can go on by in one
// comparison: 20 characters each. XP's table, with 32-bit counters and speeds, cannot carry them.
Row WholeStatusLine(const char* name, int dpi) {
  // Wine scales a window's caption with the DPI: the program's is larger than the one this
  // harness, started before the row set the DPI, works out for the same client area.
  const Action takesTheDpi{"the program runs at " + std::to_string(dpi) + " DPI", [dpi](Run& run) {
                             RECT outer{}, client{};
                             GetWindowRect(run.window(), &outer);
                             GetClientRect(run.window(), &client);
                             RECT here = client;
                             AdjustWindowRectEx(&here, WS_CAPTION | WS_SYSMENU, FALSE, 0);
                             const int frame = (outer.bottom - outer.top) - client.bottom;
                             const int frameHere = (here.bottom - here.top) - client.bottom;
                             const int harnessDpi = testing::ScreenDpi();
                             if (dpi == harnessDpi) {
                               EXPECT_EQ(frame, frameHere) << "the caption and frame are not those of " << dpi << " DPI";
                             } else {
                               EXPECT_GT(frame, frameHere) << "the caption and frame are those of " << harnessDpi
                                                           << " DPI, not " << dpi;
                             }
                           }};
  const std::string first = "1/02-00-00-00-00-0a/", second = " 2/02-00-00-00-00-0b/";
  const std::string fastest = "/18446744073709551614", most = "18446744073709551615";
  return {
      .name = name,
      .ticks =
          {
              {"table " + first + "1000/1000/0", kStartUpText, {}, {}, {takesTheDpi, ExpectPicture()}},
              {"table " + first + "1000/1000/0", Status("0.00", "0.00", "0.00"), {}, {}, {ExpectPicture()}},
              {"table " + first + "205800/11240/100000000", Status("100000.00", "200.00", "10.00"), {}, {},
               {ExpectPicture()}},
              // The fastest link appears: it counts from the next reading on.
              {"table " + first + "205800/11240/0" + second + "0/0" + fastest,
               Status("18446744073709552.00", "0.00", "0.00"), {}, {}, {ExpectPicture()}},
              {"table " + first + "205800/11240/0" + second + most + "/" + most + fastest,
               Status("18446744073709552.00", "18014398509481984.00", "18014398509481984.00"), {}, {},
               {ExpectPicture()}},
              // Back to a short line, which at 96 DPI has the default font again.
              {"table " + first + "205800/11240/0", Status("0.00", "0.00", "0.00"), {}, {}, {ExpectPicture()}},
          },
      .xpTwin = false,
      .dpi = dpi,
  };
}

std::vector<Row> MakeRows() {
  std::vector<Row> rows = {
      // ---- the window as a user meets it, in Wine's notification area ----------------------
      {
          .name = "window_as_designed",
          // Offline from the first tick on: nothing changes while the window is looked at.
          .ticks = {{"offline", kStartUpText, kNoGraph}, {"offline", kStartUpText, kNoGraph}},
          .xpTwin = false,  // reads no table
          .shell = Shell::Wines,
          .windowAsDesigned = true,
          .startUpTray = TrayPicture::StartUp,
          .whileFree = {ExpectTextsAnswered()},
      },
      {
          .name = "tray_follows_the_ticks",
          .ticks = EveryStateOfTheIcon(true),
          .shell = Shell::Wines,
          .startUpTray = TrayPicture::StartUp,
          .judge =
              [](Run& run) {
                // The program's own timer, measured from outside: one check per tick. A look that
                // holds a tick for more than half a second restarts the timer, so a slow observer
                // lengthens the intervals; the bounds still tell a one-second timer from a half- or
                // a two-second one.
                std::vector<double> times = run.Log().CheckTimes();
                std::vector<double> intervals;
                for (size_t i = 1; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1]);
                ASSERT_GE(intervals.size(), 5u);
                std::sort(intervals.begin(), intervals.end());
                const double median = intervals[intervals.size() / 2];
                EXPECT_TRUE(median >= 900 && median <= 1400) << "ticks come every " << median << " ms (median)";
              },
      },
      {
          .name = "shell_requests_follow_the_ticks",
          .ticks = EveryStateOfTheIcon(false),
          .requests = "add:64:1 modify:59:1 modify:60:1 modify:61:1 modify:59:1 modify:61:1 modify:62:1 delete:none:1",
          .judge =
              [](Run& run) {
                // Every request is for the main window's icon 1; the add names the callback.
                char window[32];
                std::snprintf(window, sizeof window, "hwnd=%p uid=1 ", static_cast<void*>(run.window()));
                const StandinLog log = run.Log();
                EXPECT_EQ(log.Count(std::string("notify add ") + window + "flags=3 callback=12501 icon=64 size=88 -> 1"), 1);
                EXPECT_EQ(log.Count(std::string("notify modify ") + window + "flags=2 callback=0 "), 6);
                EXPECT_EQ(log.Count(std::string("notify delete ") + window), 1);
              },
      },
      {
          // A shell that restarts loses the icon and says so with "TaskbarCreated" (taken after
          // tick 3): tick 4 finds the icon gone and puts it back, though its picture is the same.
          .name = "shell_restarts",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(4);
            ticks[1].tray = TrayPicture::Both;
            ticks[1].then = {ShellLosesTheIcon(), BroadcastTaskbarCreated(1)};
            ticks[3].label = Status("100000.00", "10.00", "5.00");
            ticks[3].graph = Bars({1, 1, 1});
            ticks[3].tray = TrayPicture::Both;
            return ticks;
          }(),
          .shell = Shell::Wines,
      },
      {
          .name = "clicks_do_nothing",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(5);
            ticks[1].then = {ClickTrayIconAndGraph()};
            // Three ticks later the clicks and whatever they caused were long taken.
            ticks[4].then = {ExpectNothingOpened()};
            ticks[4].label = Status("100000.00", "10.00", "5.00");
            return ticks;
          }(),
          .shell = Shell::Wines,
      },
      {
          .name = "wm_quit_is_ignored",
          .ticks = [] {
            // WM_QUIT is taken after tick 2; tick 3 comes all the same.
            std::vector<Tick> ticks = Steady(3);
            ticks[0].then = {PostQuit()};
            ticks[2].label = Status("100000.00", "10.00", "5.00");
            ticks[2].graph = Bars({1, 1});
            return ticks;
          }(),
      },
      {
          .name = "alt_f4_closes",
          .ticks = Steady(2),
          .shell = Shell::Wines,
          .ending = Ending::AltF4,
      },
      {
          // Wine's own IP Helper, WinINet and shell: nothing of the tests stands in.
          .name = "wines_own_dlls",
          .ipHelper = IpHelper::Wines,
          .shell = Shell::Wines,
          .winInet = WinInet::Wines,
          .whileFree = {ExpectOneTrayIcon()},
      },

      // ---- faults: IP Helper ---------------------------------------------------------------
      WithoutIpHelper("ip_helper_missing", IpHelper::Missing, ""),
      WithoutIpHelper("ip_helper_without_getiftable", IpHelper::WithoutGetIfTable, "no-getiftable"),
      WithoutIpHelper("ip_helper_refusing_to_load", IpHelper::Refusing, "refusing"),
      {
          // Each failed reading changes nothing, and the next good one only starts a new
          // comparison: the bytes of the failed seconds are never shown as one second's.
          .name = "getiftable_errors",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/1000000/500000/100000000", kStartUpText, kNoGraph},
                  {"table 1/02-00-00-00-00-0a/1256000/510240/100000000", Status("100000.00", "250.00", "10.00"),
                   Bars({25})},
                  {"error 122", Status("100000.00", "250.00", "10.00"), Bars({25})},
                  {"error 50", Status("100000.00", "250.00", "10.00"), Bars({25})},
                  {"error 87", Status("100000.00", "250.00", "10.00"), Bars({25})},
                  {"error 8", Status("100000.00", "250.00", "10.00"), Bars({25})},
                  {"table 1/02-00-00-00-00-0a/1307200/511264/100000000", Status("100000.00", "250.00", "10.00"),
                   Bars({25})},
                  {"table 1/02-00-00-00-00-0a/1317440/511264/100000000", Status("100000.00", "10.00", "0.00"),
                   Bars({1, 25})},
              },
          .requests = "add:64:1 modify:59:1 modify:61:1 delete:none:1",
      },
      {
          // A reading that fails every second time: no second is ever shown, rather than two
          // seconds' bytes as one.
          .name = "getiftable_errors_every_second_call",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/1000000/1000000/100000000", kStartUpText, kNoGraph},
                  {"error 50", kStartUpText, kNoGraph},
                  {"table 1/02-00-00-00-00-0a/1204800/1204800/100000000", kStartUpText, kNoGraph},
                  {"error 50", kStartUpText, kNoGraph},
                  {"table 1/02-00-00-00-00-0a/1409600/1409600/100000000", kStartUpText, kNoGraph},
              },
          .requests = "add:64:1 delete:none:1",
      },
      {
          // A steady adapter with nothing holding the program: every tick at its own pace, each
          // label as the stand-in noted it at the next tick's check.
          .name = "steady_at_its_own_pace",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(6);
            for (size_t k = 1; k < ticks.size(); ++k) ticks[k].label = Status("100000.00", "10.00", "5.00");
            ticks.back().graph = Bars({1, 1, 1, 1, 1});
            return ticks;
          }(),
          .freeRunning = true,
          .requests = "add:64:1 modify:59:1 delete:none:1",
      },
      {
          // Traffic that flows by the clock, 100 KB/s in and 10 KB/s out, at the program's own
          // pace: each second shows about what flowed between its two readings, which its timer
          // keeps a second apart to a few milliseconds (a busy machine to a few tens).
          .name = "time_driven_traffic_at_its_own_pace",
          .ticks = [] {
            std::vector<Tick> ticks(7, Tick{"table 1/02-00-00-00-00-0a/100000+102400/100000+10240/100000000"});
            for (size_t k = 1; k < ticks.size(); ++k) ticks[k].rates = Near("100000.00", 100.0, 10.0, 0.05);
            return ticks;
          }(),
          .freeRunning = true,
          .judge =
              [](Run& run) {
                // Each reading came 0.5 to 1.5 s after the one before, so that every tick compared
                // its two (else it would have shown nothing new).
                const std::vector<double> times = run.Log().TableTimes();
                ASSERT_EQ(times.size(), 7u);
                for (size_t k = 1; k < times.size(); ++k) {
                  EXPECT_TRUE(times[k] - times[k - 1] > 500 && times[k] - times[k - 1] < 1500)
                      << "readings " << k << " and " << k + 1 << " came " << times[k] - times[k - 1] << " ms apart";
                }
              },
      },
      {
          // A reading that takes 1.5 s comes back too late to be compared: it only starts a new
          // comparison, and the next reading comes a full second after it, not at once. No bar
          // above the true rate, no dip.
          .name = "getiftable_takes_one_and_a_half_seconds",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(4, 102400, 10240);
            ticks[1].label = ticks[2].label = ticks[3].label = Status("100000.00", "100.00", "10.00");
            ticks[2].step = "delay 1500 " + ticks[2].step;
            ticks[1].graph = ticks[2].graph = Bars({10});
            ticks[3].graph = Bars({10, 10});
            return ticks;
          }(),
      },
      {
          // 513 rows fill the program's first buffer exactly, and all of them count.
          .name = "513_rows",
          .ticks = {{"rows 513 1/02-00-00-00-00-0a/1000/1000/1000000"},
                    {"rows 513 1/02-00-00-00-00-0a/2000/1000/1000000", Status("513000.00", "500.98", "0.00"),
                     Bars({50})}},
          .requests = "add:64:1 modify:61:1 delete:none:1",
      },
      {
          // 2,000 rows do not fit the first buffer, which grows to what GetIfTable asks for: all
          // of them count (2,000,000 bytes a second, drawn one pixel short of full height).
          .name = "2000_rows",
          .ticks = {{"rows 2000 1/02-00-00-00-00-0a/1000/1000/1000000"},
                    {"rows 2000 1/02-00-00-00-00-0a/2000/1000/1000000", Status("2000000.00", "1953.13", "0.00"),
                     Bars({49})}},
          .requests = "add:64:1 modify:61:1 delete:none:1",
      },
      {
          // 10,000 rows need more than the 8 MiB the buffer may grow to: every reading fails.
          .name = "10000_rows_are_beyond_the_buffer",
          .ticks = {{"rows 10000 1/02-00-00-00-00-0a/1000/1000/1000000", kStartUpText, kNoGraph},
                    {"rows 10000 1/02-00-00-00-00-0a/2000/1000/1000000", kStartUpText, kNoGraph}},
          .requests = "add:64:1 delete:none:1",
          .judge = [](Run& run) { EXPECT_EQ(run.Log().Count("rows=10000"), 0) << "a table of 10,000 rows was read"; },
      },
      {
          // Three rows of 2 Gbit/s: 6,000,000 kbit/s, not a figure wrapped at 32 bits.
          .name = "link_speed_over_32_bits",
          .ticks = {{"table 1/02-00-00-00-00-0a/1000/1000/2000000000 2/02-00-00-00-00-0b/1000/1000/2000000000 "
                     "3/02-00-00-00-00-0c/1000/1000/2000000000"},
                    {"table 1/02-00-00-00-00-0a/2024/1000/2000000000 2/02-00-00-00-00-0b/1000/1000/2000000000 "
                     "3/02-00-00-00-00-0c/1000/1000/2000000000",
                     Status("6000000.00", "1.00", "0.00"), Bars({0})}},
      },

      // ---- faults: the connection and the set of interfaces ---------------------------------
      {
          // Offline ticks sample nothing; the first reading after them only starts a new
          // comparison, so the pause's traffic is never shown as one second's.
          .name = "offline_then_online",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/100000/100000/100000000"},
                  {"table 1/02-00-00-00-00-0a/110240/105120/100000000", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"offline", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"offline", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"offline", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"table 1/02-00-00-00-00-0a/417440/207520/100000000", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"table 1/02-00-00-00-00-0a/427680/212640/100000000", Status("100000.00", "10.00", "5.00"),
                   Bars({1, 1})},
              },
          .requests = "add:64:1 modify:59:1 delete:none:1",
          .judge =
              [](Run& run) {
                const StandinLog log = run.Log();
                bool offline = false;
                int readWhileOffline = 0;
                for (const std::string& line : log.lines()) {
                  if (line.find(" online ") != std::string::npos) offline = line.find(" online 0 ") != std::string::npos;
                  readWhileOffline += offline && line.find(" getiftable ") != std::string::npos;
                }
                EXPECT_EQ(readWhileOffline, 0) << "a table was read while offline";
                EXPECT_EQ(log.Count("online 0 step=3") + log.Count("online 0 step=4") + log.Count("online 0 step=5"), 3);
              },
      },
      {
          // A resume from sleep: the next reading only starts a new comparison (posted after tick
          // 3, the resume is taken after tick 4, so tick 5 draws no bar).
          .name = "resume_starts_a_new_comparison",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(6, 102400, 10240);
            ticks[2].then = {PostToWindow("WM_POWERBROADCAST (PBT_APMRESUMEAUTOMATIC)", WM_POWERBROADCAST,
                                          PBT_APMRESUMEAUTOMATIC, 0)};
            ticks[1].graph = Bars({10});
            ticks[2].graph = Bars({10, 10});
            ticks[3].graph = ticks[4].graph = Bars({10, 10, 10});
            ticks[5].graph = Bars({10, 10, 10, 10});
            for (size_t k = 1; k < ticks.size(); ++k) ticks[k].label = Status("100000.00", "100.00", "10.00");
            return ticks;
          }(),
      },
      {
          // Each interface is compared with itself: one that appears, goes, comes back, or is
          // deleted (Wine keeps its row with the counters at zero) costs nothing but its own bytes
          // of that second, and the other still shows. The link speed is that of the rows listed.
          .name = "adapter_comes_and_goes",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/1000000/1000000/100000000"},
                  {"table 1/02-00-00-00-00-0a/1010240/1010240/100000000", Status("100000.00", "10.00", "10.00"),
                   Bars({1})},
                  // B appears
                  {"table 1/02-00-00-00-00-0a/1020480/1020480/100000000 2/02-00-00-00-00-0b/1500000000/900000000/1000000000",
                   Status("1100000.00", "10.00", "10.00"), Bars({1, 1})},
                  {"table 1/02-00-00-00-00-0a/1030720/1030720/100000000 2/02-00-00-00-00-0b/1500020480/900020480/1000000000",
                   Status("1100000.00", "30.00", "30.00"), Bars({3, 1, 1})},
                  // B goes
                  {"table 1/02-00-00-00-00-0a/1040960/1040960/100000000", Status("100000.00", "10.00", "10.00"),
                   Bars({1, 3, 1, 1})},
                  {"table 1/02-00-00-00-00-0a/1051200/1051200/100000000", Status("100000.00", "10.00", "10.00"),
                   Bars({1, 1, 3, 1, 1})},
                  // B is back
                  {"table 1/02-00-00-00-00-0a/1061440/1061440/100000000 2/02-00-00-00-00-0b/1500100000/900100000/1000000000",
                   Status("1100000.00", "10.00", "10.00"), Bars({1, 1, 1, 3, 1, 1})},
                  // the same two, in the other order
                  {"table 2/02-00-00-00-00-0b/1500110240/900110240/1000000000 1/02-00-00-00-00-0a/1071680/1071680/100000000",
                   Status("1100000.00", "20.00", "20.00"), Bars({2, 1, 1, 1, 3, 1, 1})},
                  // B deleted: its counters drop to zero
                  {"table 1/02-00-00-00-00-0a/1081920/1081920/100000000 2/02-00-00-00-00-0b/0/0/1000000000",
                   Status("1100000.00", "10.00", "10.00"), Bars({1, 2, 1, 1, 1, 3, 1, 1})},
                  {"table 1/02-00-00-00-00-0a/1092160/1092160/100000000 2/02-00-00-00-00-0b/0/0/1000000000",
                   Status("1100000.00", "10.00", "10.00"), Bars({1, 1, 2, 1, 1, 1, 3, 1, 1})},
              },
          .requests = "add:64:1 modify:59:1 delete:none:1",
      },
      {
          // An adapter that is listed on every second reading only, beside one at a steady
          // 100 KB/s: every tick shows the steady one's rate.
          .name = "adapter_flapping_beside_a_steady_one",
          .ticks = [] {
            std::vector<Tick> ticks;
            for (int k = 0; k < 7; ++k) {
              std::string step = "table 1/02-00-00-00-00-0a/" + std::to_string(1000000 + 102400 * k) + "/" +
                                 std::to_string(1000000 + 10240 * k) + "/100000000";
              if (k % 2 == 0) step += " 2/02-00-00-00-00-0b/" + std::to_string(5000000 + 307200 * k) + "/5000000/100000000";
              ticks.push_back({step});
              if (k > 0) {
                ticks.back().label = Status(k % 2 == 0 ? "200000.00" : "100000.00", "100.00", "10.00");
              }
            }
            ticks.back().graph = Bars({10, 10, 10, 10, 10, 10});
            return ticks;
          }(),
      },
      {
          // The receive counter of one of two adapters, at 3,000,409,600, drops to zero (a reset):
          // as a 32-bit difference that is a gain of 1.29 GB, far more than its 100 Mbit/s can
          // carry in a second, so it adds nothing to that second; the other still shows, and the
          // reset one counts again from the next.
          .name = "counter_reset_from_above_2_31",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/1000000/1000000/100000000 2/02-00-00-00-00-0b/3000409600/1000/100000000"},
                  {"table 1/02-00-00-00-00-0a/1102400/1010240/100000000 2/02-00-00-00-00-0b/3000419840/1000/100000000",
                   Status("200000.00", "110.00", "10.00"), Bars({11})},
                  {"table 1/02-00-00-00-00-0a/1204800/1020480/100000000 2/02-00-00-00-00-0b/0/0/100000000",
                   Status("200000.00", "100.00", "10.00"), Bars({10, 11})},
                  {"table 1/02-00-00-00-00-0a/1307200/1030720/100000000 2/02-00-00-00-00-0b/10240/0/100000000",
                   Status("200000.00", "110.00", "10.00"), Bars({11, 10, 11})},
              },
          .requests = "add:64:1 modify:59:1 delete:none:1",
      },
      {
          // An adapter that goes down and comes back up beside a steady one: each second in which
          // its status changed, it adds nothing (its counters may have been reset meanwhile); a
          // second in which it stayed down counts what its counters say, as any other.
          .name = "adapter_goes_down_and_up",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/1000000/1000000/100000000 2/02-00-00-00-00-0b/2000000/2000000/100000000"},
                  {"table 1/02-00-00-00-00-0a/1010240/1005120/100000000 2/02-00-00-00-00-0b/2020480/2000000/100000000",
                   Status("200000.00", "30.00", "5.00"), Bars({3})},
                  // B goes down
                  {"table 1/02-00-00-00-00-0a/1020480/1010240/100000000 2/02-00-00-00-00-0b/2040960/2000000/100000000/down",
                   Status("200000.00", "10.00", "5.00"), Bars({1, 3})},
                  {"table 1/02-00-00-00-00-0a/1030720/1015360/100000000 2/02-00-00-00-00-0b/2061440/2000000/100000000/down",
                   Status("200000.00", "30.00", "5.00"), Bars({3, 1, 3})},
                  // B is up again
                  {"table 1/02-00-00-00-00-0a/1040960/1020480/100000000 2/02-00-00-00-00-0b/2081920/2000000/100000000",
                   Status("200000.00", "10.00", "5.00"), Bars({1, 3, 1, 3})},
                  {"table 1/02-00-00-00-00-0a/1051200/1025600/100000000 2/02-00-00-00-00-0b/2102400/2000000/100000000",
                   Status("200000.00", "30.00", "5.00"), Bars({3, 1, 3, 1, 3})},
              },
          .requests = "add:64:1 modify:59:1 delete:none:1",
      },
      {
          // Look-alikes of the DLLs the program uses (tests/planting), beside the exe and in its
          // current directory, with the loader preferring them to Wine's own: none of their code
          // runs (it would leave a mark) and none of their magenta icons shows. The system
          // directory's WinINet and IP Helper answer (else no tick would reach the gate), and its
          // netshell.dll gives the icons.
          .name = "dlls_planted_beside_the_exe",
          .ticks = {{"table 1/00-11-22-33-44-55/0/0/0", kStartUpText, kNoGraph, TrayPicture::StartUp},
                    {"table 1/00-11-22-33-44-55/0/0/0", Status("0.00", "0.00", "0.00"), Bars({0}), TrayPicture::Idle}},
          .shell = Shell::Wines,
          .planted = {{"tests/planting/planted.dll", "wininet.dll"},
                      {"tests/planting/planted.dll", "iphlpapi.dll"},
                      {"tests/planting/planted.dll", "netshell.dll"}},
          .judge =
              [](Run& run) {
                for (const wchar_t* where : {L"\\program\\", L"\\current\\"}) {
                  for (const wchar_t* name : {L"wininet.dll", L"iphlpapi.dll", L"netshell.dll"}) {
                    const std::wstring mark = run.directory() + where + name + L".ran";
                    EXPECT_EQ(GetFileAttributesW(mark.c_str()), INVALID_FILE_ATTRIBUTES)
                        << "planted code ran: " << Utf8FromWide(mark);
                  }
                }
                // The marks are real: the same file, loaded as code, leaves one.
                const std::wstring control = run.directory() + L"\\control.dll";
                ASSERT_NE(CopyFileW(BuildPath("tests/planting/planted.dll").c_str(), control.c_str(), FALSE), 0);
                const Ended ran = RunToEnd(L"rundll32.exe \"" + control + L"\",PlantedEntry", {}, kProgramTimeoutMs);
                EXPECT_TRUE(ran.ended);
                EXPECT_NE(GetFileAttributesW((control + L".ran").c_str()), INVALID_FILE_ATTRIBUTES)
                    << "planted.dll left no mark when loaded as code: the check above would prove nothing";
              },
      },

      // ---- faults: netshell.dll and the shell ----------------------------------------------
      WithoutStartUpIcon("netshell_missing", Netshell::Missing),
      WithoutStartUpIcon("netshell_up_to_60", Netshell::UpTo60),
      {
          // A "TaskbarCreated" while the shell still holds the icon (taken after tick 3): the next
          // tick finds out with a change to the picture it wants, and the icon stays one.
          .name = "one_spurious_taskbar_created",
          .ticks = BothReceivingIdle({PostTaskbarCreated(1)}),
          .requests = "add:64:1 modify:59:1 modify:61:1 modify:61:1 modify:62:1 delete:none:1",
      },
      {
          // A thousand of them cost one such change.
          .name = "thousand_taskbar_created",
          .ticks = BothReceivingIdle({PostTaskbarCreated(1000)}, false),
          .requests = "add:64:1 modify:59:1 modify:61:1 modify:61:1 modify:62:1 delete:none:1",
      },
      {
          // Sent to every window of the session, however long that takes (the program is held
          // meanwhile, so the tick after them shows the rate over a longer gap, or nothing): one
          // change finds out.
          .name = "taskbar_created_broadcast",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(5);
            ticks[1].then = {BroadcastTaskbarCreated(1000)};
            for (size_t k : {1, 3, 4}) ticks[k].label = Status("100000.00", "10.00", "5.00");
            return ticks;
          }(),
          .requests = "add:64:1 modify:59:1 modify:59:1 delete:none:1",
      },
      {
          // The shell refuses the first add (not ready at log-on): the first tick finds out, with
          // a change that is refused and an add that is accepted; then the icon follows the ticks.
          .name = "refused_add_at_start",
          .ticks = BothReceivingIdle({}),
          .environment = {{"NETGLANCE_STANDIN_REFUSE_ADDS", "1"}},
          .requests = "add:64:0 modify:64:0 add:64:1 modify:59:1 modify:61:1 modify:62:1 delete:none:1",
      },
      {
          // The shell carries out the first add but answers FALSE (it gave up waiting for a busy
          // shell that then acted): the first tick's change is accepted, and the icon follows the
          // ticks; one remove at the end.
          .name = "refused_but_held_first_add",
          .ticks = BothReceivingIdle({}),
          .environment = {{"NETGLANCE_STANDIN_LATE_REQUESTS", "1"}},
          .requests = "add:64:0 modify:64:1 modify:59:1 modify:61:1 modify:62:1 delete:none:1",
      },
      {
          // A busy shell refuses the changes of ticks 3 and 4 (and the adds that follow them, as
          // duplicates), and a "TaskbarCreated" comes meanwhile: once the shell takes changes
          // again the icon follows the ticks, and there is one remove at the end.
          .name = "busy_shell_and_taskbar_created",
          .ticks = BothReceivingIdle({PostTaskbarCreated(1)}),
          .environment = {{"NETGLANCE_STANDIN_BUSY_CHANGES", "2-3"}},
          .requests = "add:64:1 modify:59:1 modify:61:0 add:61:0 modify:61:0 add:61:0 modify:62:1 delete:none:1",
      },
      {
          // A shell that takes 2 s to answer: a request goes out only when the picture changes,
          // so the ticks keep their second while it does not, and closing waits for one request.
          .name = "slow_shell_keeps_the_ticks",
          .ticks = Steady(7),
          .environment = {{"NETGLANCE_STANDIN_DELAY_MS", "2000"}},
          .requests = "add:64:1 modify:59:1 delete:none:1",
          .judge =
              [](Run& run) {
                // Checks 3 to 8: five ticks that send nothing to the shell. A request on each would
                // make them three seconds apart; a slow observer adds far less than half a second.
                const std::vector<double> times = run.Log().CheckTimes();
                ASSERT_GE(times.size(), 8u);
                EXPECT_LT(times[7] - times[2], 5 * 1500) << "the ticks were held up";
                EXPECT_LT(run.closingMs(), 3000u) << "closing waited for more than the one remove";
              },
      },
      {
          // A shell that takes 10 s to answer: closing the window waits for its one remove.
          .name = "ten_second_shell_closes_in_time",
          .ticks = {{"offline"}, {"offline"}},
          .xpTwin = false,  // reads no table
          .environment = {{"NETGLANCE_STANDIN_DELAY_MS", "10000"}},
          .requests = "add:64:1 delete:none:1",
          .judge = [](Run& run) { EXPECT_LT(run.closingMs(), 12000u) << "closing took longer than the shell's 10 s and one more"; },
      },

      // ---- the whole status line at each DPI ------------------------------------------------
      WholeStatusLine("status_line_at_96_dpi", 96),
      WholeStatusLine("status_line_at_120_dpi", 120),
      WholeStatusLine("status_line_at_144_dpi", 144),

      // ---- rows of their own kind (bodies.h) ----------------------------------------------
      // Wine's IP Helper is Vista's: the XP stand-in has nothing to answer like.
      {.name = "standins_answer_like_wine", .xpTwin = false, .body = StandinsAnswerLikeWine},
      {.name = "two_copies", .shell = Shell::Wines, .body = TwoCopies},
      {.name = "soak", .slow = true, .body = Soak},
  };
  return rows;
}

// Every row over Vista's scripted IP Helper, and then the same row over XP's (GetIfTable only),
// as <name>_xp, with the same expectations.
std::vector<Row> WithXpTwins(const std::vector<Row>& rows) {
  static std::deque<std::string> names;  // the twins' names, for as long as the table lives
  std::vector<Row> all;
  for (const Row& row : rows) {
    all.push_back(row);
    if (row.ipHelper != IpHelper::Scripted || !row.xpTwin) continue;
    Row twin = row;
    twin.name = names.emplace_back(std::string(row.name) + "_xp").c_str();
    twin.ipHelper = IpHelper::ScriptedXp;
    all.push_back(std::move(twin));
  }
  return all;
}

}  // namespace

const std::vector<Row>& ProgramRows() {
  static const std::vector<Row> rows = WithXpTwins(MakeRows());
  return rows;
}

}  // namespace netglance::harness
