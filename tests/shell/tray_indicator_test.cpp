// The tray indicator against a fake shell that answers as a real one does, records every
// request byte for byte and scripts which positions of netshell.dll have icons.
#include "shell/tray_indicator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "fake_tray_shell.h"

namespace netglance {
namespace {

using FakeShell = testing::FakeTrayShell;
using Sent = testing::SentRequest;

uint32_t Field(const Sent& s, size_t offset) {
  uint32_t v;
  std::memcpy(&v, s.bytes.data() + offset, sizeof v);
  return v;
}

// Checks one request at the byte offsets of the structure's first version: cbSize 0, hWnd 4,
// uID 8, uFlags 12, uCallbackMessage 16, hIcon 20, szTip 24..87; everything else is zero.
void ExpectRequest(const Sent& s, DWORD message, HWND window, UINT flags, UINT callback,
                   HICON icon) {
  EXPECT_EQ(s.message, message);
  EXPECT_EQ(Field(s, 0), 88u) << "cbSize";
  EXPECT_EQ(Field(s, 4), reinterpret_cast<uintptr_t>(window)) << "hWnd";
  EXPECT_EQ(Field(s, 8), 1u) << "uID";
  EXPECT_EQ(Field(s, 12), flags) << "uFlags";
  EXPECT_EQ(Field(s, 16), callback) << "uCallbackMessage";
  EXPECT_EQ(Field(s, 20), reinterpret_cast<uintptr_t>(icon)) << "hIcon";
  for (size_t i = 24; i < s.bytes.size(); ++i) {
    ASSERT_EQ(s.bytes[i], 0) << "byte " << i << " (the tip and all beyond stay zero)";
  }
}

const HWND kOwner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x00C0FFEE));

HICON IconOf(const FakeShell& shell, UINT position) { return shell.IconOf(position); }

std::string Requests(const std::vector<Sent>& sent, size_t from) {
  std::string out;
  for (size_t i = from; i < sent.size(); ++i) {
    if (!out.empty()) out += ' ';
    out += sent[i].message == NIM_ADD ? "add" : sent[i].message == NIM_MODIFY ? "change" : "remove";
    out += sent[i].accepted ? '+' : '-';
  }
  return out;
}

class TrayIndicatorTest : public ::testing::Test {
 protected:
  FakeShell shell;
  TrayIndicator tray{shell};
};

TEST_F(TrayIndicatorTest, AddSendsTheStartUpIconWithCallbackAndNoTip) {
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  EXPECT_TRUE(tray.exists());
  ASSERT_EQ(shell.sent.size(), 1u);
  ASSERT_EQ(shell.attempts.size(), 1u);
  EXPECT_EQ(shell.attempts[64], 1);
  ExpectRequest(shell.sent[0], NIM_ADD, kOwner, NIF_MESSAGE | NIF_ICON, 12501, IconOf(shell, 64));
}

struct StateCase {
  ActivityState state;
  UINT position;
};

TEST_F(TrayIndicatorTest, EachStateShowsItsPositionWithAChangeRequest) {
  const StateCase cases[] = {{ActivityState::Both, 59},
                             {ActivityState::SendOnly, 60},
                             {ActivityState::ReceiveOnly, 61},
                             {ActivityState::Idle, 62}};
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.position);
    shell.sent.clear();
    ASSERT_TRUE(tray.ShowActivity(c.state));
    ASSERT_EQ(shell.sent.size(), 1u);
    HICON icon = IconOf(shell, c.position);
    ASSERT_NE(icon, nullptr);
    ExpectRequest(shell.sent[0], NIM_MODIFY, kOwner, NIF_ICON, 0, icon);
  }
}

TEST_F(TrayIndicatorTest, TheSameStateAgainSendsTheSameHandleEveryTime) {
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  shell.sent.clear();
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(tray.ShowActivity(ActivityState::ReceiveOnly));
  ASSERT_EQ(shell.sent.size(), 3u);
  for (const Sent& s : shell.sent) {
    ExpectRequest(s, NIM_MODIFY, kOwner, NIF_ICON, 0, IconOf(shell, 61));
  }
  EXPECT_EQ(shell.attempts[61], 1);
}

