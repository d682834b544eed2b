// The program on live traffic, with nothing standing in for the system: Wine's own IP Helper
// reads the kernel's counters while a veth pair, one end in a network namespace of the test's
// own, carries a known volume each way (tests/live/run_live.sh makes the network and gives its
// names in the environment; without them this test is skipped). The kernel is the oracle: each
// tick's Вх and Исх must be what the kernel counted between the program's own two samples. Those
// moments are the gate's: the program samples right after its connection check is let go, and
// the kernel's counters are read just before that, while it is held.
#include <windows.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <tuple>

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

// Wine's IP Helper names each row after its Linux interface in bDescr. `counted` picks the rows
// the program adds up, or those it leaves out.
std::vector<Interface> TableInterfaces(bool counted) {
  std::vector<Interface> out;
  ULONG size = 0;
  if (GetIfTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER) return out;
  std::vector<uint8_t> buffer(size);
  auto* table = reinterpret_cast<MIB_IFTABLE*>(buffer.data());
  if (GetIfTable(table, &size, FALSE) != NO_ERROR) return out;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IFROW& row = table->table[i];
    if (HasHardwareAddress(row) != counted) continue;
    const DWORD length = row.dwDescrLen < MAXLEN_IFDESCR ? row.dwDescrLen : MAXLEN_IFDESCR;
    std::string name(reinterpret_cast<const char*>(row.bDescr), length);
    while (!name.empty() && name.back() == '\0') name.pop_back();
    out.push_back({name});
  }
  return out;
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
  std::string label;   // after this tick
  int newestBar = -1;  // after this tick
  bool tight = false;  // `after` was read as soon as the label changed
};

std::wstring LabelText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(ChildById(window, kLabelId), text, 256);
  return text;
}

constexpr int kPayload = 1200, kWireOverhead = 8 + 20 + 14;  // UDP, IPv4, Ethernet headers
// Bytes a second each way in two phases of four seconds: bars of different heights.
constexpr int kInRates[] = {307200, 122880};
constexpr int kOutRates[] = {102400, 256000};
constexpr int kPhaseSeconds = 4;
// Traffic that is not the generator's: its trickle (live_traffic.py, TRICKLE_MAX) and ARP.
constexpr double kTrickleMax = 20 * (512 + kWireOverhead);

}  // namespace

