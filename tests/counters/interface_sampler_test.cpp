#include "counters/interface_sampler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "counters/if_table.h"
#include "if_table_builder.h"

namespace netglance {
namespace {

using testing::kMac;
using testing::MakeIfTable;
using testing::Row;
using testing::TableBytes;

// Scripts IP Helper as GetIfTable answers: each call writes the next table of the script (the
// last one again once the script is used up). Like the real function it refuses a null or short
// buffer with 122 and the size the table needs, writing nothing else; a scripted error is
// answered with buffer and size word left alone.
class FakeIpHelper : public IpHelper {
 public:
  bool libraryMissing = false;
  bool getIfTableMissing = false;
  uint32_t error = 0;
  std::deque<std::vector<uint8_t>> tables{MakeIfTable({})};
  std::vector<uint32_t> sizesPassed;  // the size word of every call that reached GetIfTable

  uint32_t ReadIfTable(uint8_t* buffer, uint32_t* size) override {
    if (libraryMissing) return kIpHelperMissing;
    if (getIfTableMissing) return kGetIfTableMissing;
    sizesPassed.push_back(*size);
    const std::vector<uint8_t> table = tables.front();
    if (tables.size() > 1) tables.pop_front();
    if (error != 0) return error;
    if (buffer == nullptr || *size < table.size()) {
      *size = static_cast<uint32_t>(table.size());
      return kIfTableBufferTooSmall;
    }
    std::memcpy(buffer, table.data(), table.size());
    *size = 12345;  // GetIfTable may leave another size here
    return kIfTableRead;
  }
};

// A sample that a test can tell apart from anything the sampler writes.
InterfaceSample Prefilled() {
  InterfaceSample sample;
  sample.rows = {{{99, 6, {1, 2, 3, 4, 5, 6}}, 7, 8, 9, 10}};
  return sample;
}

class SamplerTest : public ::testing::Test {
 protected:
  InterfaceSample Sample() {
    InterfaceSample sample = Prefilled();
    EXPECT_TRUE(sampler.SampleInterfaces(sample));
    return sample;
  }
  InterfaceSample SampleOf(const std::vector<Row>& rows) {
    ip.tables = {MakeIfTable(rows)};
    return Sample();
  }
  FakeIpHelper ip;
  InterfaceSampler sampler{ip};
};

TEST_F(SamplerTest, KeepsExactlyTheRowsThatHaveAHardwareAddressWithTheirOwnFields) {
  const InterfaceSample sample = SampleOf({
      {{}, 1000, 2000, 10000000, 5, 1},                           // loopback: no address
      {{0, 0, 0, 0, 0, 0}, 1000, 2000, 10000000, 5, 2},           // six zero bytes
      {{0, 0, 0, 0, 0, 0, 0, 0}, 1, 2, 3, 5, 3},                  // eight zero bytes count
      {kMac, 4294967040u, 4294967295u, 4294967295u, 2, 4},        // counters past 2^31, kept as they are
      {kMac, 100, 200, 100000000, 5, 5},                          // the same address again
      {{0, 0, 0, 0, 0, 1}, 1000000, 0, 0, 0, 6},                  // status 0, as a stale row
      {{0x0A}, 0, 0, 0, 5, 7},                                    // a one-byte address
  });
  const std::vector<InterfaceRow> expected = {
      {{3, 8, {0, 0, 0, 0, 0, 0, 0, 0}}, 5, 1, 2, 3},
      {{4, 6, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}, 2, 4294967040u, 4294967295u, 4294967295u},
      {{5, 6, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}}, 5, 100, 200, 100000000},
      {{6, 6, {0, 0, 0, 0, 0, 1}}, 0, 1000000, 0, 0},
      {{7, 1, {0x0A}}, 5, 0, 0, 0},
  };
  ASSERT_EQ(sample.rows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "row " << i);
    const InterfaceRow& got = sample.rows[i];
    EXPECT_TRUE(got.identity == expected[i].identity);
    EXPECT_EQ(got.operStatus, expected[i].operStatus);
    EXPECT_EQ(got.inOctets, expected[i].inOctets);
    EXPECT_EQ(got.outOctets, expected[i].outOctets);
    EXPECT_EQ(got.speed, expected[i].speed);
  }
  EXPECT_EQ(ip.sizesPassed, std::vector<uint32_t>{441184}) << "one call into a buffer of 513 rows";
}

TEST_F(SamplerTest, AddressBytesPastTheReportedLengthAreNoPartOfTheIdentity) {
  std::vector<uint8_t> table = MakeIfTable({{kMac, 1, 1, 1, 5, 2}});
  // Bytes 6 and 7 of the eight-byte field hold whatever the system left there.
  table[testing::kTableHeaderBytes + testing::RowLayout::kPhysAddr + 6] = 0xEE;
  table[testing::kTableHeaderBytes + testing::RowLayout::kPhysAddr + 7] = 0x77;
  ip.tables = {table};
  const InterfaceSample sample = Sample();
  ASSERT_EQ(sample.rows.size(), 1u);
  EXPECT_TRUE(sample.rows[0].identity == (InterfaceIdentity{2, 6, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0}}));
}

TEST_F(SamplerTest, AnEmptyTableIsASampleWithNoRows) {
  EXPECT_TRUE(SampleOf({}).rows.empty());
}

