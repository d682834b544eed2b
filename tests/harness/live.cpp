// The program on live traffic, with nothing standing in for the system: Wine's own IP Helper
// reads the kernel's counters while a veth pair, one end in a network namespace of the test's
// own, carries a known volume each way (tests/live/run_live.sh makes the network and gives its
// names in the environment; without them these tests are skipped). The kernel is the oracle: each
// tick's Вх and Исх must be what the kernel counted between the program's own two samples, also
// while other interfaces come and go. Those moments are the gate's: the program samples right
// after its connection check is let go, and the kernel's counters are read just before that,
// while it is held.
#include <windows.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "build_tree.h"
#include "run.h"
#include "text.h"

namespace netglance::harness {
namespace {

struct Interface {
  std::string name;
  bool operator==(const Interface&) const = default;
};

// Which rows the program adds up: all but those without an address and those whose six address
// bytes are all zero. Written out here rather than borrowed, so that a fault in the program's own
// rule cannot hide itself.
bool HasHardwareAddress(const MIB_IFROW& row) {
  if (row.dwPhysAddrLen == 0) return false;
  if (row.dwPhysAddrLen != 6) return true;
  for (int i = 0; i < 6; ++i) {
    if (row.bPhysAddr[i] != 0) return true;
  }
  return false;
}

// Wine's interface table as the program reads it.
std::vector<MIB_IFROW> TableRows() {
  ULONG size = 0;
  if (GetIfTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER) return {};
  std::vector<uint8_t> buffer(size);
  auto* table = reinterpret_cast<MIB_IFTABLE*>(buffer.data());
  if (GetIfTable(table, &size, FALSE) != NO_ERROR) return {};
  return std::vector<MIB_IFROW>(table->table, table->table + table->dwNumEntries);
}

// Wine's IP Helper names each row after its Linux interface in bDescr.
std::string RowName(const MIB_IFROW& row) {
  const DWORD length = row.dwDescrLen < MAXLEN_IFDESCR ? row.dwDescrLen : MAXLEN_IFDESCR;
  std::string name(reinterpret_cast<const char*>(row.bDescr), length);
  while (!name.empty() && name.back() == '\0') name.pop_back();
  return name;
}

// `counted` picks the rows the program adds up, or those it leaves out.
std::vector<Interface> TableInterfaces(bool counted) {
  std::vector<Interface> out;
  for (const MIB_IFROW& row : TableRows()) {
    if (HasHardwareAddress(row) == counted) out.push_back({RowName(row)});
  }
  return out;
}

// The rows named `name`: none, one, or more when Wine keeps a deleted interface's row.
std::vector<MIB_IFROW> RowsNamed(const std::string& name) {
  std::vector<MIB_IFROW> out;
  for (const MIB_IFROW& row : TableRows()) {
    if (RowName(row) == name) out.push_back(row);
  }
  return out;
}

// RowsNamed(name), told on the way.
std::vector<MIB_IFROW> ShowRows(const std::string& name, const char* when) {
  const std::vector<MIB_IFROW> rows = RowsNamed(name);
  for (const MIB_IFROW& row : rows) {
    std::printf("live: %s %s shows status %lu, %lu bytes in, %lu out\n", when, name.c_str(), row.dwOperStatus,
                row.dwInOctets, row.dwOutOctets);
  }
  return rows;
}

bool Lists(const std::vector<Interface>& interfaces, const std::string& name) {
  return std::find(interfaces.begin(), interfaces.end(), Interface{name}) != interfaces.end();
}

uint64_t KernelCounter(const std::string& name, const char* counter) {
  const std::string text =
      ReadWholeFile(WindowsPath("/sys/class/net/" + name + "/statistics/" + counter));
  return std::strtoull(text.c_str(), nullptr, 10);
}

struct Counters {
  uint64_t rx = 0, tx = 0, vethRx = 0, vethTx = 0, leftOutRx = 0;
};

// The veth first: it carries nearly all the traffic.
Counters ReadKernel(const std::vector<Interface>& counted, const std::vector<Interface>& leftOut,
                    const std::string& veth) {
  Counters c;
  c.vethRx = KernelCounter(veth, "rx_bytes");
  c.vethTx = KernelCounter(veth, "tx_bytes");
  for (const Interface& i : counted) {
    c.rx += i.name == veth ? c.vethRx : KernelCounter(i.name, "rx_bytes");
    c.tx += i.name == veth ? c.vethTx : KernelCounter(i.name, "tx_bytes");
  }
  for (const Interface& i : leftOut) c.leftOutRx += KernelCounter(i.name, "rx_bytes");
  return c;
}

// The bytes behind "Вх=<in> Кб/c" and "Исх=<out> Кб/c" of a status line; false for another text.
bool ParseStatus(const std::string& label, double& in, double& out) {
  const size_t i = label.find("\xC2\xF5=");
  const size_t o = label.find("\xC8\xF1\xF5=");
  if (i == std::string::npos || o == std::string::npos) return false;
  in = std::strtod(label.c_str() + i + 3, nullptr) * 1024;
  out = std::strtod(label.c_str() + o + 4, nullptr) * 1024;
  return true;
}

// The graph's column for a second in which `received` bytes came in: about 10 KB a pixel,
// anything above the full 50 drawn one pixel short.
int BarFor(double received) {
  const long height = std::lround(received / 1024.2 / 10.0);
  return height <= 0 ? 0 : height <= 50 ? static_cast<int>(height) : 49;
}

// The kernel's counters on both sides of the program's sample of a tick: just before its
// connection check was let go, and once the label had changed (or, when it did not, at the next
// check). The sample's own figures lie between the two.
struct Seen {
  Counters before, after;
  DWORD letGoAt = 0;   // GetTickCount() when the tick was let go, right before its sample
  std::string label;   // after this tick
  int newestBar = -1;  // after this tick
  bool tight = false;  // `after` was read as soon as the label changed
};

std::wstring LabelText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(ChildById(window, kLabelId), text, 256);
  return text;
}

// Lets the held tick go on and follows it to the next check, reading the kernel just before the
// sample and as soon as the label shows its result. `sampled`, when given, runs once the sample is
// over (the label changed, or else the next tick is held): what it starts lands before the next
// sample if it ends before the next tick is let go.
bool FollowTick(Run& run, const std::function<Counters()>& readKernel, const std::function<void()>& sampled,
                Seen& tick) {
  const std::wstring shown = LabelText(run.window());
  tick.before = readKernel();
  tick.letGoAt = GetTickCount();
  run.LetGo();
  // The tick sets the label after its sample (when its text is new): the kernel then, at once.
  while (!run.NextTickBegan(1)) {
    if (LabelText(run.window()) != shown) {
      tick.after = readKernel();
      tick.tight = true;
      if (sampled) sampled();
      break;
    }
  }
  if (!run.WaitForNextTick()) return false;
  if (!tick.tight) {
    tick.after = readKernel();
    if (sampled) sampled();
  }
  tick.label = run.last().label;
  tick.newestBar = run.last().bars.empty() ? -1 : run.last().bars.front();
  return true;
}

// The program compares two samples at most 1.5 s apart; of a longer gap it only keeps the later
// sample. The harness lets each tick go right before its sample, so its own gap between two
// releases is the program's to within the program's wake-up, which a busy machine may delay by
// up to this much.
constexpr DWORD kLongestComparedGapMs = 1500, kWakeUpMs = 200;

enum class Verdict { Judged, NotCompared, Failed };

// Tick k (seen[k], counted from 0) shows what came between samples k - 1 and k, within the
// kernel's readings around the two, give or take the label's rounding to a hundredth of a KB;
// its newest column is that Вх's. A tick that keeps the label of the one before lost its
// comparison: under steady traffic the old figures could pass for the new, but the trickle each
// way makes two compared ticks alike in both figures far less than once in a thousand runs. A
// look that held the tick long enough for the gap to near the program's limit may have cost it
// its comparison, though: that is no fault, as a slow observer is none.
Verdict JudgeTick(const std::vector<Seen>& seen, size_t k, double& inBytes, double& outBytes) {
  const Seen& tick = seen[k];
  const Seen& before = seen[k - 1];
  if (tick.label == before.label) {
    const DWORD gap = tick.letGoAt - before.letGoAt;
    if (gap > kLongestComparedGapMs - kWakeUpMs) {
      std::printf("live: tick %zu came %lu ms after the one before and was not compared\n", k + 1,
                  static_cast<unsigned long>(gap));
      return Verdict::NotCompared;
    }
    ADD_FAILURE() << "tick " << k + 1 << " came " << gap << " ms after the one before and still shows its label: "
                  << Readable1251(tick.label);
    return Verdict::Failed;
  }
  if (!ParseStatus(tick.label, inBytes, outBytes)) {
    ADD_FAILURE() << "tick " << k + 1 << " shows no status line: " << Readable1251(tick.label);
    return Verdict::Failed;
  }
  const double rounding = 1024 * 0.005;
  bool ok = true;
  for (auto [name, shown, least, most] :
       {std::tuple{"in", inBytes, tick.before.rx - before.after.rx, tick.after.rx - before.before.rx},
        std::tuple{"out", outBytes, tick.before.tx - before.after.tx, tick.after.tx - before.before.tx}}) {
    const bool within = shown >= static_cast<double>(least) - rounding && shown <= static_cast<double>(most) + rounding;
    EXPECT_TRUE(within) << "tick " << k + 1 << ", " << name << ": the label shows " << shown << " bytes; between "
                        << "the program's samples the kernel counted at least " << least << " and at most " << most;
    ok = ok && within;
  }
  const int possible[] = {BarFor(inBytes - rounding), BarFor(inBytes + rounding)};
  const bool bar = tick.newestBar == possible[0] || tick.newestBar == possible[1];
  EXPECT_TRUE(bar) << "tick " << k + 1 << ": the newest column is " << tick.newestBar << " pixels for Вх of "
                   << inBytes << " bytes (expected " << possible[0] << " or " << possible[1] << ")";
  return ok && bar ? Verdict::Judged : Verdict::Failed;
}

constexpr int kPayload = 1200, kWireOverhead = 8 + 20 + 14;  // UDP, IPv4, Ethernet headers
// Traffic that is not the generator's: its trickle (live_traffic.py, TRICKLE_MAX) and ARP.
constexpr double kTrickleMax = 20 * (512 + kWireOverhead);

// The network run_live.sh made, as its environment names it: the veth whose other end is in the
// namespace, and the traffic generator's commands over it.
struct LiveNetwork {
  std::string veth = EnvironmentValue("NETGLANCE_LIVE_VETH");
  std::string peer = EnvironmentValue("NETGLANCE_LIVE_PEER");
  std::string ns = EnvironmentValue("NETGLANCE_LIVE_NAMESPACE");
  std::string work = EnvironmentValue("NETGLANCE_LIVE_WORK");

