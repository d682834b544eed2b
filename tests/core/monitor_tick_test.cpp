#include "core/monitor_tick.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "fake_canvas.h"

namespace netglance {
namespace {

// Scripts what the outside world answers, tick by tick, and records what the tick shows.
class FakeEnv : public MonitorEnv {
 public:
  struct Answer {
    bool online = true;
    bool sampled = true;
    InterfaceTotals totals;
  };
  std::deque<Answer> script;
  std::vector<ActivityState> activity;
  std::vector<std::string> texts;
  int samples = 0;

  void Online(int32_t in, int32_t out, uint64_t speed = 100000000) {
    script.push_back({true, true, {in, out, speed}});
  }
  void Offline() { script.push_back({false, true, {}}); }
  void SampleFails() { script.push_back({true, false, {}}); }

  bool IsOnline() override { return Current().online; }
  bool SampleInterfaceTotals(InterfaceTotals& totals) override {
    ++samples;
    if (Current().sampled) totals = Current().totals;
    return Current().sampled;
  }
  void ShowActivity(ActivityState state) override { activity.push_back(state); }
  void SetStatusText(const char* text) override { texts.emplace_back(text); }

  void NextTick() { script.pop_front(); }

 private:
  Answer& Current() {
    if (script.empty()) std::abort();
    return script.front();
  }
};

// A tick with everything behind it faked.
struct TickRig {
  // Runs one tick per scripted answer.
  void RunScript() {
    while (!env.script.empty()) {
      monitor.MonitorTick();
      env.NextTick();
    }
  }
  FakeEnv env;
  testing::FakeCanvas canvas;
  HistoryGraph graph{canvas};
  TrafficMonitor monitor{env, graph};
};

class MonitorTickTest : public ::testing::Test, protected TickRig {
 protected:
  void ExpectNothingShown() {
    EXPECT_TRUE(env.activity.empty());
    EXPECT_TRUE(env.texts.empty());
    EXPECT_TRUE(graph.history().empty());
    EXPECT_EQ(canvas.showCalls, 0);
  }
};

TEST_F(MonitorTickTest, FirstSampleOnlySetsThePreviousTotals) {
  env.Online(1000000, 500000);
  RunScript();
  ExpectNothingShown();
  EXPECT_TRUE(monitor.hasPrevious());
  EXPECT_EQ(monitor.previousInOctets(), 1000000);
  EXPECT_EQ(monitor.previousOutOctets(), 500000);
}

TEST_F(MonitorTickTest, WorkedExampleThenAnIdleSecond) {
  env.Online(1000000, 500000);
  env.Online(1256000, 510240);
  env.Online(1256000, 510240);
  RunScript();

  EXPECT_EQ(env.activity, (std::vector<ActivityState>{ActivityState::Both, ActivityState::Idle}));
  ASSERT_EQ(env.texts.size(), 2u);
  EXPECT_EQ(env.texts[0], FormatStatusText(100000000, 256000, 10240));
  EXPECT_EQ(env.texts[1], FormatStatusText(100000000, 0, 0));
  ASSERT_EQ(graph.history().size(), 2u);
  EXPECT_EQ(graph.history().at(1), 25);
  EXPECT_EQ(graph.history().at(0), 0);
  EXPECT_EQ(monitor.previousInOctets(), 1256000);
  EXPECT_EQ(monitor.previousOutOctets(), 510240);
}

TEST_F(MonitorTickTest, SameStateTwiceIsShownTwice) {
  env.Online(0, 0);
  env.Online(100, 0);
  env.Online(200, 0);
  RunScript();
  EXPECT_EQ(env.activity, (std::vector<ActivityState>{ActivityState::ReceiveOnly, ActivityState::ReceiveOnly}));
  EXPECT_EQ(env.texts.size(), 2u);
}

TEST_F(MonitorTickTest, OfflineOrFailedSampleChangesNothing) {
  env.Online(1000, 1000);
  env.Online(2000, 1500);
  env.Offline();
  env.SampleFails();
  env.Offline();
  RunScript();
  EXPECT_EQ(env.samples, 3) << "an offline tick takes no sample";
  EXPECT_EQ(env.activity.size(), 1u);
  EXPECT_EQ(env.texts.size(), 1u);
  EXPECT_EQ(graph.history().size(), 1u);
  EXPECT_EQ(monitor.previousInOctets(), 2000);
  EXPECT_EQ(monitor.previousOutOctets(), 1500);

  // The first online tick after the pause reports everything since the last online tick.
  env.Online(2000 + 307260, 1500);
  RunScript();
  EXPECT_EQ(env.texts.back(), FormatStatusText(100000000, 307260, 0));
  EXPECT_EQ(graph.history().at(0), 30);
}

TEST_F(MonitorTickTest, OfflineStartDoesNotCountAsAFirstSample) {
  env.Offline();
  env.SampleFails();
  env.Online(5000, 5000);
  RunScript();
  ExpectNothingShown();
  EXPECT_TRUE(monitor.hasPrevious());
}

TEST_F(MonitorTickTest, WrappedCounterStillGivesTheTrueDifference) {
  // 4,294,967,040 read as a signed counter is -256; 256 bytes later it has wrapped to 256.
  env.Online(-256, 0);
  env.Online(256, 0);
  RunScript();
  ASSERT_EQ(env.texts.size(), 1u);
  EXPECT_EQ(env.texts[0], FormatStatusText(100000000, 512, 0));
  EXPECT_EQ(env.activity, std::vector<ActivityState>{ActivityState::ReceiveOnly});
  EXPECT_EQ(graph.history().at(0), 0);
}

TEST_F(MonitorTickTest, CountersGoingBackwardsOnlyResetThePreviousTotals) {
  struct Case {
    int32_t in, out;
  };
  // An interface leaving the sums, a counter reset, and mixed signs.
  for (Case back : {Case{-200000, -100000}, Case{-1, 0}, Case{100, -1}, Case{-1, 100}}) {
    TickRig rig;
    rig.env.Online(1000000, 1000000);
    rig.env.Online(1000000 + back.in, 1000000 + back.out);
    rig.RunScript();
    EXPECT_TRUE(rig.env.activity.empty()) << back.in << " " << back.out;
    EXPECT_TRUE(rig.env.texts.empty());
    EXPECT_TRUE(rig.graph.history().empty());
    EXPECT_EQ(rig.monitor.previousInOctets(), 1000000 + back.in);
    EXPECT_EQ(rig.monitor.previousOutOctets(), 1000000 + back.out);

    // The next sample is compared with the new totals.
    rig.env.Online(1000000 + back.in + 1024, 1000000 + back.out + 2048);
    rig.RunScript();
    EXPECT_EQ(rig.env.texts, std::vector<std::string>{FormatStatusText(100000000, 1024, 2048)});
  }
}

TEST_F(MonitorTickTest, ABigFirstDifferenceIsNeverShownAsNegative) {
  // Counters past 2^31 since boot read as negative sums: the first sample only primes.
  env.Online(static_cast<int32_t>(3000000000u), 40000000, 100000000);
  RunScript();
  ExpectNothingShown();
}

TEST_F(MonitorTickTest, FiveTicksTwoOfThemOfflineAddThreeAdjacentBars) {
  env.Online(0, 0);
  env.Online(102420, 0);   // bar 10
  env.Offline();
  env.Online(307260, 0);   // bar 20
  env.Offline();
  env.Online(614520, 0);   // bar 30
  RunScript();
  ASSERT_EQ(graph.history().size(), 3u);
  EXPECT_EQ(graph.history().at(0), 30);
  EXPECT_EQ(graph.history().at(1), 20);
  EXPECT_EQ(graph.history().at(2), 10);
  const PixelBuffer shown = canvas.ShownPixels();
  EXPECT_EQ(testing::GreenRows(shown, 0), testing::Rows(20, 49));
  EXPECT_EQ(testing::GreenRows(shown, 1), testing::Rows(30, 49));
  EXPECT_EQ(testing::GreenRows(shown, 2), testing::Rows(40, 49));
}

TEST_F(MonitorTickTest, AGraphThatCannotBeDrawnLeavesTheRestOfTheTickStanding) {
  env.Online(0, 0);
  env.Online(1024, 1024);
  canvas.refuseImages = true;
  RunScript();
  EXPECT_EQ(env.activity, std::vector<ActivityState>{ActivityState::Both});
  EXPECT_EQ(env.texts.size(), 1u);
  EXPECT_TRUE(graph.history().empty());
  EXPECT_EQ(monitor.previousInOctets(), 1024);
}

TEST_F(MonitorTickTest, LinkSpeedOfSeveralFastLinksDoesNotWrap) {
  env.Online(0, 0, 3000000000u);
  env.Online(0, 0, 3000000000u);
  RunScript();
  ASSERT_EQ(env.texts.size(), 1u);
  EXPECT_EQ(env.texts[0].substr(0, 11), "3000000.00 ");
}

}  // namespace
}  // namespace netglance
