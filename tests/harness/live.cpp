// The program on live traffic, with nothing standing in for the system: Wine's own IP Helper
// (GetIfTable2, 64-bit counters) reads the kernel's counters while a veth pair, one end in a
// network namespace of the test's own, carries a known volume each way (tests/live/run_live.sh
// makes the network and gives its names in the environment; without them these tests are
// skipped). The kernel is the oracle, on both counts: which interfaces the program must add up
// (those the kernel gives a hardware address, from sysfs) and what they carried (/proc/net/dev).
//
// Each tick must show what the kernel counted between the program's own two samples. Those
// moments are the gate's: the program samples right after its connection check is let go, and
// the label changes right after the sample, so the harness reads the kernel just before it lets
// a tick go and again as soon as the label has changed, and reads the clock at both moments: the
// program's sample lies between. From the clock the harness knows the program's gap between two
// samples to within those moments, and so what the tick must show: when the gap is surely
// 0.98-1.02 s, the bytes as the kernel counted them (to within the label's rounding to a hundredth
// of a KB); when it is surely not, the bytes per second over the gap; when it may be either, one
// of the two. The graph's newest bar must be that Вх at 10 KB a pixel, within a pixel.
//
// The program's timer aims each tick a period after the last reading began, so a tick held at
// the gate is late by the hold alone: the harness holds as briefly as it can (a look at the
// window, one read of the kernel), and most gaps are in the band or just past it.
#include <winsock2.h>
#include <ws2ipdef.h>
#include <iphlpapi.h>
#include <netioapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/tick_timing.h"
#include "files.h"
#include "run.h"
#include "standin_log.h"
#include "text.h"

