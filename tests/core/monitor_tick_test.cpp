/*
 * Runs TrafficMonitor against scripted samples and checks what each tick shows: tray state, status
 * text and a bar in the graph. FakeEnv holds a queue of answers; its front entry serves a whole
 * tick, and RunScript drops it once MonitorTick returns. Shown figures are differences between two
 * samples, so a script needs a priming sample before one that is expected to show something. The
 * tests pin down when a sample may be compared with the previous totals and when it merely
 * replaces them: on the first sample, on a change of rows and on a counter that went back.
 */
#include "core/monitor_tick.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/status_text.h"
#include "fake_canvas.h"

namespace netglance {
namespace {

// A counted row as the sampler identifies it: interface index and a six-byte address.
InterfaceIdentity Nic(uint32_t index, uint8_t lastAddressByte) {
  // The 6 is the address length, which is part of the identity along with the index and the bytes.
  // Changing either argument therefore gives a different interface.
  return {index, 6, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, lastAddressByte}};
}

// Keeps duplicates and the order given, so tests can build sets that differ in just one of these.
// Add returns false once the set is full, which is reported here as a test failure.
InterfaceSet SetOf(const std::vector<InterfaceIdentity>& members) {
  InterfaceSet set;
  for (const InterfaceIdentity& m : members) EXPECT_TRUE(set.Add(m));
  return set;
}

// Scripts what the outside world answers, tick by tick, and records what the tick shows.
class FakeEnv : public MonitorEnv {
 public:
  // What one tick is told. `sampled` matters for online ticks: with `online` false the monitor is
  // expected not to ask for a sample at all.
  struct Answer {
    bool online = true;
    bool sampled = true;
    InterfaceTotals totals;
  };
  std::deque<Answer> script;
  std::vector<ActivityState> activity;
  std::vector<std::string> texts;
  int samples = 0;

  // A sample over `members`; unless a test says otherwise, always the same one interface.
  void Online(int32_t in, int32_t out, uint64_t speed = 100000000,
              const std::vector<InterfaceIdentity>& members = {Nic(1, 0x5E)}) {
    script.push_back({true, true, {in, out, speed, SetOf(members)}});
  }
  void Offline() { script.push_back({false, true, {}}); }
  void SampleFails() { script.push_back({true, false, {}}); }

  bool IsOnline() override { return Current().online; }
  bool SampleInterfaceTotals(InterfaceTotals& totals) override {
    // Counted before the outcome is known, so failed samples count too.
    ++samples;
    // On failure `totals` is left as the caller passed it, so the monitor has to go by the return
    // value and not by the contents.
    if (Current().sampled) totals = Current().totals;
    return Current().sampled;
  }
  void ShowActivity(ActivityState state) override { activity.push_back(state); }
  void SetStatusText(const char* text) override { texts.emplace_back(text); }

  void NextTick() { script.pop_front(); }

 private:
  Answer& Current() {
    // Calling front() on an empty deque is undefined, so a tick without a scripted answer stops
    // the test program at once.
    if (script.empty()) std::abort();
    return script.front();
  }
};

// A tick with everything behind it faked.
struct TickRig {
  // Runs one tick per scripted answer.
  void RunScript() {
    // The answer is removed after the tick because IsOnline and SampleInterfaceTotals both read
    // the front entry. The script ends up empty while the monitor keeps its totals, so a test can
    // append more answers and call this again to carry on from there.
    while (!env.script.empty()) {
      monitor.MonitorTick();
      env.NextTick();
    }
  }
  // Order matters from here on: members are constructed as declared, and graph is built on canvas,
  // monitor on env and graph.
  FakeEnv env;
  testing::FakeCanvas canvas;
  HistoryGraph graph{canvas};
  TrafficMonitor monitor{env, graph};
};

// Inheriting the rig lets a test body name env, graph and monitor directly. GoogleTest builds a
// new fixture for each test, but not for each case of a loop, which is why the looping tests below
// create their own TickRig.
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

// The second sample gives 1256000 - 1000000 = 256000 bytes in and 510240 - 500000 = 10240 out. The
// third repeats the second, and an idle second still has to show its zeros and add a bar of height
// 0. Position 0 of the history is the newest bar, so the 25 has moved to position 1.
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

// Both differences are 100 bytes in and none out; the state is reported per tick, not per change.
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
  // The previous totals survived the three skipped ticks, so the whole 307260 bytes appear in a
  // single tick, not spread over the pause. The bar is 307260 / 10242 = 30.
  RunScript();
  EXPECT_EQ(env.texts.back(), FormatStatusText(100000000, 307260, 0));
  EXPECT_EQ(graph.history().at(0), 30);
}

