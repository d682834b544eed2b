#include "core/status_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace netglance {
namespace {

// The status line for three formatted numbers, with the fixed parts spelled out byte by byte:
// "<kbit> Кбит/с    Вх=<in> Кб/c    Исх=<out> Кб/c". The kbit unit ends in Cyrillic es (F1), both
// KB units in Latin c (63), four spaces before each label.
std::string Line(const std::string& kbit, const std::string& in, const std::string& out) {
  return kbit + "\x20\xCA\xE1\xE8\xF2\x2F\xF1\x20\x20\x20\x20\xC2\xF5\x3D" + in +
         "\x20\xCA\xE1\x2F\x63\x20\x20\x20\x20\xC8\xF1\xF5\x3D" + out + "\x20\xCA\xE1\x2F\x63";
}

struct TextCase {
  uint64_t linkSpeed;
  int32_t deltaIn;
  int32_t deltaOut;
  std::string kbit, in, out;
};

TEST(FormatStatusText, NumbersHaveTwoDecimalsAndNoGrouping) {
  const std::vector<TextCase> cases = {
      {100000000, 256000, 10240, "100000.00", "250.00", "10.00"},  // the worked example
      {100000000, 0, 0, "100000.00", "0.00", "0.00"},
      {0, 512, 1, "0.00", "0.50", "0.00"},
      {3000000000u, 40000000, 0, "3000000.00", "39062.50", "0.00"},  // three 1 Gbit/s links
      {1, -1, -200000, "0.00", "-0.00", "-195.31"},
      {4294967295u, INT_MAX, INT_MIN, "4294967.29", "2097152.00", "-2097152.00"},
      {1000000000000u, 1023, 1025, "1000000000.00", "1.00", "1.00"},
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(FormatStatusText(c.linkSpeed, c.deltaIn, c.deltaOut), Line(c.kbit, c.in, c.out))
        << c.linkSpeed << " " << c.deltaIn << " " << c.deltaOut;
  }
}

TEST(ComputeBarHeight, DividesBy1024Point2ThenTenAndRoundsHalfToEven) {
  const std::vector<std::pair<int32_t, int32_t>> cases = {
      {0, 0},
      {256000, 25},       // 24.995...
      {15360, 1},         // 1.4997...: a divisor of 1024 would give exactly 1.5 and then 2
      {5121, 0},          // exactly 0.5
      {15363, 2},         // exactly 1.5
      {250929, 24},       // exactly 24.5
      {10242, 1},
      {-10242, -1},
      {-15363, -2},
      {512, 0},
      {INT_MAX, 209674},
      {INT_MIN, -209674},
  };
  for (auto [deltaIn, bar] : cases) EXPECT_EQ(ComputeBarHeight(deltaIn), bar) << deltaIn;
}

TEST(ClassifyActivity, SignsOfTheTwoDifferences) {
  struct Case {
    int32_t in, out;
    std::optional<ActivityState> state;
  };
  const std::vector<Case> cases = {
      {1, 1, ActivityState::Both},      {5, 0, ActivityState::ReceiveOnly},
      {0, 5, ActivityState::SendOnly},  {0, 0, ActivityState::Idle},
      {-1, 0, std::nullopt},            {0, -1, std::nullopt},
      {10, -1, std::nullopt},           {-10, 1, std::nullopt},
      {INT_MIN, INT_MAX, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyActivity(c.in, c.out), c.state) << c.in << " " << c.out;
}

}  // namespace
}  // namespace netglance