namespace netglance::harness {
namespace {

// ---- The kernel's statement: which interfaces count, and their counters.

struct Bytes {
  uint64_t rx = 0, tx = 0;
};

// One reading of the kernel's byte counters, every interface of this (the root) network
// namespace by name: /proc/net/dev holds them all, the same the statistics of
// /sys/class/net/<name> hold, in one read, so that a tick is held for as short a time as can be.
using Reading = std::map<std::string, Bytes>;

Reading ReadKernel() {
  const std::string text = ReadWholeFile(L"Z:\\proc\\net\\dev");
  Reading reading;
  size_t line = text.find('\n', text.find('\n') + 1);  // two lines of headings
  while (line != std::string::npos && line + 1 < text.size()) {
    const size_t start = line + 1;
    line = text.find('\n', start);
    const size_t colon = text.find(':', start);
    if (colon == std::string::npos || (line != std::string::npos && colon > line)) continue;
    std::string name = text.substr(start, colon - start);
    name.erase(0, name.find_first_not_of(' '));
    // Received: bytes, then seven more fields; sent: bytes first.
    unsigned long long rx = 0, tx = 0;
    if (std::sscanf(text.c_str() + colon + 1, "%llu %*u %*u %*u %*u %*u %*u %*u %llu", &rx, &tx) == 2) {
      reading[name] = {rx, tx};
    }
  }
  return reading;
}

Bytes Of(const Reading& reading, const std::string& name) {
  const auto found = reading.find(name);
  return found == reading.end() ? Bytes{} : found->second;
}

// Summed over `names`; an interface that is gone adds nothing.
Bytes Sum(const Reading& reading, const std::vector<std::string>& names) {
  Bytes sum;
  for (const std::string& name : names) {
    const Bytes b = Of(reading, name);
    sum.rx += b.rx;
    sum.tx += b.tx;
  }
  return sum;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The interfaces of this namespace as the kernel describes them: those with a hardware address,
// which the program adds up, and those without (lo, whose six address bytes are all zero).
struct Interfaces {
  std::vector<std::string> counted, leftOut;
  std::map<std::string, std::string> addresses;  // "aa:bb:cc:dd:ee:ff", as sysfs writes it
};

Interfaces KernelInterfaces() {
  Interfaces out;
  for (const auto& [name, bytes] : ReadKernel()) {
    const std::string base = "/sys/class/net/" + name + "/";
    const int length = std::atoi(ReadWholeFile(WindowsPath(base + "addr_len")).c_str());
    const std::string address = Trimmed(ReadWholeFile(WindowsPath(base + "address")));
    const bool hardware = length > 0 && address.find_first_not_of("0:") != std::string::npos;
    (hardware ? out.counted : out.leftOut).push_back(name);
    out.addresses[name] = address;
  }
  return out;
}

bool Has(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// ---- Wine's interface table, as the program reads it: which rows Wine lists, and what it keeps
// of a deleted interface.

struct WineRow {
  std::string name;     // Wine names each row after its Linux interface, in Alias
  std::string address;  // as sysfs writes it
  ULONG operStatus = 0;
  uint64_t in = 0, out = 0;
};

std::vector<WineRow> WineRows() {
  std::vector<WineRow> rows;
  MIB_IF_TABLE2* table = nullptr;
  if (GetIfTable2(&table) != NO_ERROR || table == nullptr) return rows;
  for (ULONG i = 0; i < table->NumEntries; ++i) {
    const MIB_IF_ROW2& row = table->Table[i];
    std::string address;
    for (ULONG b = 0; b < row.PhysicalAddressLength && b < IF_MAX_PHYS_ADDRESS_LENGTH; ++b) {
      char hex[4];
      std::snprintf(hex, sizeof hex, b ? ":%02x" : "%02x", row.PhysicalAddress[b]);
      address += hex;
    }
    rows.push_back({Utf8FromWide(row.Alias), address, static_cast<ULONG>(row.OperStatus), row.InOctets, row.OutOctets});
  }
  FreeMibTable(table);
  return rows;
}

// The rows named `name`: none, one, or more when Wine keeps a deleted interface's row.
std::vector<WineRow> RowsNamed(const std::string& name) {
  std::vector<WineRow> out;
  for (const WineRow& row : WineRows()) {
    if (row.name == name) out.push_back(row);
  }
  return out;
}

// RowsNamed(name), told on the way.
std::vector<WineRow> ShowRows(const std::string& name, const char* when) {
  const std::vector<WineRow> rows = RowsNamed(name);
  for (const WineRow& row : rows) {
    std::printf("live: %s, Wine's row of %s shows status %lu, %llu bytes in, %llu out\n", when, name.c_str(),
                row.operStatus, static_cast<unsigned long long>(row.in), static_cast<unsigned long long>(row.out));
  }
  return rows;
}

// Every interface the kernel gives an address is in Wine's table with that address: else the
// program could not count it, and the test would be about Wine.
void ExpectWineLists(const Interfaces& kernel) {
  const std::vector<WineRow> rows = WineRows();
  for (const std::string& name : kernel.counted) {
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const WineRow& r) { return r.name == name; });
    EXPECT_TRUE(row != rows.end() && row->address == kernel.addresses.at(name))
        << "Wine's table does not list " << name << " with the kernel's address " << kernel.addresses.at(name);
  }
}

// ---- Following a tick.

// The program's label and its newest bar after a tick, and the kernel and the clock around the
// tick's sample.
struct Seen {
  Reading before, after;  // the kernel just before the tick was let go; once its sample was over
  DWORD letGoAt = 0;      // GetTickCount(), before the program's own reading of it
  DWORD sampledBy = 0;    // GetTickCount() once the sample was over: the program's reading was earlier
  DWORD heldMs = 0;       // from the tick's arrival at the gate to its release
  std::string label;      // after this tick
  int newestBar = -1;     // after this tick
  bool tight = false;     // `after` was read as soon as the label changed
};

std::string LabelBytes(HWND window) { return BytesIn1251(TextOf(ChildById(window, kLabelId))); }

// Lets the held tick go on and follows it to the next check, reading the kernel and the clock
// just before the sample and as soon as the label shows its result. `sampled`, when given, runs
// once the sample is over (the label changed, or else the next tick is held), with `tick` as far
// as it is known: what it starts lands before the next sample if it ends before the next tick is
// let go.
bool FollowTick(Run& run, const std::function<void(const Seen&)>& sampled, Seen& tick) {
  const std::string shown = run.last().label;  // the look while this tick is held
  tick.before = ReadKernel();
  tick.letGoAt = GetTickCount();
  tick.heldMs = tick.letGoAt - run.heldSince();
  run.LetGo();
  // The tick sets the label after its sample (when its text is new): the kernel then, at once.
  while (!run.NextTickBegan(1)) {
    if (LabelBytes(run.window()) != shown) {
      tick.sampledBy = GetTickCount();
      tick.after = ReadKernel();
      tick.tight = true;
      if (sampled) sampled(tick);
      break;
    }
  }
  if (!run.WaitForNextTick()) return false;
  if (!tick.tight) {
    tick.sampledBy = run.heldSince();  // the sample came back before the next check
    tick.after = ReadKernel();
    if (sampled) sampled(tick);
  }
  tick.label = run.last().label;
  tick.newestBar = run.last().bars.empty() ? -1 : run.last().bars.front();
  return true;
}

// ---- What a tick must show.

// The program's rules for the time between two of its samples: less than half a period, the
// later is dropped; within its timer's jitter of a period (0.98-1.02 s), the bytes are shown as
// they are; any other gap up to three periods, the bytes per second over it; longer, the later
// sample only starts a new comparison. Both ends are the system's millisecond clock, which the
// program and the harness read alike, in steps of a millisecond.
constexpr DWORD kDroppedBelowMs = kShortestComparedGap, kBandFromMs = kAboutOnePeriodFrom,
                kBandToMs = kAboutOnePeriodTo, kComparedUpToMs = kLongestComparedGap;
constexpr DWORD kClockStepMs = 1;
constexpr double kRounding = 1024 * 0.005;  // the label's rounding to a hundredth of a KB
constexpr double kBytesPerPixel = 10 * 1024;  // the graph's scale: 10 KB a second a pixel
constexpr int kGraphFull = 50, kOverFullBar = 49;  // a bar beyond the top is drawn one short

// The program's gap between the samples of two ticks, within the moments the harness read the
// clock around each.
struct Gap {
  DWORD least = 0, most = 0;
  bool InBand() const { return least >= kBandFromMs && most <= kBandToMs; }
};

Gap GapBetween(const Seen& before, const Seen& tick) {
  const DWORD least = tick.letGoAt - before.sampledBy;
  return {least > kClockStepMs ? least - kClockStepMs : 0, tick.sampledBy - before.letGoAt + kClockStepMs};
}

// One way the program may have taken a gap: as about one second (the bytes themselves), or as
// some time within [fromMs, toMs] (the bytes per second over it).
struct Reckoning {
  bool asBytes;
  double fromMs, toMs;
  // What it makes of [least, most] bytes.
  std::pair<double, double> Of(uint64_t least, uint64_t most) const {
    if (asBytes) return {static_cast<double>(least), static_cast<double>(most)};
    return {static_cast<double>(least) * 1000 / toMs, static_cast<double>(most) * 1000 / fromMs};
  }
  std::string Name() const {
    return asBytes ? "as bytes" : "per second over " + std::to_string(std::lround(fromMs)) + "-" +
                                      std::to_string(std::lround(toMs)) + " ms";
  }
};

// Every way the program may have taken `gap`; `uncompared` says whether it may also not have
// compared at all (a gap that may be shorter than 0.5 s or longer than 3 s).
std::vector<Reckoning> ReckoningsOf(Gap gap, bool& uncompared) {
  std::vector<Reckoning> out;
  const double least = gap.least, most = gap.most;
  if (least <= kBandToMs && most >= kBandFromMs) out.push_back({true, 0, 0});
  const double belowTo = std::min<double>(most, kBandFromMs - 1), belowFrom = std::max<double>(least, kDroppedBelowMs);
  if (belowFrom <= belowTo) out.push_back({false, belowFrom, belowTo});
  const double aboveFrom = std::max<double>(least, kBandToMs + 1), aboveTo = std::min<double>(most, kComparedUpToMs);
  if (aboveFrom <= aboveTo) out.push_back({false, aboveFrom, aboveTo});
  uncompared = least < kDroppedBelowMs || most > kComparedUpToMs;
  return out;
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

// Whether `bar` pixels stand for somewhere in [least, most] bytes a second, within a pixel.
bool BarFits(int bar, double least, double most) {
  const double low = least / kBytesPerPixel - 1, high = most / kBytesPerPixel + 1;
  if (bar == kOverFullBar && high > kGraphFull) return true;
  return bar >= 0 && bar <= kGraphFull && bar >= low && bar <= high;
}

enum class Verdict { Judged, NotCompared, Failed };

struct Judgement {
  Verdict verdict = Verdict::Failed;
  Gap gap;
  bool asBytes = false;  // judged as the bytes of about a second, not as bytes per second
  double in = 0, out = 0;  // the label's figures, in bytes
  Bytes least, most;       // what the kernel counted between the two samples, at least and at most
};

// Tick k (seen[k], counted from 0) shows what the kernel counted on `counted` between samples
// k - 1 and k, as the gap between them says, give or take the label's rounding; its newest
// column is that Вх at 10 KB a pixel. A tick that keeps the label of the one before lost its
// comparison: under steady traffic the old figures could pass for the new, but the trickle each
// way (or the harness's own datagrams, where the trickle is silenced) makes two compared ticks
// alike in both figures far less than once in a thousand runs. A gap that may have been too long
// or short to compare excuses it.
Judgement JudgeTick(const std::vector<Seen>& seen, size_t k, const std::vector<std::string>& counted) {
  const Seen& tick = seen[k];
  const Seen& before = seen[k - 1];
  Judgement j;
  j.gap = GapBetween(before, tick);
  j.least = {Sum(tick.before, counted).rx - Sum(before.after, counted).rx,
             Sum(tick.before, counted).tx - Sum(before.after, counted).tx};
  j.most = {Sum(tick.after, counted).rx - Sum(before.before, counted).rx,
            Sum(tick.after, counted).tx - Sum(before.before, counted).tx};
  const std::string gap = std::to_string(j.gap.least) + "-" + std::to_string(j.gap.most) + " ms";
  bool uncompared = false;
  const std::vector<Reckoning> reckonings = ReckoningsOf(j.gap, uncompared);
  if (tick.label == before.label) {
    if (uncompared) {
      std::printf("live: tick %zu came %s after the one before and was not compared\n", k + 1, gap.c_str());
      j.verdict = Verdict::NotCompared;
      return j;
    }
    ADD_FAILURE() << "tick " << k + 1 << " came " << gap << " after the one before and still shows its label: "
                  << Readable1251(tick.label);
    return j;
  }
  if (!ParseStatus(tick.label, j.in, j.out)) {
    ADD_FAILURE() << "tick " << k + 1 << " shows no status line: " << Readable1251(tick.label);
    return j;
  }
  std::string tried;
  for (const Reckoning& r : reckonings) {
    const auto [inLeast, inMost] = r.Of(j.least.rx, j.most.rx);
    const auto [outLeast, outMost] = r.Of(j.least.tx, j.most.tx);
    const bool in = j.in >= inLeast - kRounding && j.in <= inMost + kRounding;
    const bool out = j.out >= outLeast - kRounding && j.out <= outMost + kRounding;
    const bool bar = BarFits(tick.newestBar, inLeast, inMost);
    if (in && out && bar) {
      j.verdict = Verdict::Judged;
      j.asBytes = r.asBytes;
      return j;
    }
    char line[300];
    std::snprintf(line, sizeof line, "\n  %s: in %.2f-%.2f, out %.2f-%.2f bytes, a bar of %.1f-%.1f pixels",
                  r.Name().c_str(), inLeast, inMost, outLeast, outMost, inLeast / kBytesPerPixel,
                  inMost / kBytesPerPixel);
    tried += line;
  }
  ADD_FAILURE() << "tick " << k + 1 << " came " << gap << " after the one before; the label shows " << j.in
                << " bytes in and " << j.out << " out, the newest column is " << tick.newestBar << " pixels; between "
                << "the program's samples the kernel counted " << j.least.rx << "-" << j.most.rx << " bytes in and "
                << j.least.tx << "-" << j.most.tx << " out, which the program could show as:" << tried;
  return j;
}

// The gaps, the holds and how the ticks were judged: a line for the log, and a table of the ticks
// in the run's directory.
void Summarize(const char* what, const Run& run, const std::vector<Seen>& seen, const std::vector<Judgement>& judged) {
  std::string table = "tick gap-ms held-ms sample-ms in-least in-most out-least out-most shown-in shown-out bar verdict\n";
  for (size_t k = 1; k < seen.size(); ++k) {
    const Judgement& j = judged[k];
    char line[400];
    std::snprintf(line, sizeof line, "%zu %lu-%lu %lu %lu %llu %llu %llu %llu %.2f %.2f %d %s\n", k + 1, j.gap.least,
                  j.gap.most, seen[k].heldMs, seen[k].sampledBy - seen[k].letGoAt,
                  static_cast<unsigned long long>(j.least.rx), static_cast<unsigned long long>(j.most.rx),
                  static_cast<unsigned long long>(j.least.tx), static_cast<unsigned long long>(j.most.tx), j.in, j.out,
                  seen[k].newestBar,
                  j.verdict == Verdict::NotCompared ? "not-compared"
                  : j.verdict == Verdict::Failed    ? "FAILED"
                  : j.asBytes                       ? "bytes"
                                                    : "per-second");
    table += line;
  }
  WriteWholeFile(run.directory() + L"\\ticks.txt", table);
  // Gaps only of ticks read tightly around both samples: the first sample shows nothing, and so
  // is only known to have come before the next tick.
  DWORD leastGap = UINT32_MAX, mostGap = 0, widest = 0, leastHeld = UINT32_MAX, mostHeld = 0;
  int asBytes = 0, perSecond = 0, uncompared = 0, inBand = 0;
  for (size_t k = 1; k < seen.size(); ++k) {
    if (seen[k].tight && seen[k - 1].tight) {
      leastGap = std::min(leastGap, judged[k].gap.least);
      mostGap = std::max(mostGap, judged[k].gap.most);
      widest = std::max(widest, judged[k].gap.most - judged[k].gap.least);
    }
    leastHeld = std::min(leastHeld, seen[k].heldMs);
    mostHeld = std::max(mostHeld, seen[k].heldMs);
    inBand += judged[k].gap.InBand();
    if (judged[k].verdict == Verdict::Judged) (judged[k].asBytes ? asBytes : perSecond)++;
    uncompared += judged[k].verdict == Verdict::NotCompared;
  }
  char gaps[100] = "no gap read tightly";
  if (mostGap > 0) std::snprintf(gaps, sizeof gaps, "gaps within %lu-%lu ms (each known to %lu ms)", leastGap, mostGap, widest);
  std::printf("live: %s: %zu ticks; %s, %d surely in the band; held %lu-%lu ms; judged %d as bytes, %d as bytes per "
              "second; %d not compared\n",
              what, seen.size(), gaps, inBand, leastHeld, mostHeld, asBytes, perSecond, uncompared);
}

// ---- The network run_live.sh made.

constexpr int kPayload = 1200, kWireOverhead = 8 + 20 + 14;  // UDP, IPv4, Ethernet headers
// Traffic that is not the generator's: its trickle (live_traffic.py, TRICKLE_MAX) and ARP.
constexpr double kTrickleMax = 20 * (512 + kWireOverhead);

// As its environment names it: the veth whose other end is in the namespace, and the traffic
// generator's commands over it.
struct LiveNetwork {
  std::string veth = EnvironmentValue("NETGLANCE_LIVE_VETH");
  std::string peer = EnvironmentValue("NETGLANCE_LIVE_PEER");
  std::string ns = EnvironmentValue("NETGLANCE_LIVE_NAMESPACE");
  std::string work = EnvironmentValue("NETGLANCE_LIVE_WORK");
  std::string full = EnvironmentValue("NETGLANCE_LIVE_FULL");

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

// The generator's traffic each way, and the ticks followed since both ended: a run follows the
// program until two ticks after the traffic, the first of which still shows its last part.
struct Traffic {
  std::unique_ptr<LinuxCommand> in, out;
  int ticksAfter = -1;  // until both have ended

  bool Over() const { return ticksAfter >= 2; }

  // Follows the held tick (FollowTick) onto the end of `seen`, and counts it.
  bool Follow(Run& run, const std::function<void(const Seen&)>& sampled, std::vector<Seen>& seen) {
    Seen tick;
    if (!FollowTick(run, sampled, tick)) return false;
    seen.push_back(tick);
    if (ticksAfter >= 0) {
      ++ticksAfter;
    } else if (in && out && in->Ended() && out->Ended()) {
      ticksAfter = 0;
    }
    return true;
  }

  // The traffic ended within the `ticks` followed, and both generators sent all of it.
  ::testing::AssertionResult EndedWell(size_t ticks) const {
    if (!Over()) return ::testing::AssertionFailure() << "the traffic did not end within " << ticks << " ticks";
    // Both have ended by now: each has an exit status.
    for (const auto& [generator, way] : {std::pair{in.get(), "in"}, std::pair{out.get(), "out"}}) {
      const int status = *generator->Ended();
      if (status != 0) return ::testing::AssertionFailure() << "the traffic generator (" << way << ") ended with " << status;
    }
    return ::testing::AssertionSuccess();
  }
};

// A UDP socket of the harness's, for datagrams to one address.
class UdpSocket {
 public:
  UdpSocket(const std::string& address, int port) {
    WSADATA data;
    started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    socket_ = started_ ? socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP) : INVALID_SOCKET;
    to_.sin_family = AF_INET;
    to_.sin_port = htons(static_cast<u_short>(port));
    to_.sin_addr.s_addr = inet_addr(address.c_str());
  }
  ~UdpSocket() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    if (started_) WSACleanup();
  }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  bool ok() const { return socket_ != INVALID_SOCKET && to_.sin_addr.s_addr != INADDR_NONE; }

  bool Send(const std::string& datagram) {
    return sendto(socket_, datagram.data(), static_cast<int>(datagram.size()), 0, reinterpret_cast<sockaddr*>(&to_),
                  sizeof to_) == static_cast<int>(datagram.size());
  }
  // A datagram that came within `timeoutMs`, if one did.
  std::optional<std::string> Receive(DWORD timeoutMs) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(socket_, &readable);
    timeval wait = {static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000 * 1000)};
    if (select(0, &readable, nullptr, nullptr, &wait) != 1) return std::nullopt;
    char datagram[512];
    const int got = recv(socket_, datagram, sizeof datagram, 0);
    return got > 0 ? std::string(datagram, static_cast<size_t>(got)) : std::string();
  }