// Had either of the first two ticks primed the totals with zeros, the 5000 bytes of the third
// would show up as traffic.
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
  // 256 - (-256) = 512: the difference comes out right across the wrap although the earlier
  // reading is negative.
  EXPECT_EQ(env.texts[0], FormatStatusText(100000000, 512, 0));
  EXPECT_EQ(env.activity, std::vector<ActivityState>{ActivityState::ReceiveOnly});
  EXPECT_EQ(graph.history().at(0), 0);
}

// One direction going back is enough to suppress the tick: with {100, -1} the 100 received bytes
// are not shown either. The lower totals are still stored, otherwise the following sample would be
// measured from the wrong point.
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

TEST_F(MonitorTickTest, ASampleOverOtherRowsOnlyResetsThePreviousTotals) {
  const InterfaceIdentity a = Nic(1, 0x01), b = Nic(2, 0x02), c = Nic(3, 0x03);
  const InterfaceIdentity stale = Nic(4, 0x04);  // a deleted adapter's row, kept with zero counters
  struct Case {
    const char* what;
    std::vector<InterfaceIdentity> before, after;
    bool comparable;
  };
  // `comparable` is true just where both samples hold the same identities, whatever their order.
  // Index, address length and address bytes are each varied alone, so that dropping one of them
  // from the comparison fails a case.
  const std::vector<Case> cases = {
      {"a row joins", {a, b}, {a, b, c}, false},
      {"the table was empty", {}, {a}, false},
      {"a row leaves", {a, b, c}, {a, c}, false},
      {"the last row leaves", {a}, {}, false},
      {"the same rows re-ordered", {a, b, c}, {c, a, b}, true},
      {"one row's address changes", {a, b}, {a, Nic(2, 0x22)}, false},
      {"one row's index changes", {a, b}, {a, Nic(7, 0x02)}, false},
      {"an address's length changes", {a, b}, {a, {2, 8, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x02}}}, false},
      {"one row swapped for another", {a, b}, {a, c}, false},
      {"a stale row stays", {a, stale}, {stale, a}, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TickRig rig;
    rig.env.Online(1000000, 1000000, 100000000, k.before);
    // Counters that grew, as when a joining adapter brings its count since boot: only the
    // change of rows can keep this tick from showing a rate.
    rig.env.Online(1000000 + 1500000, 1000000 + 700000, 100000000, k.after);
    rig.RunScript();
    if (k.comparable) {
      EXPECT_EQ(rig.env.texts, std::vector<std::string>{FormatStatusText(100000000, 1500000, 700000)});
      EXPECT_EQ(rig.env.activity, std::vector<ActivityState>{ActivityState::Both});
      EXPECT_EQ(rig.graph.history().size(), 1u);
    } else {
      EXPECT_TRUE(rig.env.activity.empty());
      EXPECT_TRUE(rig.env.texts.empty());
      EXPECT_TRUE(rig.graph.history().empty());
      EXPECT_EQ(rig.canvas.showCalls, 0);
    }
    // The new totals and members are stored whether or not the tick showed a rate; a tick that
    // kept the old members would never become comparable again.
    EXPECT_EQ(rig.monitor.previousInOctets(), 2500000);
    EXPECT_EQ(rig.monitor.previousOutOctets(), 1700000);
    EXPECT_TRUE(rig.monitor.previousMembers() == SetOf(k.after));

    // The next tick over the same rows shows the true rate.
    rig.env.texts.clear();
    // The rows are unchanged this time, so the rate is 1024 in and 2048 out, free of the 1500000
    // and 700000 that came with the change.
    rig.env.Online(2500000 + 1024, 1700000 + 2048, 100000000, k.after);
    rig.RunScript();
    EXPECT_EQ(rig.env.texts, std::vector<std::string>{FormatStatusText(100000000, 1024, 2048)});
  }
}

