// How much one full tick costs next to the least work a tick could do: summing the interface
// table once and writing every byte of the graph image once. The last line printed is the
// ratio of the two, measured in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/history_graph.h"
#include "core/monitor_tick.h"
#include "counters/if_table.h"
#include "counters/interface_sampler.h"

namespace netglance {
namespace {

constexpr uint32_t kRows = kIfTableMaxRows;

void PutU32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }
uint32_t GetU32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// An IP Helper whose table has 513 interfaces with addresses, every one of them summed by the
// tick: the first call writes the table, later calls advance the counters of the first row.
class BenchIpHelper : public IpHelper {
 public:
  bool Load() override { return true; }
  bool ResolveGetIfTable() override { return true; }
  void Unload() override {}
  uint32_t GetIfTable(uint8_t* table, uint32_t*, bool) override {
    if (!written_) {
      PutU32(table, kRows);
      for (uint32_t i = 0; i < kRows; ++i) {
        uint8_t* row = table + kIfTableHeaderSize + i * kIfRowSize;
        PutU32(row + kIfRowSpeed, 100000000);
        PutU32(row + kIfRowPhysAddrLen, 6);
        for (int b = 0; b < 6; ++b) row[kIfRowPhysAddr + b] = static_cast<uint8_t>(i + b);
      }
      written_ = true;
    }
    // Traffic on one interface keeps the tick busy; the system's own cost of writing the table
    // is not ours to measure.
    uint8_t* row = table + kIfTableHeaderSize;
    PutU32(row + kIfRowInOctets, GetU32(row + kIfRowInOctets) + 40000 + (++ticks_ % 7) * 20000);
    PutU32(row + kIfRowOutOctets, GetU32(row + kIfRowOutOctets) + 3);
    return 0;
  }

 private:
  bool written_ = false;
  uint32_t ticks_ = 0;
};

// Two image buffers used in turn, as the view always holds one while the next is drawn; each is
// made black afresh, as a new image is.
class BenchCanvas : public GraphCanvas {
 public:
  BenchCanvas() {
    for (auto& b : buffers_) b.resize(static_cast<size_t>(DibStride(kGraphWidth)) * kGraphHeight);
  }
  GraphImage CreateGraphImage(int, int) override {
    next_ ^= 1;
    std::memset(buffers_[next_].data(), 0, buffers_[next_].size());
    return &buffers_[next_];
  }
  bool OpenDrawing(GraphImage image, PixelBuffer& pixels) override {
    auto* bits = static_cast<std::vector<uint8_t>*>(image);
    pixels = PixelBuffer{bits->data(), kGraphWidth, kGraphHeight, DibStride(kGraphWidth)};
    return true;
  }
  void CloseDrawing(GraphImage) override {}
  void ShowGraphImage(GraphImage image) override { benchmark::DoNotOptimize(image); }
  void ReleaseGraphImage(GraphImage) override {}

 private:
  std::vector<uint8_t> buffers_[2];
  int next_ = 0;
};

class BenchEnv : public MonitorEnv {
 public:
  bool IsOnline() override { return true; }
  bool SampleInterfaceTotals(InterfaceTotals& totals) override { return sampler_.SampleInterfaceTotals(totals); }
  void ShowActivity(ActivityState state) override { benchmark::DoNotOptimize(state); }
  void SetStatusText(const char* text) override { benchmark::DoNotOptimize(text); }

 private:
  BenchIpHelper ipHelper_;
  InterfaceSampler sampler_{ipHelper_};
};

void BM_Tick(benchmark::State& state) {
  BenchEnv env;
  BenchCanvas canvas;
  HistoryGraph graph(canvas);
  TrafficMonitor monitor(env, graph);
  // A full history: every redraw walks 251 entries.
  for (int i = 0; i < 300; ++i) monitor.MonitorTick();
  for (auto _ : state) monitor.MonitorTick();
  if (graph.history().size() != TrafficHistory::kKeptEntries) state.SkipWithError("history is not full");
}

void BM_Floor(benchmark::State& state) {
  std::vector<uint8_t> table(kIfTableBufferSize);
  BenchIpHelper ipHelper;
  uint32_t size = static_cast<uint32_t>(table.size());
  ipHelper.GetIfTable(table.data(), &size, false);
  std::vector<uint8_t> image(static_cast<size_t>(DibStride(kGraphWidth)) * kGraphHeight);
  for (auto _ : state) {
    int32_t in = 0, out = 0;
    uint64_t speed = 0;
    for (uint32_t i = 0; i < kRows; ++i) {
      const uint8_t* row = table.data() + kIfTableHeaderSize + i * kIfRowSize;
      in = WrappingAdd(in, static_cast<int32_t>(GetU32(row + kIfRowInOctets)));
      out = WrappingAdd(out, static_cast<int32_t>(GetU32(row + kIfRowOutOctets)));
      speed += GetU32(row + kIfRowSpeed);
    }
    benchmark::DoNotOptimize(in);
    benchmark::DoNotOptimize(out);
    benchmark::DoNotOptimize(speed);
    std::memset(image.data(), static_cast<int>(speed & 0xFF), image.size());
    benchmark::DoNotOptimize(image.data());
    benchmark::ClobberMemory();
  }
}

// Repeated, and compared by their medians: a virtual machine's timings wander from run to run.
BENCHMARK(BM_Tick)->MinTime(0.2)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_Floor)->MinTime(0.2)->Repetitions(9)->ReportAggregatesOnly(true);

// Keeps the median time per iteration of each benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name == "median") nanosPerIteration[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  std::map<std::string, double> nanosPerIteration;
};

}  // namespace
}  // namespace netglance

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  netglance::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double tick = reporter.nanosPerIteration["BM_Tick"];
  const double floor = reporter.nanosPerIteration["BM_Floor"];
  if (tick <= 0 || floor <= 0) return 1;
  std::printf("tick/floor = %.2f\n", tick / floor);
  return 0;
}