 private:
  bool started_ = false;
  SOCKET socket_ = INVALID_SOCKET;
  sockaddr_in to_ = {};
};

// The filler of run_live.sh (live_traffic.py filler), asked over UDP on the loopback interface,
// which the program leaves out: a request starts a fill at once, without a process to start, and
// its answer says what the kernel counted on the full veth before and after it.
struct Fill {
  uint64_t from = 0, to = 0;
  unsigned ms = 0;
};

class Filler {
 public:
  explicit Filler(int port) : socket_("127.0.0.1", port) {}
  bool ok() const { return socket_.ok(); }
  bool Request(uint64_t bytes) { return socket_.Send("fill " + std::to_string(bytes)); }
  // The answer to the request, if it came within `timeoutMs`; a failure if it was no fill's.
  std::optional<Fill> Answer(DWORD timeoutMs) {
    const std::optional<std::string> answer = socket_.Receive(timeoutMs);
    if (!answer) return std::nullopt;
    Fill fill;
    unsigned long long from = 0, to = 0;
    if (std::sscanf(answer->c_str(), "filled %llu %llu %u", &from, &to, &fill.ms) != 3) {
      ADD_FAILURE() << "the filler answered: " << *answer;
      return Fill{};
    }
    fill.from = from;
    fill.to = to;
    return fill;
  }