// Samples 3, 5, 6 and 7 each see a different set of rows from the one before and just prime.
// Samples 2, 4 and 8 follow one over the same rows and each give 10240 in and 1024 out, for
// example 50020480 - 50010240 with the vpn share cancelling. The link speed in the text is that of
// the current sample, hence 200000000 in the middle one.
TEST_F(MonitorTickTest, AnAdapterThatGoesAndComesBackShowsNoSpikeAndNoNegativeRate) {
  const InterfaceIdentity lan = Nic(2, 0x5E), vpn = Nic(9, 0x77);
  env.Online(50000000, 20000000, 100000000, {lan});
  env.Online(50010240, 20001024, 100000000, {lan});                        // shown: 10 KB in, 1 KB out
  env.Online(50010240 + 1500000000, 20001024 + 90000000, 200000000, {lan, vpn});  // vpn appears
  env.Online(50020480 + 1500000000, 20002048 + 90000000, 200000000, {lan, vpn});  // shown
  env.Online(50030720, 20003072, 100000000, {lan});                        // vpn goes
  env.Online(0, 0, 0, {});                                                 // the table is empty
  env.Online(50040960, 20004096, 100000000, {lan});                        // lan is back
  env.Online(50051200, 20005120, 100000000, {lan});                        // shown
  RunScript();
  EXPECT_EQ(env.texts, (std::vector<std::string>{FormatStatusText(100000000, 10240, 1024),
                                                 FormatStatusText(200000000, 10240, 1024),
                                                 FormatStatusText(100000000, 10240, 1024)}));
  ASSERT_EQ(graph.history().size(), 3u);
  // 10240 / 10242 is just under 1 and rounds to a bar of 1.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(graph.history().at(i), 1);
}

TEST(InterfaceSet, EqualityIgnoresOrderButNotMultiplicity) {
  // A full table, listed in reverse, is the same set.
  std::vector<InterfaceIdentity> all;
  // The cast repeats address bytes after 256 rows, but the index differs in each row, so the
  // identities stay distinct.
  for (uint32_t i = 0; i < InterfaceSet::kCapacity; ++i) all.push_back(Nic(i + 1, static_cast<uint8_t>(i)));
  InterfaceSet forward = SetOf(all);
  const InterfaceSet reversed = SetOf({all.rbegin(), all.rend()});
  EXPECT_TRUE(forward == reversed);
  EXPECT_FALSE(forward.Add(Nic(1000, 0))) << "a set holds no more than a table's 513 rows";
  EXPECT_EQ(forward.size(), InterfaceSet::kCapacity);

  const InterfaceIdentity a = Nic(1, 1), b = Nic(2, 2);
  // Same size and same distinct members, yet a appears twice on one side and b twice on the other.
  // A check that each member of one set occurs in the other would wrongly call these equal.
  EXPECT_FALSE(SetOf({a, a, b}) == SetOf({a, b, b}));
  EXPECT_TRUE(SetOf({a, b, a}) == SetOf({a, a, b}));
  EXPECT_TRUE(SetOf({}) == SetOf({}));
}

// 3000000000 reads as 3000000000 - 4294967296 = -1294967296 in a signed 32-bit counter, which must
// not be taken as a difference from zero.
TEST_F(MonitorTickTest, ABigFirstDifferenceIsNeverShownAsNegative) {
  // Counters past 2^31 since boot read as negative sums: the first sample only primes.
  env.Online(static_cast<int32_t>(3000000000u), 40000000, 100000000);
  RunScript();
  ExpectNothingShown();
}

// The differences are 102420, 204840 and 307260 bytes, at 10242 bytes per unit of height. The
// offline ticks leave no empty column, and the bar of 30 lights the bottom 30 of 50 rows, 20 to
// 49.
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
  const testing::FakeCanvas::Image& shown = canvas.ShownImage();
  EXPECT_EQ(testing::GreenRows(shown, 0), testing::Rows(20, 49));
  EXPECT_EQ(testing::GreenRows(shown, 1), testing::Rows(30, 49));
  EXPECT_EQ(testing::GreenRows(shown, 2), testing::Rows(40, 49));
}

// The missing image costs just the bar. The previous totals must still move on to 1024, or the
// next tick would count these bytes a second time.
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

// 3000000000 is past the signed 32-bit range. Two equal samples are needed because the first shows
// no text, and the 11 characters compared are the number and the space after it.
TEST_F(MonitorTickTest, LinkSpeedOfSeveralFastLinksDoesNotWrap) {
  env.Online(0, 0, 3000000000u);
  env.Online(0, 0, 3000000000u);
  RunScript();
  ASSERT_EQ(env.texts.size(), 1u);
  EXPECT_EQ(env.texts[0].substr(0, 11), "3000000.00 ");
}

}  // namespace
}  // namespace netglance
