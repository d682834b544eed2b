// The soak: many ticks over an interface table that keeps changing, as a machine's does: a wired
// adapter whose counters start just below 2^32 and wrap (its sent counter every few hundred
// ticks), a wireless one, a VPN adapter that comes and goes, a tethered phone that appears,
// leaves a stale row with zero counters (as Wine keeps a deleted adapter) and goes, a loopback
// and a zero-address row that never count; now and then GetIfTable fails (122, 50, 87, 8), the
// connection drops for a stretch, and the rows come in another order.
//
// The ticks are posted as fast as the program takes them: each one while the program is held at
// the check before it, so that exactly one waits in its queue and the program's own timer never
// gets a turn. What such ticks show depends on how far apart they come, so none of them is
// judged: the soak judges the memory the process holds, and then a few ticks at the program's
// own pace, whose rates and bars are written out below. A few ticks at its own pace come first
// too, so that everything it makes once is made before the memory is first read.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "bodies.h"
#include "files.h"
#include "run.h"
#include "text.h"

namespace netglance::harness {
namespace {

// After the first 1,000 ticks the program may hold no more memory than this at the end.
constexpr size_t kFirstTicks = 1000;
constexpr size_t kGrowthLimitKb = 64;

class SoakScript {
 public:
  std::vector<Tick> Steps(size_t count) {
    std::vector<Tick> steps;
    steps.reserve(count);
    for (size_t i = 1; i <= count; ++i) steps.push_back({Step(i)});
    return steps;
  }

 private:
  static constexpr uint64_t kTwo32 = 4294967296ull;

  // A 32-bit linear congruential generator: the same script on every run.
  uint32_t Random(uint32_t n) {
    state_ = state_ * 69069u + 1u;
    return (state_ >> 16) % n;
  }
  static uint32_t Add(uint32_t value, uint32_t amount) { return static_cast<uint32_t>((uint64_t{value} + amount) % kTwo32); }
  // Bytes of one tick on a row: a multiple of 256 (plus `odd`), or nothing when it is quiet.
  uint32_t Traffic(bool quiet, uint32_t scale, uint32_t odd) { return quiet ? 0 : 256 * Random(scale) + odd; }

  static std::string Row(int index, const char* address, uint32_t in, uint32_t out, uint32_t speed) {
    char row[96];
    std::snprintf(row, sizeof row, "%d/%s/%u/%u/%u", index, address, in, out, speed);
    return row;
  }

  // One tick of traffic on every row, whether or not the table shows it this tick.
  void Flow() {
    const bool quiet = Random(16) == 0;
    const bool noIn = quiet || Random(8) == 0;
    const bool noOut = quiet || Random(8) == 0;
    ethIn_ = Add(ethIn_, Traffic(noIn, 1500, 1));
    // Uploads of up to 32 MB a tick wrap the wired adapter's sent counter every few hundred ticks.
    ethOut_ = Add(ethOut_, Traffic(noOut, 131072, 1));
    wlanIn_ = Add(wlanIn_, Traffic(noIn, 600, 0));
    wlanOut_ = Add(wlanOut_, Traffic(noOut, 100, 0));
    vpnIn_ = Add(vpnIn_, Traffic(noIn, 50, 0));
    vpnOut_ = Add(vpnOut_, Traffic(noOut, 50, 0));
    phoneIn_ = Add(phoneIn_, Traffic(noIn, 300, 0));
    phoneOut_ = Add(phoneOut_, Traffic(noOut, 30, 0));
    loopback_ = Add(loopback_, 4096);
  }

  std::string Step(size_t i) {
    Flow();
    const size_t phase = i % 2000;
    // Offline stretches of 15 and 60 ticks.
    if ((phase >= 1500 && phase < 1515) || (i % 9000 >= 4000 && i % 9000 < 4060)) return "offline";
    if (i % 250 == 125 || (phase >= 700 && phase < 704)) {
      static const char* const kErrors[] = {"error 122", "error 50", "error 87", "error 8"};
      return kErrors[i % 4];
    }
    std::vector<std::string> rows = {
        Row(1, "-", loopback_, loopback_, 0),
        Row(2, "52-54-00-12-34-56", ethIn_, ethOut_, 100000000),
        Row(3, "02-1A-2B-3C-4D-5E", wlanIn_, wlanOut_, 54000000),
        Row(4, "00-00-00-00-00-00", loopback_, loopback_, 1000000000),
    };
    // Rows come and go often enough that any 250 recorded ticks see several changes.
    if (i % 200 < 100) rows.push_back(Row(7, "00-FF-A1-B2-C3-D4", vpnIn_, vpnOut_, 10000000));
    const size_t phone = i % 600;
    if (phone < 200) rows.push_back(Row(9, "06-00-00-00-00-09", phoneIn_, phoneOut_, 480000000));
    if (phone >= 200 && phone < 300) rows.push_back(Row(9, "06-00-00-00-00-09", 0, 0, 0));
    // Every seventh tick the same rows in reverse order.
    if (i % 7 == 0) std::reverse(rows.begin(), rows.end());
    std::string step = "table";
    for (const std::string& row : rows) step += " " + row;
    return step;
  }