 private:
  UdpSocket socket_;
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
  // One tick, in the first phase, is held this much longer than the others: its gap is then
  // surely outside the band, and it must show the bytes per second over the gap.
  constexpr size_t kHeldTick = 5;
  constexpr DWORD kLongHoldMs = 400;
  ExpectWinesIpHelper();
  if (HasFatalFailure()) return;

  const Interfaces kernel = KernelInterfaces();
  std::printf("live: counted interfaces: %s; left out: %s\n", Joined(kernel.counted).c_str(),
              Joined(kernel.leftOut).c_str());
  ASSERT_TRUE(Has(kernel.counted, net.veth)) << "the kernel gives " << net.veth << " no hardware address";
  ASSERT_TRUE(Has(kernel.leftOut, "lo")) << "the kernel gives lo a hardware address";
  EXPECT_FALSE(Has(kernel.counted, net.peer) || Has(kernel.leftOut, net.peer)) << "the end in the other namespace is here";
  ExpectWineLists(kernel);

  const Row row = LiveRow();
  StandinDlls dlls(row);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  harness::Run run(row, row.name);
  ASSERT_TRUE(run.Start());
  std::vector<Seen> seen;
  Traffic traffic;
  // Traffic from the third tick on (the first only samples, the second shows the trickle); two
  // ticks after it ended, the first of which still shows its last part.
  while (!traffic.Over() && seen.size() < row.ticks.size()) {
    if (seen.size() + 1 == kHeldTick) {
      // The one wait on the clock: it is what makes this gap long, not a wait for the program.
      const DWORD held = GetTickCount() - run.heldSince();
      if (held < kLongHoldMs) Sleep(kLongHoldMs - held);
    }
    // The generator starts once the second tick's sample is over, not while a tick is held.
    const auto sampled = [&](const Seen&) {
      if (seen.size() != 1) return;
      traffic.in = net.Send(true, kPhaseSeconds, {kInRates[0], kInRates[1]}, "sent-in");
      traffic.out = net.Send(false, kPhaseSeconds, {kOutRates[0], kOutRates[1]}, "sent-out");
    };
    ASSERT_TRUE(traffic.Follow(run, sampled, seen));
  }
  ASSERT_TRUE(traffic.EndedWell(seen.size()));
  ASSERT_TRUE(run.Close(Ending::WmClose));
  EXPECT_EQ(run.exitCode().value_or(1), 0u);
  const Interfaces afterwards = KernelInterfaces();
  EXPECT_TRUE(afterwards.counted == kernel.counted && afterwards.leftOut == kernel.leftOut)
      << "the interfaces changed during the run: " << Joined(afterwards.counted) << "; " << Joined(afterwards.leftOut);