  // live_traffic.py sends datagrams of 1,200 bytes paced to each phase's rate (bytes a second),
  // and prints "sent <datagrams> <bytes on the wire>" to `report` at the end: towards this
  // machine from the namespace's end, or away from it.
  std::unique_ptr<LinuxCommand> Send(bool in, int seconds, std::initializer_list<int> rates,
                                     const std::string& report) const {
    std::string command = "python3 " + EnvironmentValue("NETGLANCE_LIVE_TRAFFIC") + " send " +
                          EnvironmentValue(in ? "NETGLANCE_LIVE_HERE" : "NETGLANCE_LIVE_THERE") + " " +
                          EnvironmentValue("NETGLANCE_LIVE_PORT") + " " + std::to_string(kPayload);
    // GCC 12 warns here that std::string's memcpy overlaps (-Wrestrict): a known false positive
    // of its string + string code once inlined; nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
    for (int rate : rates) command += " " + std::to_string(seconds) + ":" + std::to_string(rate);
#pragma GCC diagnostic pop
    if (in) command.insert(0, "ip netns exec " + ns + " ");
    return std::make_unique<LinuxCommand>(command + " >" + work + "/" + report);
  }
};

// The program with Wine's own IP Helper, its ticks held at the stand-in WinINet's gate.
Row LiveRow() {
  Row row{.name = "live", .ipHelper = IpHelper::Wines, .shell = Shell::Wines};
  for (int k = 0; k < 60; ++k) row.ticks.push_back({"table"});
  return row;
}

void ExpectWinesIpHelper() {
  ASSERT_NE(ReadWholeFile(L"C:\\windows\\system32\\iphlpapi.dll").find("Wine builtin DLL"), std::string::npos)
      << "the prefix's IP Helper is not Wine's own";
}

}  // namespace