TEST(Live, EachTickIsWhatTheKernelCountedBetweenTheProgramsSamples) {
  const std::string veth = EnvironmentValue("NETGLANCE_LIVE_VETH");
  if (veth.empty()) GTEST_SKIP() << "no network of the live test (tests/live/run_live.sh makes one)";
  const std::string peer = EnvironmentValue("NETGLANCE_LIVE_PEER");
  const std::string work = EnvironmentValue("NETGLANCE_LIVE_WORK");
  // live_traffic.py sends datagrams of 1,200 bytes paced to each phase's rate, and prints
  // "sent <datagrams> <bytes on the wire>" at the end.
  auto send = [](const char* towards, const int (&rates)[2]) {
    std::string command = "python3 " + EnvironmentValue("NETGLANCE_LIVE_TRAFFIC") + " send " +
                          EnvironmentValue(towards) + " " + EnvironmentValue("NETGLANCE_LIVE_PORT") + " " +
                          std::to_string(kPayload);
    for (int rate : rates) command += " " + std::to_string(kPhaseSeconds) + ":" + std::to_string(rate);
    return command;
  };
  // Towards this machine from the namespace's end, and away from it.
  const std::string sendIn = "ip netns exec " + EnvironmentValue("NETGLANCE_LIVE_NAMESPACE") + " " +
                             send("NETGLANCE_LIVE_HERE", kInRates);
  const std::string sendOut = send("NETGLANCE_LIVE_THERE", kOutRates);
  ASSERT_NE(ReadWholeFile(L"C:\\windows\\system32\\iphlpapi.dll").find("Wine builtin DLL"), std::string::npos)
      << "the prefix's IP Helper is not Wine's own";

  const std::vector<Interface> counted = TableInterfaces(true), leftOut = TableInterfaces(false);
  std::string names;
  for (const Interface& i : counted) names += " " + i.name;
  std::printf("live: counted interfaces:%s\n", names.c_str());
  ASSERT_NE(std::find(counted.begin(), counted.end(), Interface{veth}), counted.end()) << "the program would not count " << veth;
  EXPECT_EQ(std::find(counted.begin(), counted.end(), Interface{peer}), counted.end())
      << "the end in the other namespace is listed";

  Row row{.name = "live", .ipHelper = IpHelper::Wines, .shell = Shell::Wines};
  for (int k = 0; k < 60; ++k) row.ticks.push_back({"table"});
  StandinDlls dlls(row);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  harness::Run run(row, row.name);
  ASSERT_TRUE(run.Start());
  std::vector<Seen> seen;
  std::unique_ptr<LinuxCommand> in, out;
  int ticksAfterTraffic = -1;
  // Traffic from the third tick on (the first only samples, the second shows the trickle); two
  // ticks after it ended, the first of which still shows its last part.
  while (ticksAfterTraffic < 2 && seen.size() < row.ticks.size()) {
    Seen tick;
    const std::wstring shown = LabelText(run.window());
    tick.before = ReadKernel(counted, leftOut, veth);
    run.LetGo();
    // The tick sets the label after its sample (when its text is new): the kernel then, at once.
    while (!run.NextTickBegan(1)) {
      if (LabelText(run.window()) != shown) {
        tick.after = ReadKernel(counted, leftOut, veth);
        tick.tight = true;
        break;
      }
    }
    ASSERT_TRUE(run.WaitForNextTick());
    if (!tick.tight) tick.after = ReadKernel(counted, leftOut, veth);
    tick.label = run.last().label;
    tick.newestBar = run.last().bars.empty() ? -1 : run.last().bars.front();
    seen.push_back(tick);
    if (seen.size() == 2) {
      in = std::make_unique<LinuxCommand>(sendIn + " >" + work + "/sent-in");
      out = std::make_unique<LinuxCommand>(sendOut + " >" + work + "/sent-out");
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

  // Tick k shows what came between samples k - 1 and k (seen[k - 1], counted from 0), within the
  // kernel's readings around the two, give or take the label's rounding to a hundredth of a KB.
  int tight = 0;
  std::set<int> heights, inRatesSeen, outRatesSeen;
  for (size_t k = 1; k < seen.size(); ++k) {
    const Seen& tick = seen[k];
    const Seen& before = seen[k - 1];
    tight += tick.tight && before.tight;
    double inBytes = 0, outBytes = 0;
    if (!ParseStatus(tick.label, inBytes, outBytes)) {
      ADD_FAILURE() << "tick " << k + 1 << " shows no status line: " << Readable1251(tick.label);
      continue;
    }
    const double rounding = 1024 * 0.005;
    for (auto [name, shown, least, most] :
         {std::tuple{"in", inBytes, tick.before.rx - before.after.rx, tick.after.rx - before.before.rx},
          std::tuple{"out", outBytes, tick.before.tx - before.after.tx, tick.after.tx - before.before.tx}}) {
      EXPECT_TRUE(shown >= static_cast<double>(least) - rounding && shown <= static_cast<double>(most) + rounding)
          << "tick " << k + 1 << ", " << name << ": the label shows " << shown << " bytes; between the program's "
          << "samples the kernel counted at least " << least << " and at most " << most;
    }
    const int possible[] = {BarFor(inBytes - rounding), BarFor(inBytes + rounding)};
    EXPECT_TRUE(tick.newestBar == possible[0] || tick.newestBar == possible[1])
        << "tick " << k + 1 << ": the newest column is " << tick.newestBar << " pixels for Вх of " << inBytes
        << " bytes (expected " << possible[0] << " or " << possible[1] << ")";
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
    const std::string report = ReadWholeFile(WindowsPath(work + file));
    unsigned long long datagrams = 0, bytes = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "sent %llu %llu", &datagrams, &bytes), 2) << file << ": " << report;
    EXPECT_TRUE(bytes <= counted && counted <= bytes + kTrickleMax * span + 4096)
        << file << ": the kernel counted " << counted << " bytes over the veth for the " << bytes << " sent";
  }
  EXPECT_GE(last.after.leftOutRx - first.before.leftOutRx, 100u * 1024)
      << "too little traffic went over the interfaces the program leaves out (lo) for counting them to show";
}

}  // namespace netglance::harness