// The three ways a run can be without an indicator. In none of them does a tick contact the
// shell or extract a state icon; only the start-up icon is ever asked for, and it is destroyed
// at removal if there was one. Without the icon or an owner even a restart broadcast sends
// nothing; after a refused add it tries again (see TrayIndicatorBroadcast).
TEST(TrayIndicatorAbsent, NoStartUpIconNoOwnerOrARefusedAddMeanNoIndicatorForTheTicks) {
  const struct {
    const char* name;
    bool startUpIcon;
    HWND owner;
    bool shellRunning;
    const char* requests;  // everything ever sent, a broadcast's retry aside
  } cases[] = {
      {"no start-up icon, though the state icons exist", false, kOwner, true, ""},
      {"no owner", true, nullptr, true, ""},
      {"the shell refuses the add (started before it)", true, kOwner, false, "add-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeShell shell;
    TrayIndicator tray(shell);
    if (!c.startUpIcon) shell.positions.erase(64);
    shell.running = c.shellRunning;
    EXPECT_FALSE(tray.AddTrayIndicator(c.owner));
    EXPECT_FALSE(tray.exists());
    shell.running = true;
    for (ActivityState state : {ActivityState::Both, ActivityState::SendOnly, ActivityState::ReceiveOnly,
                                ActivityState::Idle}) {
      EXPECT_FALSE(tray.ShowActivity(state));
    }
    EXPECT_FALSE(tray.AddTrayIndicator(kOwner)) << "the add is start-up's, once";
    if (c.shellRunning) {
      for (int i = 0; i < 3; ++i) EXPECT_FALSE(tray.RestoreTrayIndicator());
    }
    tray.RemoveTrayIndicator();
    EXPECT_EQ(Requests(shell.sent, 0), c.requests);
    ASSERT_EQ(shell.attempts.size(), 1u) << "only the start-up position was asked for";
    EXPECT_EQ(shell.attempts[64], 1);
    EXPECT_EQ(shell.destroyed, c.startUpIcon ? 1 : 0);
    EXPECT_TRUE(shell.live.empty());
  }
}

TEST_F(TrayIndicatorTest, MissingStateIconKeepsTheDisplayAndIsRetriedNextTime) {
  shell.positions.erase(60);
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  ASSERT_TRUE(tray.ShowActivity(ActivityState::Idle));
  shell.sent.clear();
  EXPECT_FALSE(tray.ShowActivity(ActivityState::SendOnly));
  EXPECT_FALSE(tray.ShowActivity(ActivityState::SendOnly));
  EXPECT_TRUE(shell.sent.empty()) << "the icon on display must stay";
  EXPECT_EQ(shell.attempts[60], 2);
  EXPECT_TRUE(tray.exists());

  // Once the position has an icon, the next call finds it.
  shell.positions.insert(60);
  ASSERT_TRUE(tray.ShowActivity(ActivityState::SendOnly));
  ASSERT_EQ(shell.sent.size(), 1u);
  ExpectRequest(shell.sent[0], NIM_MODIFY, kOwner, NIF_ICON, 0, IconOf(shell, 60));
  EXPECT_EQ(shell.attempts[60], 3);
}

TEST_F(TrayIndicatorTest, RefusedChangeIsReportedAndTheNextOneIsStillSent) {
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  shell.held.clear();  // the shell lost the icon without a word
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  EXPECT_TRUE(tray.exists());
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  EXPECT_EQ(shell.sent.size(), 3u);
  EXPECT_EQ(shell.attempts[59], 1) << "a refused change keeps its icon in the slot";
}

TEST_F(TrayIndicatorTest, NeverMoreThanFiveIconsAndAllGoneAfterRemoveSentFirst) {
  shell.positions.erase(61);  // one position missing, retried on every call for it
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  std::mt19937 random(7);
  const ActivityState states[] = {ActivityState::Both, ActivityState::SendOnly,
                                  ActivityState::ReceiveOnly, ActivityState::Idle};
  for (int i = 0; i < 5000; ++i) {
    if (i == 2500) shell.positions.insert(61);
    tray.ShowActivity(states[random() % 4]);
  }
  EXPECT_LE(shell.maxLive, 5u);
  EXPECT_EQ(shell.live.size(), 5u);
  EXPECT_EQ(shell.destroyed, 0) << "no icon is destroyed while the indicator runs";
  for (UINT position : {59u, 60u, 62u, 64u}) EXPECT_EQ(shell.attempts[position], 1) << position;

  shell.sent.clear();
  shell.log.clear();
  tray.RemoveTrayIndicator();
  EXPECT_FALSE(tray.exists());
  ASSERT_EQ(shell.sent.size(), 1u);
  ExpectRequest(shell.sent[0], NIM_DELETE, kOwner, 0, 0, nullptr);
  EXPECT_EQ(shell.log.front(), "notify 2") << "the shell lets go before the icons are destroyed";
  EXPECT_TRUE(shell.live.empty());
  EXPECT_EQ(shell.destroyed, 5);

  // Removed is final for the icons too: a second removal has nothing to do.
  tray.RemoveTrayIndicator();
  EXPECT_EQ(shell.sent.size(), 1u);
  EXPECT_EQ(shell.destroyed, 5);
}

TEST(TrayIndicatorLifetime, DestroyingAShownIndicatorTakesItOutOfTheTray) {
  FakeShell shell;
  {
    TrayIndicator tray(shell);
    ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
    ASSERT_TRUE(tray.ShowActivity(ActivityState::Idle));
  }
  ASSERT_EQ(shell.sent.size(), 3u);
  ExpectRequest(shell.sent[2], NIM_DELETE, kOwner, 0, 0, nullptr);
  EXPECT_TRUE(shell.live.empty());
}

TEST_F(TrayIndicatorTest, RestoreAfterARestartAddsAgainWithTheIconAcceptedLast) {
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  shell.Restart();
  shell.sent.clear();
  ASSERT_TRUE(tray.RestoreTrayIndicator());
  ASSERT_EQ(shell.sent.size(), 1u);
  ExpectRequest(shell.sent[0], NIM_ADD, kOwner, NIF_MESSAGE | NIF_ICON, 12501, IconOf(shell, 64));

  ASSERT_TRUE(tray.ShowActivity(ActivityState::SendOnly));
  shell.Restart();  // gone before the next change: the refused change does not count as shown
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  shell.sent.clear();
  ASSERT_TRUE(tray.RestoreTrayIndicator());
  ASSERT_EQ(shell.sent.size(), 1u);
  ExpectRequest(shell.sent[0], NIM_ADD, kOwner, NIF_MESSAGE | NIF_ICON, 12501, IconOf(shell, 60));
  EXPECT_TRUE(tray.exists());
}

// What "TaskbarCreated" broadcasts do from each state the indicator can be in. The requests
// each broadcast makes are written "add+" (accepted) or "change-" (refused), joined by spaces.
struct BroadcastCase {
  const char* name;
  bool runningAtStart;                                      // the shell when the add is sent
  std::function<void(FakeShell&, TrayIndicator&)> before;  // after the start-up add
  std::function<void(FakeShell&, int)> between;             // before broadcast number n
  int broadcasts;
  const char* requests;
  bool exists;
  UINT shows;  // the position the shell shows afterwards, 0 for nothing
};

void ShowReceiving(FakeShell&, TrayIndicator& tray) {
  ASSERT_TRUE(tray.ShowActivity(ActivityState::ReceiveOnly));
}

TEST(TrayIndicatorBroadcast, EachStateAnswersTheBroadcastAsTheShellNeeds) {
  auto none = [](FakeShell&, int) {};
  auto restart = [](FakeShell& shell, int) { shell.Restart(); };
  const BroadcastCase cases[] = {
      {"spurious: the shell still holds the icon", true, ShowReceiving, none, 1, "add- change+", true, 61},
      {"a real restart", true, ShowReceiving, restart, 1, "add+", true, 61},
      {"a burst of two after a restart", true, ShowReceiving,
       [](FakeShell& shell, int n) {
         if (n == 0) shell.Restart();
       },
       2, "add+ add- change+", true, 61},
      {"a restart whose shell is not running yet", true, ShowReceiving,
       [](FakeShell& shell, int) {
         shell.Restart();
         shell.running = false;
       },
       1, "add- change-", false, 0},
      {"refused at start-up, then the shell comes", false,
       [](FakeShell& shell, TrayIndicator&) { shell.running = true; }, none, 1, "add+", true, 64},
      {"refused at start-up, the shell still not running", false,
       [](FakeShell&, TrayIndicator&) {}, none, 2, "add- add-", false, 0},
      {"after removal", true, [](FakeShell&, TrayIndicator& tray) { tray.RemoveTrayIndicator(); },
       none, 1, "", false, 0},
  };
  for (const BroadcastCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeShell shell;
    TrayIndicator tray(shell);
    shell.running = c.runningAtStart;
    EXPECT_EQ(tray.AddTrayIndicator(kOwner), c.runningAtStart);
    c.before(shell, tray);
    const size_t mark = shell.sent.size();
    for (int i = 0; i < c.broadcasts; ++i) {
      c.between(shell, i);
      tray.RestoreTrayIndicator();
    }
    EXPECT_EQ(Requests(shell.sent, mark), c.requests);
    EXPECT_EQ(tray.exists(), c.exists);
    EXPECT_EQ(shell.ShownPosition(kOwner), c.shows);
    EXPECT_LE(shell.maxHeld, 1u);
    if (c.shows != 0) {
      // Every request carries the icon the shell is to show, never the start-up one by default.
      EXPECT_EQ(Field(shell.sent.back(), 20), reinterpret_cast<uintptr_t>(IconOf(shell, c.shows)));
    }

    // The icon keeps following the ticks, and shutdown takes it out exactly once.
    shell.running = true;
    EXPECT_EQ(tray.ShowActivity(ActivityState::Both), c.exists);
    EXPECT_EQ(shell.ShownPosition(kOwner), c.exists ? 59u : 0u);
    const size_t beforeRemove = shell.sent.size();
    tray.RemoveTrayIndicator();
    EXPECT_EQ(Requests(shell.sent, beforeRemove), c.exists ? "remove+" : "");
    EXPECT_TRUE(shell.held.empty());
    EXPECT_TRUE(shell.live.empty());
  }
}

TEST(TrayIndicatorBroadcast, GoneAfterARestartComesBackWithTheNextOne) {
  FakeShell shell;
  TrayIndicator tray(shell);
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  ASSERT_TRUE(tray.ShowActivity(ActivityState::SendOnly));
  shell.Restart();
  shell.running = false;
  EXPECT_FALSE(tray.RestoreTrayIndicator());
  EXPECT_FALSE(tray.exists());
  size_t mark = shell.sent.size();
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  EXPECT_EQ(shell.sent.size(), mark) << "a gone indicator sends no change";

  shell.running = true;
  ASSERT_TRUE(tray.RestoreTrayIndicator());
  EXPECT_EQ(Requests(shell.sent, mark), "add+");
  EXPECT_EQ(shell.ShownPosition(kOwner), 60u) << "the icon shown last";
  mark = shell.sent.size();
  tray.RemoveTrayIndicator();
  EXPECT_EQ(Requests(shell.sent, mark), "remove+");
}

TEST(TrayIndicatorBroadcast, AThousandSpuriousBroadcastsKeepOneIconThatFollowsTheTicks) {
  FakeShell shell;
  TrayIndicator tray(shell);
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  const ActivityState states[] = {ActivityState::Both, ActivityState::SendOnly,
                                  ActivityState::ReceiveOnly, ActivityState::Idle};
  const UINT positions[] = {59, 60, 61, 62};
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(tray.RestoreTrayIndicator());
    ASSERT_TRUE(tray.ShowActivity(states[i % 4])) << i;
    ASSERT_EQ(shell.ShownPosition(kOwner), positions[i % 4]) << i;
  }
  EXPECT_EQ(shell.maxHeld, 1u);
  EXPECT_EQ(shell.Count(NIM_ADD), 1001);
  const size_t mark = shell.sent.size();
  tray.RemoveTrayIndicator();
  EXPECT_EQ(Requests(shell.sent, mark), "remove+");
}

}  // namespace
}  // namespace netglance