TEST(Live, EachTickIsWhatTheKernelCountedBetweenTheProgramsSamples) {
  const LiveNetwork net;
  if (net.veth.empty()) GTEST_SKIP() << "no network of the live test (tests/live/run_live.sh makes one)";
  // Bytes a second each way in two phases of four seconds: bars of different heights.
  constexpr int kInRates[] = {307200, 122880};
  constexpr int kOutRates[] = {102400, 256000};
  constexpr int kPhaseSeconds = 4;
  ExpectWinesIpHelper();
  if (HasFatalFailure()) return;

  const std::vector<Interface> counted = TableInterfaces(true), leftOut = TableInterfaces(false);
  std::string names;
  for (const Interface& i : counted) names += " " + i.name;
  std::printf("live: counted interfaces:%s\n", names.c_str());
  ASSERT_TRUE(Lists(counted, net.veth)) << "the program would not count " << net.veth;
  EXPECT_FALSE(Lists(counted, net.peer)) << "the end in the other namespace is listed";

  const Row row = LiveRow();
  StandinDlls dlls(row);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  harness::Run run(row, row.name);
  ASSERT_TRUE(run.Start());
  const auto readKernel = [&] { return ReadKernel(counted, leftOut, net.veth); };
  std::vector<Seen> seen;
  std::unique_ptr<LinuxCommand> in, out;
  int ticksAfterTraffic = -1;
  // Traffic from the third tick on (the first only samples, the second shows the trickle); two
  // ticks after it ended, the first of which still shows its last part.
  while (ticksAfterTraffic < 2 && seen.size() < row.ticks.size()) {
    Seen tick;
    ASSERT_TRUE(FollowTick(run, readKernel, nullptr, tick));
    seen.push_back(tick);
    if (seen.size() == 2) {
      in = net.Send(true, kPhaseSeconds, {kInRates[0], kInRates[1]}, "sent-in");
      out = net.Send(false, kPhaseSeconds, {kOutRates[0], kOutRates[1]}, "sent-out");
    }
    if (ticksAfterTraffic >= 0) {
      ++ticksAfterTraffic;
    } else if (in && out && in->Ended() && out->Ended()) {
      ticksAfterTraffic = 0;
    }
  }
  ASSERT_EQ(ticksAfterTraffic, 2) << "the traffic did not end within " << seen.size() << " ticks";
  EXPECT_EQ(in->Ended(), 0) << "the traffic generator (in)";
  EXPECT_EQ(out->Ended(), 0) << "the traffic generator (out)";
  ASSERT_TRUE(run.Close(Ending::WmClose));
  EXPECT_EQ(run.exitCode().value_or(1), 0u);
  EXPECT_TRUE(TableInterfaces(true) == counted) << "the counted interfaces changed during the run";

  int tight = 0;
  std::set<int> heights, inRatesSeen, outRatesSeen;
  for (size_t k = 1; k < seen.size(); ++k) {
    const Seen& tick = seen[k];
    const Seen& before = seen[k - 1];
    tight += tick.tight && before.tight;
    double inBytes = 0, outBytes = 0;
    if (JudgeTick(seen, k, inBytes, outBytes) != Verdict::Judged) continue;
    if (tick.newestBar > 0 && tick.newestBar < 49) heights.insert(tick.newestBar);
    const double vethIn = static_cast<double>(tick.before.vethRx - before.before.vethRx);
    const double vethOut = static_cast<double>(tick.before.vethTx - before.before.vethTx);
    for (int rate : kInRates) {
      if (std::fabs(vethIn - rate) <= 0.1 * rate) inRatesSeen.insert(rate);
    }
    for (int rate : kOutRates) {
      if (std::fabs(vethOut - rate) <= 0.1 * rate) outRatesSeen.insert(rate);
    }
  }
  // The label changes on nearly every tick (the trickle sees to it): most ticks are judged
  // within a few milliseconds' worth of traffic.
  EXPECT_GE(tight, static_cast<int>(seen.size()) / 2) << "ticks read tightly around both samples";
  EXPECT_EQ(inRatesSeen.size(), std::size(kInRates)) << "ticks at each rate the generator sent in";
  EXPECT_EQ(outRatesSeen.size(), std::size(kOutRates)) << "ticks at each rate the generator sent out";
  EXPECT_GE(heights.size(), 2u) << "bars of distinct visible heights";

  // Over the run the generator's volume crossed the veth, between the first sample and the last.
  const Seen& first = seen.front();
  const Seen& last = seen.back();
  const double span = static_cast<double>(seen.size()) + 1;
  for (auto [file, counted] : {std::pair{"/sent-in", last.after.vethRx - first.before.vethRx},
                                std::pair{"/sent-out", last.after.vethTx - first.before.vethTx}}) {
    const std::string report = ReadWholeFile(WindowsPath(net.work + file));
    unsigned long long datagrams = 0, bytes = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "sent %llu %llu", &datagrams, &bytes), 2) << file << ": " << report;
    EXPECT_TRUE(bytes <= counted && counted <= bytes + kTrickleMax * span + 4096)
        << file << ": the kernel counted " << counted << " bytes over the veth for the " << bytes << " sent";
  }
  EXPECT_GE(last.after.leftOutRx - first.before.leftOutRx, 100u * 1024)
      << "too little traffic went over the interfaces the program leaves out (lo) for counting them to show";
}