  int tight = 0;
  std::set<int> heights, inRatesSeen, outRatesSeen;
  std::vector<Judgement> judged(seen.size());
  for (size_t k = 1; k < seen.size(); ++k) {
    const Seen& tick = seen[k];
    const Seen& before = seen[k - 1];
    tight += tick.tight && before.tight;
    judged[k] = JudgeTick(seen, k, kernel.counted);
    if (judged[k].verdict != Verdict::Judged) continue;
    if (tick.newestBar > 0 && tick.newestBar < kOverFullBar) heights.insert(tick.newestBar);
    // The veth's own rate over the tick, to tell the generator's phases.
    const double seconds = (tick.letGoAt - before.letGoAt) / 1000.0;
    const double vethIn = static_cast<double>(Of(tick.before, net.veth).rx - Of(before.before, net.veth).rx) / seconds;
    const double vethOut = static_cast<double>(Of(tick.before, net.veth).tx - Of(before.before, net.veth).tx) / seconds;
    for (int rate : kInRates) {
      if (std::fabs(vethIn - rate) <= 0.1 * rate) inRatesSeen.insert(rate);
    }
    for (int rate : kOutRates) {
      if (std::fabs(vethOut - rate) <= 0.1 * rate) outRatesSeen.insert(rate);
    }
  }
  Summarize("the generator's phases", run, seen, judged);
  ASSERT_GT(seen.size(), kHeldTick);
  const Judgement& held = judged[kHeldTick - 1];
  EXPECT_TRUE(held.verdict == Verdict::Judged && !held.asBytes && held.gap.least > kBandToMs)
      << "tick " << kHeldTick << ", held " << seen[kHeldTick - 1].heldMs << " ms, came " << held.gap.least << "-"
      << held.gap.most << " ms after the one before: it should show the bytes per second over that";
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
  for (auto [file, carried] :
       {std::pair{"/sent-in", Of(last.after, net.veth).rx - Of(first.before, net.veth).rx},
        std::pair{"/sent-out", Of(last.after, net.veth).tx - Of(first.before, net.veth).tx}}) {
    const std::string report = ReadWholeFile(WindowsPath(net.work + file));
    unsigned long long datagrams = 0, bytes = 0;
    ASSERT_EQ(std::sscanf(report.c_str(), "sent %llu %llu", &datagrams, &bytes), 2) << file << ": " << report;
    EXPECT_TRUE(bytes <= carried && carried <= bytes + kTrickleMax * span + 4096)
        << file << ": the kernel counted " << carried << " bytes over the veth for the " << bytes << " sent";
  }
  EXPECT_GE(Sum(last.after, kernel.leftOut).rx - Sum(first.before, kernel.leftOut).rx, 100u * 1024)
      << "too little traffic went over the interfaces the program leaves out (lo) for counting them to show";
}

