// The stand-ins' script, read as the rows of the harness write it: every row of the old form
// still reads as it did, and each addition (64-bit numbers, time-driven counters, receive and
// transmit speeds, row attributes, frozen checks) reads as the stand-ins' README says, and a
// line that does not is left out with the reason.
#include "standins/standin_script.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace netglance::standin {
namespace {

std::string Speed(uint64_t speed) { return speed == kUnknownSpeed ? "unknown" : std::to_string(speed); }

// One row in words, so that a table of cases can say what each row must read as.
std::string Describe(const ScriptRow& row) {
  std::string address;
  for (uint32_t i = 0; i < row.addressLength; ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, i == 0 ? "%02x" : "-%02x", row.address[i]);
    address += byte;
  }
  char flags[8];
  std::snprintf(flags, sizeof flags, "0x%02x", row.flags);
  return std::to_string(row.index) + " " + (address.empty() ? "-" : address) + " in=" + std::to_string(row.in.base) +
         "+" + std::to_string(row.in.perSecond) + " out=" + std::to_string(row.out.base) + "+" +
         std::to_string(row.out.perSecond) + " rx=" + Speed(row.receiveSpeed) + " tx=" + Speed(row.transmitSpeed) +
         " flags=" + flags + (row.down ? " down" : " up");
}

// The row as the one row of a "table" step, or the reason it was left out.
std::string ReadRow(const std::string& text) {
  const Script script = ParseScript("table " + text + "\n");
  if (!script.errors.empty()) return "error: " + script.errors.front();
  if (script.steps.size() != 1 || script.steps[0].rows.size() != 1) return "not one row";
  return Describe(script.steps[0].rows[0]);
}