// Interfaces that come and go while the veth carries traffic: another veth pair is made and
// removed again, and an idle veth whose receive counter stands above 2^31 is deleted. Wine then
// keeps listing the deleted interfaces, with status 0 and both counters 0; compared with itself
// such a row must add nothing, and the rows that stay must add what they carried. Neither of
// the two veths carries a byte while the program watches (checked), so every tick must still be
// what the kernel counted on the other interfaces, give or take the label's rounding alone.
TEST(Live, InterfacesThatComeAndGoLeaveEveryTickWhatTheOthersCarried) {
  const LiveNetwork net;
  if (net.veth.empty()) GTEST_SKIP() << "no network of the live test (tests/live/run_live.sh makes one)";
  const std::string full = EnvironmentValue("NETGLANCE_LIVE_FULL");
  const std::string extra = EnvironmentValue("NETGLANCE_LIVE_EXTRA");
  const std::string extraPeer = EnvironmentValue("NETGLANCE_LIVE_EXTRA_PEER");
  constexpr int kInRate = 204800, kOutRate = 153600, kSeconds = 9;
  ExpectWinesIpHelper();
  if (HasFatalFailure()) return;

  // Filled by run_live.sh before the program started: a drop from above 2^31 to 0, as a 32-bit
  // difference, is below 2^31 and so passes for a count that went forwards.
  const std::vector<Interface> counted = TableInterfaces(true);
  ASSERT_TRUE(Lists(counted, net.veth)) << "the program would not count " << net.veth;
  ASSERT_TRUE(Lists(counted, full)) << "the program would not count " << full;
  ASSERT_FALSE(Lists(counted, extra)) << extra << " is there before the run made it";
  const uint64_t fullRx = KernelCounter(full, "rx_bytes"), fullTx = KernelCounter(full, "tx_bytes");
  ASSERT_GT(fullRx, uint64_t{1} << 31) << full << " received too little";
  ASSERT_LT(fullTx, 1u << 20) << full << " sent more than a little";
  std::vector<Interface> others;
  for (const Interface& i : counted) {
    if (i.name != full) others.push_back(i);
  }
  const auto readKernel = [&] { return ReadKernel(others, {}, net.veth); };

  // Each change is made once the program's sample of a tick is over, and is over before the next
  // sample: it falls within one tick, `tick`.
  struct Change {
    std::string what, command;
    std::function<void()> before = nullptr, after = nullptr;
    size_t tick = 0;
  };
  const std::string netns = "ip netns exec " + net.ns + " ";
  Change changes[] = {
      {.what = "the new veth " + extra,
       // No IPv6 on it: the pair carries nothing.
       .command = "ip link add " + extra + " type veth peer name " + extraPeer + " netns " + net.ns +
                  " && sysctl -qw net.ipv6.conf." + extra + ".disable_ipv6=1 && " + netns + "sysctl -qw net.ipv6.conf." +
                  extraPeer + ".disable_ipv6=1 && ip link set " + extra + " up && " + netns + "ip link set " +
                  extraPeer + " up",
       .after = [&] { EXPECT_TRUE(Lists(TableInterfaces(true), extra)) << "Wine's table does not list " << extra; }},
      {.what = "the deletion of " + extra,
       .command = "ip link del " + extra,
       .before =
           [&] {
             EXPECT_EQ(KernelCounter(extra, "rx_bytes"), 0u) << extra << " received";
             EXPECT_EQ(KernelCounter(extra, "tx_bytes"), 0u) << extra << " sent";
           }},
      {.what = "the deletion of " + full,
       .command = "ip link del " + full,
       .before =
           [&] {
             EXPECT_EQ(KernelCounter(full, "rx_bytes"), fullRx) << full << " received while the program watched";
             EXPECT_EQ(KernelCounter(full, "tx_bytes"), fullTx) << full << " sent while the program watched";
             // The program's last sample of it: Wine's 32-bit copy of the kernel's counter.
             const std::vector<MIB_IFROW> rows = ShowRows(full, "before its deletion");
             EXPECT_TRUE(rows.size() == 1 && rows[0].dwInOctets == static_cast<DWORD>(fullRx))
                 << "Wine's table does not show what " << full << " received";
           },
       .after =
           [&] {
             const std::vector<MIB_IFROW> rows = ShowRows(full, "after its deletion");
             EXPECT_TRUE(rows.size() == 1 && rows[0].dwOperStatus == 0 && rows[0].dwInOctets == 0 &&
                         rows[0].dwOutOctets == 0)
                 << "Wine no longer keeps a deleted interface's row with status 0 and both counters 0, the row "
                 << "this test is about";
           }},
  };

  const Row row = LiveRow();
  StandinDlls dlls(row);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  harness::Run run(row, std::string(row.name) + "-changes");
  ASSERT_TRUE(run.Start());
  std::vector<Seen> seen;
  std::unique_ptr<LinuxCommand> in, out, change;
  size_t made = 0;
  std::optional<size_t> firstBusyTick;
  int ticksAfterTraffic = -1;
  // Traffic from the third tick on; the changes on every other tick from the one after its
  // first; two ticks after the traffic ended, and one after the last change.
  while ((ticksAfterTraffic < 2 || change) && seen.size() < row.ticks.size()) {
    if (change) {
      ASSERT_EQ(change->Wait(kProgramTimeoutMs), 0) << changes[made - 1].what << ": " << changes[made - 1].command;
      change.reset();
      if (changes[made - 1].after) changes[made - 1].after();
    }
    Seen tick;
    const size_t k = seen.size();
    const auto sampled = [&] {
      if (!firstBusyTick && k > 0 && tick.before.vethRx - seen[k - 1].before.vethRx >= kInRate / 2) firstBusyTick = k;
      if (firstBusyTick && made < std::size(changes) && k == *firstBusyTick + 1 + 2 * made) {
        Change& next = changes[made++];
        if (next.before) next.before();
        next.tick = k + 1;
        change = std::make_unique<LinuxCommand>(next.command);
      }
    };
    ASSERT_TRUE(FollowTick(run, readKernel, sampled, tick));
    seen.push_back(tick);
    if (seen.size() == 2) {
      in = net.Send(true, kSeconds, {kInRate}, "sent-in-changes");
      out = net.Send(false, kSeconds, {kOutRate}, "sent-out-changes");
    }
    if (ticksAfterTraffic >= 0) {
      ++ticksAfterTraffic;
    } else if (in && out && in->Ended() && out->Ended()) {
      ticksAfterTraffic = 0;
    }
  }
  ASSERT_EQ(made, std::size(changes)) << "the traffic was not seen in time for the changes";
  ASSERT_FALSE(change) << changes[made - 1].what << " had not ended when the run did";
  ASSERT_EQ(ticksAfterTraffic, 2) << "the traffic did not end within " << seen.size() << " ticks";
  EXPECT_EQ(in->Ended(), 0) << "the traffic generator (in)";
  EXPECT_EQ(out->Ended(), 0) << "the traffic generator (out)";
  ASSERT_TRUE(run.Close(Ending::WmClose));
  EXPECT_EQ(run.exitCode().value_or(1), 0u);

  std::vector<Verdict> verdicts(seen.size(), Verdict::Failed);
  for (size_t k = 1; k < seen.size(); ++k) {
    std::string during;
    for (const Change& c : changes) {
      if (c.tick == k) during = "; " + c.what + " came within this tick";
    }
    SCOPED_TRACE("tick " + std::to_string(k + 1) + during);
    double inBytes = 0, outBytes = 0;
    verdicts[k] = JudgeTick(seen, k, inBytes, outBytes);
  }
  std::printf("live: %zu ticks, %zd of them judged; the changes came within ticks %zu, %zu and %zu\n", seen.size(),
              std::count(verdicts.begin(), verdicts.end(), Verdict::Judged), changes[0].tick + 1, changes[1].tick + 1,
              changes[2].tick + 1);
  for (const Change& c : changes) {
    // The veth carried the generator's traffic in that tick: had the tick been lost, or the veth's
    // row with it, its label could not be what the kernel counted.
    const uint64_t carried = seen[c.tick].before.vethRx - seen[c.tick - 1].before.vethRx;
    EXPECT_GE(carried, uint64_t{kInRate} / 2) << "too little traffic in the tick of " << c.what;
    if (verdicts[c.tick] == Verdict::NotCompared) std::printf("live: the tick of %s was not judged\n", c.what.c_str());
  }
  // And the program goes on comparing after the full veth is gone.
  const size_t deleted = changes[std::size(changes) - 1].tick;
  EXPECT_GT(std::count(verdicts.begin() + static_cast<std::ptrdiff_t>(deleted) + 1, verdicts.end(), Verdict::Judged), 0)
      << "no tick after the deletion of " << full << " was compared";
}

}  // namespace netglance::harness