// Rows 1..n with addresses of their own and counters that tell them apart.
std::vector<Row> ManyRows(size_t n) {
  std::vector<Row> rows;
  for (uint32_t i = 1; i <= n; ++i) {
    rows.push_back({{0x02, 0, 0, 0, static_cast<uint8_t>(i >> 8), static_cast<uint8_t>(i)}, i * 3, i * 5, 1000000, 5, i});
  }
  return rows;
}

TEST_F(SamplerTest, ATableOfMoreThan513RowsIsReadWholeIntoAGrownBuffer) {
  ip.tables = {MakeIfTable(ManyRows(2000))};
  const InterfaceSample sample = Sample();
  ASSERT_EQ(sample.rows.size(), 2000u);
  EXPECT_EQ(sample.rows.front().identity.index, 1u);
  EXPECT_EQ(sample.rows.back().identity.index, 2000u);
  EXPECT_EQ(sample.rows.back().inOctets, 6000u);
  EXPECT_EQ(sample.rows.back().outOctets, 10000u);
  EXPECT_EQ(ip.sizesPassed, (std::vector<uint32_t>{441184, 1720004})) << "refused, then asked again at the size it named";

  // The larger buffer stays: the next sample needs one call.
  ip.sizesPassed.clear();
  EXPECT_EQ(Sample().rows.size(), 2000u);
  EXPECT_EQ(ip.sizesPassed, std::vector<uint32_t>{1720004});
}

TEST_F(SamplerTest, TheBufferGrowsTo8MiBAndNoFurther) {
  // 9,754 rows take 8,388,444 bytes, within 8 MiB; 9,755 take 8,389,304.
  ip.tables = {MakeIfTable(ManyRows(9755))};
  InterfaceSample sample = Prefilled();
  EXPECT_FALSE(sampler.SampleInterfaces(sample));
  EXPECT_EQ(sample.rows.size(), 1u) << "untouched";
  EXPECT_EQ(ip.sizesPassed, std::vector<uint32_t>{441184}) << "no second call for a table beyond the bound";

  ip.sizesPassed.clear();
  ip.tables = {MakeIfTable(ManyRows(9754))};
  EXPECT_EQ(Sample().rows.size(), 9754u);
  EXPECT_EQ(ip.sizesPassed, (std::vector<uint32_t>{441184, 8388444})) << "the failed sample grew nothing";
}

TEST_F(SamplerTest, ATableThatGrowsAgainBeforeTheSecondCallFailsThisSampleOnly) {
  // 600 rows at the first call, 700 at the second: no third call, but the next sample asks with
  // the size the second refusal named.
  ip.tables = {MakeIfTable(ManyRows(600)), MakeIfTable(ManyRows(700))};
  InterfaceSample sample = Prefilled();
  EXPECT_FALSE(sampler.SampleInterfaces(sample));
  EXPECT_EQ(sample.rows.size(), 1u) << "untouched";
  EXPECT_EQ(ip.sizesPassed, (std::vector<uint32_t>{441184, 516004}));

  ip.sizesPassed.clear();
  EXPECT_EQ(Sample().rows.size(), 700u);
  EXPECT_EQ(ip.sizesPassed, std::vector<uint32_t>{602004});
}

TEST_F(SamplerTest, EveryFailureLeavesTheSampleUntouched) {
  struct Case {
    const char* what;
    bool libraryMissing, getIfTableMissing;
    uint32_t error;
    size_t calls;
  };
  const std::vector<Case> cases = {
      {"no library", true, false, 0, 0},
      {"no GetIfTable", false, true, 0, 0},
      {"an error", false, false, 50, 1},
      // A refusal that names no larger size than the buffer has: asking again cannot help.
      {"122 without a larger size", false, false, kIfTableBufferTooSmall, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeIpHelper failing;
    failing.tables = {MakeIfTable({{kMac, 10, 20, 30}})};
    failing.libraryMissing = c.libraryMissing;
    failing.getIfTableMissing = c.getIfTableMissing;
    failing.error = c.error;
    InterfaceSampler fresh(failing);
    InterfaceSample sample = Prefilled();
    EXPECT_FALSE(fresh.SampleInterfaces(sample));
    ASSERT_EQ(sample.rows.size(), 1u);
    EXPECT_EQ(sample.rows[0].identity.index, 99u);
    EXPECT_EQ(sample.rows[0].inOctets, 8u);
    EXPECT_EQ(failing.sizesPassed.size(), c.calls);
  }
}

TEST(ReadCountedRows, ReadsNoRowBeyondTheBuffer) {
  // The count claims three rows but the buffer holds two; the block is exactly that size, so
  // AddressSanitizer would catch a read of the third.
  std::vector<uint8_t> table = MakeIfTable({{kMac, 1, 1, 1}, {kMac, 2, 2, 2}}, TableBytes(2));
  testing::PutU32(table.data(), 3);
  InterfaceSample sample;
  ReadCountedRows(table.data(), table.size(), sample);
  ASSERT_EQ(sample.rows.size(), 2u);
  EXPECT_EQ(sample.rows[1].inOctets, 2u);
  ReadCountedRows(table.data(), 3, sample);
  EXPECT_TRUE(sample.rows.empty());
}

}  // namespace
}  // namespace netglance