TEST(StandinScript, RowsReadAsWritten) {
  const struct {
    const char* text;
    const char* reads;
  } cases[] = {
      // The form every row of the harness has used: 32-bit numbers, one speed for both ways.
      {"1/02-00-00-00-00-0a/100000/105120/100000000",
       "1 02-00-00-00-00-0a in=100000+0 out=105120+0 rx=100000000 tx=100000000 flags=0x05 up"},
      {"4/-/1000/1000/0", "4 - in=1000+0 out=1000+0 rx=0 tx=0 flags=0x00 up"},
      {"9/0a-0B-c/7/8/9", "9 0a-0b-0c in=7+0 out=8+0 rx=9 tx=9 flags=0x05 up"},
      // 64-bit counters and speeds, to the last value a counter can hold.
      {"2/52-54-00-12-34-56/5000000000/18446744073709551615/10000000000",
       "2 52-54-00-12-34-56 in=5000000000+0 out=18446744073709551615+0 rx=10000000000 tx=10000000000 flags=0x05 up"},
      // Counters that run at a rate; speeds of each way, or unknown.
      {"1/02-00-00-00-00-0a/100000+102400/0+10240/unknown",
       "1 02-00-00-00-00-0a in=100000+102400 out=0+10240 rx=unknown tx=unknown flags=0x05 up"},
      {"1/02-00-00-00-00-0a/0/0/300000000:54000000",
       "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=300000000 tx=54000000 flags=0x05 up"},
      {"1/02-00-00-00-00-0a/0/0/unknown:1000", "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=unknown tx=1000 flags=0x05 up"},
      // Attributes: a filter module, a row that is down, a virtual adapter, the byte as given.
      {"1/02-00-00-00-00-0a/0/0/0/filter", "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=0 tx=0 flags=0x07 up"},
      {"1/02-00-00-00-00-0a/0/0/0/down", "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=0 tx=0 flags=0x05 down"},
      {"1/02-00-00-00-00-0a/0/0/0/virtual", "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=0 tx=0 flags=0x04 up"},
      {"1/02-00-00-00-00-0a/0/0/0/virtual,filter,down", "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=0 tx=0 flags=0x06 down"},
      {"1/-/0/0/0/filter", "1 - in=0+0 out=0+0 rx=0 tx=0 flags=0x02 up"},
      {"1/02-00-00-00-00-0a/0/0/0/flags=0x80,down", "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=0 tx=0 flags=0x80 down"},
      {"1/02-00-00-00-00-0a/0/0/0/flags=0x0", "1 02-00-00-00-00-0a in=0+0 out=0+0 rx=0 tx=0 flags=0x00 up"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadRow(c.text), c.reads) << c.text;
}

TEST(StandinScript, RowsThatCannotBeReadAreLeftOut) {
  for (const char* text : {
           "1/02-00-00-00-00-0a/0/0",                    // a field missing
           "1/02-00-00-00-00-0a/0/0/0/down/filter",      // one too many
           "1/02-00-00-00-00-0a/0/0/0/",                 // no attribute after the slash
           "1/02-00-00-00-00-0a/0/0/0/filter,",          // nor after a comma
           "1/02-00-00-00-00-0a/0/0/0/up",               // no such attribute
           "1/02-00-00-00-00-0a/0/0/0/flags=0x100",      // more than a byte
           "1/02-00-00-00-00-0a/0/0/0/flags=0x-1",
           "1/02-00-00-00-00-0a/0/0/0/flags=5",
           "1/02-00-00-00-00-0a/0/0/0/flags=0x05,filter",  // the whole byte, and a bit of it
           "1/02-00-00-00-00-0a/0/0/0/virtual,flags=0x05",
           "1/02-00-00-00-00-0a/0/0/0/flags=0x05,flags=0x01",
           "1/02-00-00-00-00-0a/18446744073709551616/0/0",  // past 64 bits
           "1/02-00-00-00-00-0a/-1/0/0",
           "1/02-00-00-00-00-0a/1+/0/0",
           "1/02-00-00-00-00-0a/+5/0/0",
           "1/02-00-00-00-00-0a/1+2+3/0/0",
           "1/02-00-00-00-00-0a/0/0/1:2:3",
           "1/02-00-00-00-00-0a/0/0/:5",
           "1/02-00-00-00-00-0a/0/0/unknownx",
           "4294967296/02-00-00-00-00-0a/0/0/0",         // the index is 32 bits
           "1/01-02-03-04-05-06-07-08-09/0/0/0",         // nine address bytes
           "1/02-+1-00-00-00-0a/0/0/0",
           "1/02--00/0/0/0",
       }) {
    EXPECT_EQ(ReadRow(text).rfind("error: line 1: bad row", 0), 0u) << text << " reads as " << ReadRow(text);
  }
}

// A step in words: its kind, its delay and freeze, its rows' indexes.
std::string DescribeStep(const ScriptStep& step) {
  // Appended piece by piece: GCC 12 takes "literal" + std::string for an overlapping copy
  // (-Wrestrict), a false warning that warnings-as-errors would make a failed build.
  std::string out = step.kind == ScriptStep::Kind::Offline ? "offline" : step.kind == ScriptStep::Kind::Error ? "error " : "table";
  if (step.kind == ScriptStep::Kind::Error) out += std::to_string(step.error);
  for (const ScriptRow& row : step.rows) (out += ' ') += std::to_string(row.index);
  if (step.delayMs) (out += " delay=") += std::to_string(step.delayMs);
  if (step.freezeMs) (out += " freeze=") += std::to_string(step.freezeMs);
  return out;
}

TEST(StandinScript, StepsAndTheirPrefixes) {
  const struct {
    const char* line;
    const char* reads;  // or the reason it is left out
  } cases[] = {
      {"offline", "offline"},
      {"error 8", "error 8"},
      {"table", "table"},
      {"rows 3 7/02-00-00-00-00-0a/1+1/0/0/filter", "table 7 8 9"},
      {"delay 1500 table 1/-/0/0/0", "table 1 delay=1500"},
      {"freeze 3000 table 1/-/0/0/0", "table 1 freeze=3000"},
      {"freeze 3000 offline", "offline freeze=3000"},
      {"freeze 3000 delay 200 error 50", "error 50 delay=200 freeze=3000"},
      {"delay 200 freeze 3000 rows 2 1/-/0/0/0", "table 1 2 delay=200 freeze=3000"},
      {"delay 200 offline", "line 1: an offline step reads no table that could be late"},
      {"freeze 3000 delay 200 offline", "line 1: an offline step reads no table that could be late"},
      {"delay 1 delay 1 table", "line 1: bad arguments to \"delay\""},
      {"freeze 1 freeze 1 table", "line 1: bad arguments to \"freeze\""},
      {"freeze x table", "line 1: bad arguments to \"freeze\""},
      {"freeze 100", "line 1: bad arguments to \"freeze\""},
      {"error", "line 1: bad arguments to \"error\""},
      {"online", "line 1: not a step: \"online\""},
  };
  for (const auto& c : cases) {
    const Script script = ParseScript(std::string(c.line) + "\n");
    const std::string reads = !script.errors.empty() ? script.errors.front()
                              : script.steps.size() == 1 ? DescribeStep(script.steps[0])
                                                         : "no step";
    EXPECT_EQ(reads, c.reads) << c.line;
  }
}

TEST(StandinScript, ALineLeftOutKeepsTheOthersAndTheirNumbers) {
  const Script script = ParseScript("# a machine\ntable 1/-/0/0/0\n\ntable 2/zz/0/0/0\noffline  # gone\n");
  ASSERT_EQ(script.steps.size(), 2u);
  EXPECT_EQ(script.steps[0].line, 2);
  EXPECT_EQ(script.steps[1].line, 5);
  ASSERT_EQ(script.errors.size(), 1u);
  EXPECT_EQ(script.errors[0], "line 4: bad row \"2/zz/0/0/0\"");
}

TEST(StandinScript, ATimeDrivenCounterIsItsBasePlusItsRateSoFar) {
  const ScriptCounter counter{4294967000ull, 102400};
  EXPECT_EQ(counter.At(0), 4294967000ull);
  EXPECT_EQ(counter.At(-0.5), 4294967000ull);  // no answer comes before the first
  EXPECT_EQ(counter.At(1.5), 4294967000ull + 153600);
  EXPECT_EQ(counter.At(86400), 4294967000ull + 8847360000ull);  // a day, far past 32 bits
  EXPECT_EQ((ScriptCounter{77, 0}).At(1000), 77u);
}

}  // namespace
}  // namespace netglance::standin
