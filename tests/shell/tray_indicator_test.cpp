// The tray indicator against a fake shell that records every request byte for byte and scripts
// the answers and which positions of netshell.dll have icons.
#include "shell/tray_indicator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace netglance {
namespace {

struct Sent {
  DWORD message;
  std::vector<uint8_t> bytes;  // the whole structure as the shell would see it
};

class FakeShell final : public TrayShell {
 public:
  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override {
    const auto* raw = reinterpret_cast<const uint8_t*>(&data);
    sent.push_back({message, std::vector<uint8_t>(raw, raw + sizeof data)});
    log.push_back("notify " + std::to_string(message));
    // The shell must never be shown an icon that is already gone.
    if (data.hIcon != nullptr && live.count(data.hIcon) == 0) {
      ADD_FAILURE() << "request with an icon that is not live";
    }
    if (answers.empty()) return TRUE;
    const BOOL answer = answers.front();
    answers.pop_front();
    return answer;
  }
  HICON ExtractNetshellIcon(UINT position) override {
    ++attempts[position];
    log.push_back("extract " + std::to_string(position));
    if (positions.count(position) == 0) return nullptr;
    HICON icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1000 + 4 * next++));
    live.insert(icon);
    iconAt[icon] = position;
    maxLive = std::max(maxLive, live.size());
    return icon;
  }
  void DestroyIcon(HICON icon) override {
    log.push_back("destroy");
    if (live.erase(icon) == 0) ADD_FAILURE() << "destroyed an icon that is not live";
    ++destroyed;
  }

  std::set<UINT> positions = {59, 60, 61, 62, 64};  // where "netshell.dll" has icons
  std::deque<BOOL> answers;                          // scripted answers; TRUE once used up
  std::vector<Sent> sent;
  std::vector<std::string> log;
  std::map<UINT, int> attempts;
  std::set<HICON> live;
  std::map<HICON, UINT> iconAt;
  size_t maxLive = 0;
  int destroyed = 0;
  int next = 0;
};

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

HICON IconOf(const FakeShell& shell, UINT position) {
  for (const auto& [icon, at] : shell.iconAt) {
    if (at == position) return icon;
  }
  return nullptr;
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

TEST_F(TrayIndicatorTest, WithoutTheStartUpIconNothingIsEverSentEvenIfStateIconsExist) {
  shell.positions.erase(64);
  EXPECT_FALSE(tray.AddTrayIndicator(kOwner));
  EXPECT_FALSE(tray.exists());
  for (ActivityState state : {ActivityState::Both, ActivityState::SendOnly,
                              ActivityState::ReceiveOnly, ActivityState::Idle}) {
    EXPECT_FALSE(tray.ShowActivity(state));
  }
  EXPECT_FALSE(tray.RestoreTrayIndicator());
  tray.RemoveTrayIndicator();
  EXPECT_TRUE(shell.sent.empty());
  // Only the start-up position was ever asked for.
  ASSERT_EQ(shell.attempts.size(), 1u);
  EXPECT_EQ(shell.attempts[64], 1);
}

TEST_F(TrayIndicatorTest, NoOwnerMeansNoRequestAndTheIconIsStillReleased) {
  EXPECT_FALSE(tray.AddTrayIndicator(nullptr));
  EXPECT_FALSE(tray.exists());
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  tray.RemoveTrayIndicator();
  EXPECT_TRUE(shell.sent.empty());
  EXPECT_EQ(shell.destroyed, 1);
  EXPECT_TRUE(shell.live.empty());
}

TEST_F(TrayIndicatorTest, RefusedAddLeavesNoIndicatorAndTheShellIsNotContactedAgain) {
  shell.answers = {FALSE};
  EXPECT_FALSE(tray.AddTrayIndicator(kOwner));
  EXPECT_FALSE(tray.exists());
  ASSERT_EQ(shell.sent.size(), 1u);
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Idle));
  EXPECT_FALSE(tray.RestoreTrayIndicator());
  tray.RemoveTrayIndicator();
  EXPECT_EQ(shell.sent.size(), 1u) << "nothing after the refused add";
  EXPECT_EQ(shell.attempts.count(59), 0u);
  EXPECT_EQ(shell.attempts.count(62), 0u);
  EXPECT_EQ(shell.destroyed, 1);
  EXPECT_TRUE(shell.live.empty());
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
  shell.answers = {FALSE};
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  EXPECT_TRUE(tray.exists());
  EXPECT_TRUE(tray.ShowActivity(ActivityState::Both));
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

TEST_F(TrayIndicatorTest, RestoreAddsAgainWithTheIconAcceptedLast) {
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  shell.sent.clear();
  ASSERT_TRUE(tray.RestoreTrayIndicator());
  ASSERT_EQ(shell.sent.size(), 1u);
  ExpectRequest(shell.sent[0], NIM_ADD, kOwner, NIF_MESSAGE | NIF_ICON, 12501, IconOf(shell, 64));

  ASSERT_TRUE(tray.ShowActivity(ActivityState::SendOnly));
  shell.answers = {FALSE};  // a refused change does not count as shown
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  shell.sent.clear();
  ASSERT_TRUE(tray.RestoreTrayIndicator());
  ASSERT_EQ(shell.sent.size(), 1u);
  ExpectRequest(shell.sent[0], NIM_ADD, kOwner, NIF_MESSAGE | NIF_ICON, 12501, IconOf(shell, 60));
  EXPECT_TRUE(tray.exists());
}

TEST_F(TrayIndicatorTest, RefusedRestoreEndsTheIndicator) {
  ASSERT_TRUE(tray.AddTrayIndicator(kOwner));
  shell.answers = {FALSE};
  EXPECT_FALSE(tray.RestoreTrayIndicator());
  EXPECT_FALSE(tray.exists());
  shell.sent.clear();
  EXPECT_FALSE(tray.ShowActivity(ActivityState::Both));
  EXPECT_FALSE(tray.RestoreTrayIndicator());
  tray.RemoveTrayIndicator();
  EXPECT_TRUE(shell.sent.empty());
  EXPECT_TRUE(shell.live.empty());
}

}  // namespace
}  // namespace netglance