// More than 2^31 bytes in one second on one interface: the full veth, whose receive counter
// run_live.sh filled beyond 2^31 and short of 2^32, gets two fills of more than 2^31 bytes while
// the program watches, each wholly within one tick, and with the trickle silenced, so that nothing
// else comes in while the harness reads the kernel around the samples: the kernel's count of the
// tick is then one number, and the label must show it to within its rounding, or as bytes per
// second over the tick's gap where that may lie outside the band (a 32-bit reckoning would drop
// the row, or count 2^32 too few, which no reckoning of the gap explains; the band is 40 ms wide,
// and on a busy machine the harness knows a gap to 50 ms, so it cannot wait for a gap surely in
// it). One of the fitting
// fills must take the counter past a multiple of 2^32, where its low 32 bits wrap (the first takes
// it past 2^32 itself, unless a fill before it did not fit; else fills go on until one does), and
// every tick across that crossing, and the one after the last fill, must still be what the kernel
// counted. A fill that ended after the next sample, or had company
// around a sample is tried again on a later tick, a few times at most. In place of the trickle the
// harness sends a datagram of its own over the veth after every sample, of 200 and 400 bytes in
// turn: it is counted before the harness reads the kernel again, and it makes each tick's Исх
// differ from the one before, so that every tick changes the label (and is followed tightly), a
// fill's tick that lost its comparison too.
TEST(Live, MoreThan2To31BytesInOneTickAreShownAsTheKernelCountedThem) {
  const LiveNetwork net;
  if (net.veth.empty()) GTEST_SKIP() << "no network of the live test (tests/live/run_live.sh makes one)";
  constexpr uint64_t kFillBytes = (uint64_t{1} << 31) + (uint64_t{1} << 24);
  constexpr int kFillsWanted = 2, kMostFills = 8;
  constexpr size_t kMostTicks = 3 + 2 * kMostFills;  // a fill that straddles a sample costs two
  ExpectWinesIpHelper();
  if (HasFatalFailure()) return;

  const Interfaces kernel = KernelInterfaces();
  ASSERT_TRUE(Has(kernel.counted, net.full)) << "the kernel gives " << net.full << " no hardware address";
  ExpectWineLists(kernel);
  const uint64_t startRx = Of(ReadKernel(), net.full).rx;
  ASSERT_TRUE(startRx > uint64_t{1} << 31 && startRx < uint64_t{1} << 32)
      << net.full << " received " << startRx << " bytes, not between 2^31 and 2^32";
  Filler filler(std::atoi(EnvironmentValue("NETGLANCE_LIVE_FILLER_PORT").c_str()));
  ASSERT_TRUE(filler.ok()) << "no socket to ask the filler with";
  // The trickle sends nothing while this file is there (live_traffic.py), from well before the
  // program's first sample.
  struct Quiet {
    std::wstring file = WindowsPath(EnvironmentValue("NETGLANCE_LIVE_QUIET"));
    Quiet() { EXPECT_TRUE(WriteWholeFile(file, "")) << "cannot silence the trickle"; }
    ~Quiet() { DeleteFileW(file.c_str()); }
  } quiet;
  UdpSocket beacon(EnvironmentValue("NETGLANCE_LIVE_THERE"), std::atoi(EnvironmentValue("NETGLANCE_LIVE_PORT").c_str()));
  ASSERT_TRUE(beacon.ok()) << "no socket for the harness's own datagrams";

  const Row row = LiveRow();
  StandinDlls dlls(row);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  harness::Run run(row, std::string(row.name) + "-fills");
  ASSERT_TRUE(run.Start());

  // A fill asked for once tick `into` - 1 was sampled, meant to land wholly before the sample of
  // tick `into` (counted from 0).
  struct Attempt {
    size_t into = 0;
    std::optional<Fill> fill;
    bool fitted = false;
    std::string why;  // why it did not fit
  };
  std::vector<Attempt> attempts;
  std::vector<Seen> seen;
  int fitted = 0, ticksAfterFills = 0;
  bool crossed = false;  // by a fill that fitted
  const auto wanted = [&] { return fitted < kFillsWanted || !crossed; };
  const auto answered = [&] {
    if (!attempts.empty() && !attempts.back().fill) attempts.back().fill = filler.Answer(0);
  };
  // Once a tick's sample is over: whether the fill meant for it fitted, and the next one.
  const auto sampled = [&](const Seen& tick) {
    const size_t k = seen.size();
    answered();
    if (!attempts.empty() && attempts.back().into == k) {
      Attempt& a = attempts.back();
      if (!a.fill) {
        a.why = "still filling when the tick was sampled";
      } else if (Of(tick.before, net.full).rx != a.fill->to) {
        a.why = "ended after the tick was let go";
      } else if (Sum(tick.before, kernel.counted).rx - Sum(seen[k - 1].after, kernel.counted).rx !=
                 Sum(tick.after, kernel.counted).rx - Sum(seen[k - 1].before, kernel.counted).rx) {
        a.why = "with other bytes coming in while the harness read the kernel around a sample";
      } else {
        a.fitted = true;
        ++fitted;
        crossed |= a.fill->from >> 32 != a.fill->to >> 32;
      }
    }
    const bool idle = attempts.empty() || attempts.back().fill;
    if (tick.tight && idle && wanted() && attempts.size() < kMostFills && k >= 1) {
      Attempt next;
      next.into = k + 1;
      attempts.push_back(next);
      EXPECT_TRUE(filler.Request(kFillBytes)) << "the request for a fill was not sent";
    }
    EXPECT_TRUE(beacon.Send(std::string(k % 2 ? 400 : 200, 'b'))) << "the harness's datagram was not sent";
  };
  // The first tick only samples, the second shows the harness's datagram alone; the fills from the
  // third tick on; one tick after the last fill.
  while (ticksAfterFills < 1 && seen.size() < kMostTicks) {
    Seen tick;
    ASSERT_TRUE(FollowTick(run, sampled, tick));
    seen.push_back(tick);
    const bool done = !wanted() || (attempts.size() == kMostFills && attempts.back().fill);
    if (done && attempts.back().into + 1 < seen.size()) ++ticksAfterFills;
    ASSERT_FALSE(!attempts.empty() && !attempts.back().fill && seen.size() > attempts.back().into + 5)
        << "the filler did not answer within five ticks";
  }
  ASSERT_TRUE(run.Close(Ending::WmClose));
  EXPECT_EQ(run.exitCode().value_or(1), 0u);
  if (!attempts.empty() && !attempts.back().fill) attempts.back().fill = filler.Answer(kProgramTimeoutMs);

  std::vector<Judgement> judged(seen.size());
  for (size_t k = 1; k < seen.size(); ++k) judged[k] = JudgeTick(seen, k, kernel.counted);
  Summarize("fills", run, seen, judged);
  std::string tried;
  for (const Attempt& a : attempts) {
    const Fill f = a.fill.value_or(Fill{});
    tried += "\n  into tick " + std::to_string(a.into + 1) + ": " + std::to_string(f.to - f.from) + " bytes in " +
             std::to_string(f.ms) + " ms, " + (a.fitted ? "fitted" : a.why);
    std::printf("live: a fill of %llu bytes in %u ms meant for tick %zu %s\n",
                static_cast<unsigned long long>(f.to - f.from), f.ms, a.into + 1, a.fitted ? "fitted" : a.why.c_str());
  }
  ASSERT_GE(fitted, kFillsWanted) << "fills that landed wholly within one tick:" << tried;
  EXPECT_TRUE(crossed) << "no fill that fitted took " << net.full << "'s counter past a multiple of 2^32:" << tried;

  for (const Attempt& a : attempts) {
    if (!a.fitted) continue;
    const size_t k = a.into;
    ASSERT_LT(k, seen.size());
    // No byte of it before the previous tick's sample was over, and none after this one began.
    EXPECT_EQ(a.fill->from, Of(seen[k - 1].after, net.full).rx) << "the full veth carried more than the fills";
    const uint64_t carried = a.fill->to - a.fill->from;
    EXPECT_GT(carried, uint64_t{1} << 31);
    const Judgement& j = judged[k];
    EXPECT_EQ(j.verdict, Verdict::Judged) << "tick " << k + 1 << " of a fill";
    std::printf("live: tick %zu, %lu-%lu ms after the one before, shows %.2f bytes in (%s); the kernel counted %llu, "
                "%llu of them the fill's (%s from %llu to %llu)\n",
                k + 1, j.gap.least, j.gap.most, j.in, j.verdict != Verdict::Judged ? "fits no reckoning" : j.asBytes ? "as bytes" : "per second",
                static_cast<unsigned long long>(j.least.rx), static_cast<unsigned long long>(carried),
                net.full.c_str(), static_cast<unsigned long long>(a.fill->from),
                static_cast<unsigned long long>(a.fill->to));
  }
  // The tick after the last fill carries next to nothing: the program compares on from there.
  EXPECT_EQ(judged.back().verdict, Verdict::Judged) << "the last tick";

  // Wine's row holds the kernel's whole counter, past 2^32: its table is the 64-bit one.
  const uint64_t endRx = Of(ReadKernel(), net.full).rx;
  const std::vector<WineRow> rows = ShowRows(net.full, "after the fills");
  EXPECT_TRUE(rows.size() == 1 && rows[0].in == endRx && endRx > uint64_t{1} << 32)
      << "Wine's table does not show the " << endRx << " bytes " << net.full << " received";
}

