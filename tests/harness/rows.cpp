// The process-level table: every row is a real run of netglance.exe under Wine against the
// stand-ins of tests/standins, or Wine's own DLLs, with what each tick must show written beside
// the script step that causes it. Labels are the Windows-1251 bytes the program writes (Status()
// spells the status line out from its three numbers); graphs list their newest bars first (about
// 10 KB received makes a pixel); shell requests are "<request>:<icon position>:<answer>", the
// icons being netshell.dll's: 64 start-up, 59 both, 60 sending only, 61 receiving only, 62 idle.
#include <gtest/gtest.h>

#include <algorithm>

#include "actions.h"
#include "bodies.h"
#include "row.h"
#include "run.h"

namespace netglance::harness {
namespace {

std::string Repeated(int count, const std::string& words) {
  std::string out;
  for (int i = 0; i < count; ++i) out += (i ? " " : "") + words;
  return out;
}

// Ticks that show each activity icon in turn, both (59), received only (61), idle (62), over one
// adapter of 100 Mbit/s.
std::vector<Tick> BothReceivingIdle(std::vector<Action> afterTwo) {
  return {
      {"table 1/02-00-00-00-00-0a/100000/100000/100000000", kStartUpText, kNoGraph},
      {"table 1/02-00-00-00-00-0a/110240/105120/100000000", Status("100000.00", "10.00", "5.00"), Bars({1}), {},
       afterTwo},
      {"table 1/02-00-00-00-00-0a/120480/105120/100000000", Status("100000.00", "10.00", "0.00"), Bars({1, 1})},
      {"table 1/02-00-00-00-00-0a/120480/105120/100000000", Status("100000.00", "0.00", "0.00"), Bars({0, 1, 1})},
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

// One adapter at a steady 10 KB/s in and 5 KB/s out, for `count` ticks.
std::vector<Tick> Steady(int count) {
  std::vector<Tick> ticks;
  for (int k = 0; k < count; ++k) {
    ticks.push_back({"table 1/02-00-00-00-00-0a/" + std::to_string(100000 + 10240 * k) + "/" +
                     std::to_string(100000 + 5120 * k) + "/100000000"});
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
            EXPECT_EQ(log.Count("getiftable step="), 0) << "a table was read";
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
            EXPECT_GE(log.Count("extracticon file=netshell.dll index=64 "), 1);
            EXPECT_EQ(log.Count("-> none"), log.Count("extracticon ")) << "an icon was found";
          },
  };
}

std::vector<Row> MakeRows() {
  std::vector<Row> rows = {
      // ---- the window as a user meets it, in Wine's notification area ----------------------
      {
          .name = "window_as_designed",
          // Offline from the first tick on: nothing changes while the window is looked at.
          .ticks = {{"offline", kStartUpText, kNoGraph}, {"offline", kStartUpText, kNoGraph}},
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
                // The program's own timer, measured from outside: one check per tick.
                std::vector<double> times = run.Log().CheckTimes();
                std::vector<double> intervals;
                for (size_t i = 1; i < times.size(); ++i) intervals.push_back(times[i] - times[i - 1]);
                ASSERT_GE(intervals.size(), 5u);
                std::sort(intervals.begin(), intervals.end());
                const double median = intervals[intervals.size() / 2];
                EXPECT_TRUE(median >= 900 && median <= 1100) << "ticks come every " << median << " ms (median)";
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
          .name = "shell_restarts",
          .ticks = {{"table 1/02-00-00-00-00-0a/100000/100000/100000000"},
                    {"table 1/02-00-00-00-00-0a/110240/105120/100000000", std::nullopt, std::nullopt,
                     TrayPicture::Both, {ShellLosesTheIcon(), BroadcastTaskbarCreated(1)}},
                    // The broadcast is taken after this tick: the icon comes back, and then
                    {"table 1/02-00-00-00-00-0a/120480/105120/100000000"},
                    // follows the ticks again.
                    {"table 1/02-00-00-00-00-0a/120480/105120/100000000", Status("100000.00", "0.00", "0.00"),
                     Bars({0, 1, 1}), TrayPicture::Idle}},
          .shell = Shell::Wines,
      },
      {
          .name = "clicks_do_nothing",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(5);
            ticks[1].then = {ClickTrayIconAndGraph()};
            // Two ticks later the clicks and whatever they caused were long taken.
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
          // Each failed sample changes nothing; the next good one is compared with the last good one.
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
                  {"table 1/02-00-00-00-00-0a/1307200/511264/100000000", Status("100000.00", "50.00", "1.00"),
                   Bars({5, 25})},
              },
          .requests = "add:64:1 modify:59:1 modify:59:1 delete:none:1",
      },
      {
          // 513 rows fill the program's buffer exactly, and all of them count.
          .name = "513_rows",
          .ticks = {{"rows 513 1/02-00-00-00-00-0a/1000/1000/1000000"},
                    {"rows 513 1/02-00-00-00-00-0a/2000/1000/1000000", Status("513000.00", "500.98", "0.00"),
                     Bars({50})}},
          .requests = "add:64:1 modify:61:1 delete:none:1",
      },
      {
          // 514 rows do not fit: GetIfTable answers 122, a failed sample that changes nothing.
          .name = "514_rows",
          .ticks = {{"table 1/02-00-00-00-00-0a/1000/1000/1000000"},
                    {"table 1/02-00-00-00-00-0a/11240/1000/1000000", Status("1000.00", "10.00", "0.00"), Bars({1})},
                    {"rows 514 1/02-00-00-00-00-0a/0/0/1000000", Status("1000.00", "10.00", "0.00"), Bars({1})},
                    {"table 1/02-00-00-00-00-0a/21480/2024/1000000", Status("1000.00", "10.00", "1.00"),
                     Bars({1, 1})}},
          .judge = [](Run& run) { EXPECT_EQ(run.Log().Count("rows=0 status=122 size=441184"), 1); },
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
          // Offline ticks sample nothing; the first online tick shows the pause's traffic as one.
          .name = "offline_then_online",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/100000/100000/100000000"},
                  {"table 1/02-00-00-00-00-0a/110240/105120/100000000", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"offline", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"offline", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"offline", Status("100000.00", "10.00", "5.00"), Bars({1})},
                  {"table 1/02-00-00-00-00-0a/417440/207520/100000000", Status("100000.00", "300.00", "100.00"),
                   Bars({30, 1})},
              },
          .requests = "add:64:1 modify:59:1 modify:59:1 delete:none:1",
          .judge =
              [](Run& run) {
                // No table is read while offline (the ending's offline check is the seventh).
                const StandinLog log = run.Log();
                bool offline = false;
                int readWhileOffline = 0;
                for (const std::string& line : log.lines()) {
                  if (line.find(" online ") != std::string::npos) offline = line.find(" online 0 ") != std::string::npos;
                  readWhileOffline += offline && line.find(" getiftable ") != std::string::npos;
                }
                EXPECT_EQ(readWhileOffline, 0);
                EXPECT_EQ(log.Count("online 0 step=3") + log.Count("online 0 step=4") + log.Count("online 0 step=5"), 3);
              },
      },
      {
          // An adapter appears, goes, comes back, and is deleted: a tick over a changed set of
          // rows shows nothing, the next over the same set (in any order) the true rate. Deleted,
          // it stays in the table with its counters at zero, as Wine keeps it: the drop is no rate,
          // and after it the stale row is just one of the set.
          .name = "adapter_comes_and_goes",
          .ticks =
              {
                  {"table 1/02-00-00-00-00-0a/1000000/1000000/100000000"},
                  {"table 1/02-00-00-00-00-0a/1010240/1010240/100000000", Status("100000.00", "10.00", "10.00"),
                   Bars({1})},
                  // B appears
                  {"table 1/02-00-00-00-00-0a/1020480/1020480/100000000 2/02-00-00-00-00-0b/1500000000/900000000/1000000000",
                   Status("100000.00", "10.00", "10.00"), Bars({1})},
                  {"table 1/02-00-00-00-00-0a/1030720/1030720/100000000 2/02-00-00-00-00-0b/1500020480/900020480/1000000000",
                   Status("1100000.00", "30.00", "30.00"), Bars({3, 1})},
                  // B goes
                  {"table 1/02-00-00-00-00-0a/1040960/1040960/100000000", Status("1100000.00", "30.00", "30.00"),
                   Bars({3, 1})},
                  {"table 1/02-00-00-00-00-0a/1051200/1051200/100000000", Status("100000.00", "10.00", "10.00"),
                   Bars({1, 3, 1})},
                  // B is back
                  {"table 1/02-00-00-00-00-0a/1061440/1061440/100000000 2/02-00-00-00-00-0b/1500100000/900100000/1000000000",
                   Status("100000.00", "10.00", "10.00"), Bars({1, 3, 1})},
                  // the same two, in the other order
                  {"table 2/02-00-00-00-00-0b/1500110240/900110240/1000000000 1/02-00-00-00-00-0a/1071680/1071680/100000000",
                   Status("1100000.00", "20.00", "20.00"), Bars({2, 1, 3, 1})},
                  // B deleted: its counters drop to zero
                  {"table 1/02-00-00-00-00-0a/1081920/1081920/100000000 2/02-00-00-00-00-0b/0/0/1000000000",
                   Status("1100000.00", "20.00", "20.00"), Bars({2, 1, 3, 1})},
                  {"table 1/02-00-00-00-00-0a/1092160/1092160/100000000 2/02-00-00-00-00-0b/0/0/1000000000",
                   Status("1100000.00", "10.00", "10.00"), Bars({1, 2, 1, 3, 1})},
              },
          .requests = "add:64:1 modify:59:1 modify:59:1 modify:59:1 modify:59:1 modify:59:1 delete:none:1",
      },
      {
          // IP Helper comes from the system directory by its full path: one beside the exe or in
          // its current directory is never loaded, even where the loader would prefer it.
          .name = "ip_helper_planted_beside_the_exe",
          .ticks = {{"table 1/02-00-00-00-00-0a/100000/100000/100000000"},
                    {"table 1/02-00-00-00-00-0a/110240/105120/100000000", Status("100000.00", "10.00", "5.00"),
                     Bars({1})}},
          .planted = {{"tests/standins/iphlpapi_refusing.dll", "IPHLPAPI.DLL"}},
          .judge = [](Run& run) { EXPECT_EQ(run.Log().Count("variant=refusing"), 0) << "the planted IPHLPAPI.DLL loaded"; },
      },

      // ---- faults: netshell.dll and the shell ----------------------------------------------
      WithoutStartUpIcon("netshell_missing", Netshell::Missing),
      WithoutStartUpIcon("netshell_up_to_60", Netshell::UpTo60),
      {
          // A "TaskbarCreated" while the shell still holds the icon: the add is refused as a
          // duplicate, the change keeps the icon, and it goes on following the ticks.
          .name = "one_spurious_taskbar_created",
          .ticks = BothReceivingIdle({PostTaskbarCreated(1)}),
          .requests = "add:64:1 modify:59:1 modify:61:1 add:61:0 modify:61:1 modify:62:1 delete:none:1",
      },
      {
          .name = "thousand_taskbar_created",
          .ticks = BothReceivingIdle({PostTaskbarCreated(1000)}),
          .requests = "add:64:1 modify:59:1 modify:61:1 " + Repeated(1000, "add:61:0 modify:61:1") +
                      " modify:62:1 delete:none:1",
      },
      {
          // Sent to every window of the session, however long that takes: each one is answered,
          // and the icon stays one.
          .name = "taskbar_created_broadcast",
          .ticks = [] {
            std::vector<Tick> ticks = Steady(5);
            ticks[1].then = {BroadcastTaskbarCreated(1000)};
            for (size_t k = 1; k < ticks.size(); ++k) ticks[k].label = Status("100000.00", "10.00", "5.00");
            return ticks;
          }(),
          .judge =
              [](Run& run) {
                const std::vector<std::string> requests = run.Log().Requests();
                int refused = 0, answered = 0;
                for (size_t i = 0; i + 1 < requests.size(); ++i) {
                  if (requests[i] != "add:59:0") continue;
                  ++refused;
                  answered += requests[i + 1] == "modify:59:1";
                }
                EXPECT_EQ(refused, 1000) << "refused re-adds";
                EXPECT_EQ(answered, 1000) << "re-adds followed by an accepted change";
                EXPECT_EQ(std::count(requests.begin(), requests.end(), "add:64:1"), 1) << "accepted adds";
                EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                        [](const std::string& r) { return r.rfind("add:", 0) == 0 && r.back() == '1'; }),
                          1);
              },
      },
      {
          // The shell refuses the first add (not ready at log-on); its "TaskbarCreated" brings the
          // icon, which then follows the ticks.
          .name = "refused_add_then_taskbar_created",
          .ticks = BothReceivingIdle({PostTaskbarCreated(1)}),
          .environment = {{"NETGLANCE_STANDIN_REFUSE_ADDS", "1"}},
          .requests = "add:64:0 add:64:1 modify:62:1 delete:none:1",
      },

      // ---- rows of their own kind (bodies.h) ----------------------------------------------
      {.name = "standins_answer_like_wine", .body = StandinsAnswerLikeWine},
      {.name = "two_copies", .shell = Shell::Wines, .body = TwoCopies},
      {.name = "soak", .slow = true, .body = Soak},
  };
  return rows;
}

}  // namespace

const std::vector<Row>& ProgramRows() {
  static const std::vector<Row> rows = MakeRows();
  return rows;
}

}  // namespace netglance::harness