  uint32_t state_ = 7;
  uint32_t ethIn_ = static_cast<uint32_t>(kTwo32 - 3000000), ethOut_ = static_cast<uint32_t>(kTwo32 - 700000);
  uint32_t wlanIn_ = 123456 * 256, wlanOut_ = 65432 * 256;
  uint32_t vpnIn_ = 0, vpnOut_ = 0;
  uint32_t phoneIn_ = static_cast<uint32_t>(kTwo32 - 256 * 4000), phoneOut_ = 0;
  uint32_t loopback_ = 0;
};

size_t ResidentKb(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
  return counters.WorkingSetSize / 1024;
}

}  // namespace

void Soak(const Row& row) {
  size_t ticks = 20000;
  if (const std::string asked = EnvironmentValue("NETGLANCE_SOAK_TICKS"); !asked.empty()) ticks = std::stoul(asked);
  ASSERT_GT(ticks, kFirstTicks);
  Row soak = row;
  soak.body = nullptr;
  // First a few ticks at the program's own pace that take every path it makes something on
  // first need (each icon of the tray, the graph's images, an offline tick, a failed reading, the
  // label's smaller sizes),
  // so that what it holds after the first 1,000 posted ticks is all it will ever need.
  soak.ticks = {
      {"table 6/0A-0B-0C-0D-0E-01/1000000/1000000/1000000000"},
      {"table 6/0A-0B-0C-0D-0E-01/1010240/1010240/1000000000"},  // both
      {"table 6/0A-0B-0C-0D-0E-01/1010240/1020480/1000000000"},  // sending only
      {"table 6/0A-0B-0C-0D-0E-01/1020480/1020480/1000000000"},  // receiving only
      {"table 6/0A-0B-0C-0D-0E-01/1020480/1020480/1000000000"},  // idle
      {"offline"},
      {"error 50"},
      // Lines as wide as the posted ticks' are shown in smaller sizes of the label's font, each
      // made (and its glyphs drawn) the first time it is needed.
      {"table 6/0A-0B-0C-0D-0E-01/1020480/1020480/1000000000"},  // after the error: a baseline
      {"table 6/0A-0B-0C-0D-0E-01/1030720/1030720/1000000000"},  // 10 KB/s both ways
      {"table 6/0A-0B-0C-0D-0E-01/1133120/1133120/1000000000"},  // 100 KB/s
      {"table 6/0A-0B-0C-0D-0E-01/2157120/2157120/1000000000"},  // 1,000 KB/s
  };
  const size_t prologue = soak.ticks.size();
  const std::vector<Tick> posted = SoakScript().Steps(ticks);
  soak.ticks.insert(soak.ticks.end(), posted.begin(), posted.end());
  // At the program's own pace: the offline tick makes a fresh start whatever the posted ticks
  // left, and the first table (an adapter the script never had) is only a baseline.
  soak.ticks.push_back({"offline"});
  soak.ticks.push_back({"table 5/0A-0B-0C-0D-0E-0F/1000000/1000000/1000000000"});
  soak.ticks.push_back({"table 5/0A-0B-0C-0D-0E-0F/1102420/1010240/1000000000", Status("1000000.00", "100.02", "10.00"),
                        Graph{{10}, false, true}});
  soak.ticks.push_back({"table 5/0A-0B-0C-0D-0E-0F/1358470/1010240/1000000000", Status("1000000.00", "250.05", "0.00"),
                        Graph{{25, 10}, false, true}});
  soak.ticks.push_back({"table 5/0A-0B-0C-0D-0E-0F/1870570/1011264/1000000000", Status("1000000.00", "500.10", "1.00"),
                        Graph{{50, 25, 10}, false, true}});

  StandinDlls dlls(soak);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  Run run(soak, row.name);
  ASSERT_TRUE(run.Start());
  for (size_t tick = 1; tick <= prologue; ++tick) ASSERT_TRUE(run.Release(false));
  const DWORD started = GetTickCount();
  size_t first = 0;
  for (size_t tick = 1; tick <= ticks; ++tick) {
    if (tick == kFirstTicks) first = ResidentKb(run.program().handle());
    // Posted while the program is held: it is taken right after the tick that is let go.
    if (tick < ticks) {
      ASSERT_NE(PostMessageW(run.window(), WM_TIMER, 1, 0), 0) << "at tick " << tick;
    }
    ASSERT_TRUE(run.Release(false)) << "at tick " << tick;
  }
  const size_t last = ResidentKb(run.program().handle());
  const DWORD fastMs = GetTickCount() - started;
  std::printf("soak: %zu ticks posted in %lu s; resident memory %zu KB after %zu ticks, %zu KB after %zu\n", ticks,
              fastMs / 1000, first, kFirstTicks, last, ticks);
  ASSERT_GT(first, 0u) << "the program's resident memory could not be read";
  EXPECT_LT(last, first + kGrowthLimitKb) << "resident memory grew by " << (last - first) << " KB after the first "
                                          << kFirstTicks << " ticks";
  for (size_t i = prologue + ticks; i < soak.ticks.size(); ++i) {
    ASSERT_TRUE(run.Release());
    const Tick& tick = soak.ticks[i];
    const std::string when = "paced tick " + std::to_string(i + 1 - prologue - ticks);
    if (tick.label) {
      EXPECT_EQ(Readable1251(run.last().label), Readable1251(*tick.label)) << when;
    }
    if (tick.graph) ExpectGraph(run.last(), *tick.graph, when);
  }
  ASSERT_TRUE(run.Close(Ending::WmClose));
  EXPECT_EQ(run.exitCode().value_or(1), 0u);
  const StandinLog log = run.Log();
  EXPECT_EQ(Joined(log.ScriptErrors()), "");
  EXPECT_GE(log.Count("online "), static_cast<int>(soak.ticks.size()));
  ExpectTablesFreed(log, soak.ipHelper);
}

}  // namespace netglance::harness