// Interfaces that come and go while the veth carries traffic: another veth pair is made and
// removed again, and the idle full veth, whose receive counter stands above 2^31 (filled before
// the program started, and by the fills above), is deleted. Wine then keeps listing the deleted
// interfaces, with another status and both counters 0: to the program, a reset of its 64-bit
// counters. Compared with itself such a row must add nothing, and the rows that stay must add
// what they carried. Neither of the two veths carries a byte while the program watches
// (checked), so every tick must still be what the kernel counted on the other interfaces, give or
// take the label's rounding alone.
TEST(Live, InterfacesThatComeAndGoLeaveEveryTickWhatTheOthersCarried) {
  const LiveNetwork net;
  if (net.veth.empty()) GTEST_SKIP() << "no network of the live test (tests/live/run_live.sh makes one)";
  const std::string& full = net.full;
  const std::string extra = EnvironmentValue("NETGLANCE_LIVE_EXTRA");
  const std::string extraPeer = EnvironmentValue("NETGLANCE_LIVE_EXTRA_PEER");
  constexpr int kInRate = 204800, kOutRate = 153600, kSeconds = 9;
  ExpectWinesIpHelper();
  if (HasFatalFailure()) return;

  const Interfaces kernel = KernelInterfaces();
  ASSERT_TRUE(Has(kernel.counted, net.veth)) << "the kernel gives " << net.veth << " no hardware address";
  ASSERT_TRUE(Has(kernel.counted, full)) << "the kernel gives " << full << " no hardware address";
  ASSERT_FALSE(Has(kernel.counted, extra)) << extra << " is there before the run made it";
  ExpectWineLists(kernel);
  const Bytes fullBytes = Of(ReadKernel(), full);
  ASSERT_GT(fullBytes.rx, uint64_t{1} << 31) << full << " received too little";
  ASSERT_LT(fullBytes.tx, 1u << 20) << full << " sent more than a little";
  std::vector<std::string> others;
  for (const std::string& name : kernel.counted) {
    if (name != full) others.push_back(name);
  }
  WineRow fullBefore;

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
       .after = [&] { EXPECT_EQ(RowsNamed(extra).size(), 1u) << "Wine's table does not list " << extra; }},
      {.what = "the deletion of " + extra,
       .command = "ip link del " + extra,
       .before =
           [&] {
             const Bytes b = Of(ReadKernel(), extra);
             EXPECT_EQ(b.rx, 0u) << extra << " received";
             EXPECT_EQ(b.tx, 0u) << extra << " sent";
           }},
      {.what = "the deletion of " + full,
       .command = "ip link del " + full,
       .before =
           [&] {
             const Bytes b = Of(ReadKernel(), full);
             EXPECT_EQ(b.rx, fullBytes.rx) << full << " received while the program watched";
             EXPECT_EQ(b.tx, fullBytes.tx) << full << " sent while the program watched";
             // The program's last sample of it: the kernel's whole counter.
             const std::vector<WineRow> rows = ShowRows(full, "before its deletion");
             EXPECT_TRUE(rows.size() == 1 && rows[0].in == fullBytes.rx)
                 << "Wine's table does not show what " << full << " received";
             if (!rows.empty()) fullBefore = rows[0];
           },
       .after =
           [&] {
             // Wine 8 keeps the row with status 4 (IfOperStatusUnknown), where the kernel's
             // interface was up (1), and both counters 0.
             const std::vector<WineRow> rows = ShowRows(full, "after its deletion");
             EXPECT_TRUE(rows.size() == 1 && rows[0].operStatus != fullBefore.operStatus && rows[0].in == 0 &&
                         rows[0].out == 0)
                 << "Wine no longer keeps a deleted interface's row with another status and both counters 0, the row "
                 << "this test is about";
           }},
  };

  const Row row = LiveRow();
  StandinDlls dlls(row);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  harness::Run run(row, std::string(row.name) + "-changes");
  ASSERT_TRUE(run.Start());
  std::vector<Seen> seen;
  Traffic traffic;
  std::unique_ptr<LinuxCommand> change;
  size_t made = 0;
  std::optional<size_t> firstBusyTick;
  // The generator's traffic from the third tick on; the changes on every other tick from the one
  // after its first; two ticks after the traffic ended, and one after the last change.
  std::function<void()> afterChange;
  while ((!traffic.Over() || change || afterChange) && seen.size() < row.ticks.size()) {
    if (change) {
      ASSERT_EQ(change->Wait(kProgramTimeoutMs), 0) << changes[made - 1].what << ": " << changes[made - 1].command;
      change.reset();
      afterChange = changes[made - 1].after;
    }
    const size_t k = seen.size();
    // Whatever is not the change itself comes once a sample is over, not while a tick is held.
    const auto sampled = [&](const Seen& t) {
      if (afterChange) {
        afterChange();
        afterChange = nullptr;
      }
      if (k == 1) {
        traffic.in = net.Send(true, kSeconds, {kInRate}, "sent-in-changes");
        traffic.out = net.Send(false, kSeconds, {kOutRate}, "sent-out-changes");
      }
      if (!firstBusyTick && k > 0 && Of(t.before, net.veth).rx - Of(seen[k - 1].before, net.veth).rx >= kInRate / 2) {
        firstBusyTick = k;
      }
      if (firstBusyTick && made < std::size(changes) && k == *firstBusyTick + 1 + 2 * made) {
        Change& next = changes[made++];
        if (next.before) next.before();
        next.tick = k + 1;
        change = std::make_unique<LinuxCommand>(next.command);
      }
    };
    ASSERT_TRUE(traffic.Follow(run, sampled, seen));
  }
  ASSERT_EQ(made, std::size(changes)) << "the traffic was not seen in time for the changes";
  ASSERT_FALSE(change) << changes[made - 1].what << " had not ended when the run did";
  ASSERT_TRUE(traffic.EndedWell(seen.size()));
  ASSERT_TRUE(run.Close(Ending::WmClose));
  EXPECT_EQ(run.exitCode().value_or(1), 0u);

  std::vector<Judgement> judged(seen.size());
  for (size_t k = 1; k < seen.size(); ++k) {
    std::string during;
    for (const Change& c : changes) {
      if (c.tick == k) during = "; " + c.what + " came within this tick";
    }
    SCOPED_TRACE("tick " + std::to_string(k + 1) + during);
    judged[k] = JudgeTick(seen, k, others);
  }
  Summarize("interfaces that come and go", run, seen, judged);
  std::printf("live: the changes came within ticks %zu, %zu and %zu\n", changes[0].tick + 1, changes[1].tick + 1,
              changes[2].tick + 1);
  for (const Change& c : changes) {
    // The veth carried the generator's traffic in that tick: had the tick been lost, or the veth's
    // row with it, its label could not be what the kernel counted.
    const uint64_t carried = Of(seen[c.tick].before, net.veth).rx - Of(seen[c.tick - 1].before, net.veth).rx;
    EXPECT_GE(carried, uint64_t{kInRate} / 2) << "too little traffic in the tick of " << c.what;
    if (judged[c.tick].verdict == Verdict::NotCompared) std::printf("live: the tick of %s was not judged\n", c.what.c_str());
  }
  // And the program goes on comparing after the full veth is gone.
  const size_t deleted = changes[std::size(changes) - 1].tick;
  EXPECT_TRUE(std::any_of(judged.begin() + static_cast<std::ptrdiff_t>(deleted) + 1, judged.end(),
                          [](const Judgement& j) { return j.verdict == Verdict::Judged; }))
      << "no tick after the deletion of " << full << " was compared";
}

}  // namespace netglance::harness
