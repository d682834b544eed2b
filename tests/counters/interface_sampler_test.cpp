#include "counters/interface_sampler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "counters/if_table.h"
#include "if_table_builder.h"

namespace netglance {
namespace {

using testing::kMac;
using testing::MakeIfTable;
using testing::Row;

// Scripts IP Helper: which steps fail, the table it writes and the status it returns. Like the
// real GetIfTable it refuses a buffer too small for all its rows: 122 with the size it needs,
// and nothing written.
constexpr uint32_t kInsufficientBuffer = 122;  // ERROR_INSUFFICIENT_BUFFER

class FakeIpHelper : public IpHelper {
 public:
  bool loads = true;
  bool hasGetIfTable = true;
  uint32_t status = 0;
  std::vector<uint8_t> table = MakeIfTable({});
  std::vector<std::string> calls;
  std::vector<uint32_t> sizesPassed;
  bool loaded = false;

  bool Load() override {
    calls.push_back("Load");
    loaded = loads;
    return loads;
  }
  bool ResolveGetIfTable() override {
    calls.push_back("Resolve");
    return hasGetIfTable;
  }
  uint32_t GetIfTable(uint8_t* buffer, uint32_t* size, bool order) override {
    calls.push_back(order ? "GetIfTable(sorted)" : "GetIfTable");
    sizesPassed.push_back(*size);
    uint32_t rows = 0;
    std::memcpy(&rows, table.data(), sizeof rows);
    const size_t needed = kIfTableHeaderSize + size_t{rows} * kIfRowSize;
    if (needed > *size) {
      *size = static_cast<uint32_t>(needed);
      return kInsufficientBuffer;
    }
    std::memcpy(buffer, table.data(), std::min<size_t>(table.size(), *size));
    *size = 12345;  // GetIfTable may leave another size here
    return status;
  }
  void Unload() override {
    calls.push_back("Unload");
    EXPECT_TRUE(loaded) << "unloaded a library that was not loaded";
    loaded = false;
  }
};

class SamplerTest : public ::testing::Test {
 protected:
  InterfaceTotals Sample() {
    InterfaceTotals totals;
    totals.inOctets = -7;
    totals.linkSpeed = 7;
    totals.members.Add({99, 6, {1, 2, 3, 4, 5, 6}});
    EXPECT_TRUE(sampler.SampleInterfaceTotals(totals));
    return totals;
  }
  InterfaceTotals SampleOf(const std::vector<Row>& rows) {
    ip.table = MakeIfTable(rows);
    return Sample();
  }
  FakeIpHelper ip;
  InterfaceSampler sampler{ip};
};

TEST_F(SamplerTest, LoadsReadsAndFreesTheLibraryOnEverySample) {
  Sample();
  Sample();
  EXPECT_EQ(ip.calls, (std::vector<std::string>{"Load", "Resolve", "GetIfTable", "Unload", "Load", "Resolve",
                                                "GetIfTable", "Unload"}));
  EXPECT_EQ(ip.sizesPassed, (std::vector<uint32_t>{441184, 441184})) << "the size word is set before every call";
  EXPECT_FALSE(ip.loaded);
}

TEST_F(SamplerTest, CountsExactlyTheRowsThatHaveAHardwareAddress) {
  const InterfaceTotals totals = SampleOf({
      {{}, 1000, 2000, 10000000, 5, 1},                               // loopback: no address
      {{0, 0, 0, 0, 0, 0}, 1000, 2000, 10000000, 5, 2},               // six zero bytes
      {{0, 0, 0, 0, 0, 0, 0, 0}, 1, 2, 3, 5, 3},                      // eight zero bytes count
      {kMac, 10, 20, 100000000, 5, 4},                                // an ordinary NIC, down
      {kMac, 100, 200, 100000000, 5, 5},                              // same address, counted again
      {{0, 0, 0, 0, 0, 1}, 1000000, 0, 0, 5, 6},
      {{0x0A}, 0, 0, 0, 5, 7},                                        // a one-byte address
      {kMac, 0, 0, 0, 5, 8},                                          // a stale row: zero counters
  });
  EXPECT_EQ(totals.inOctets, 1 + 10 + 100 + 1000000);
  EXPECT_EQ(totals.outOctets, 2 + 20 + 200);
  EXPECT_EQ(totals.linkSpeed, 3u + 100000000 + 100000000);

  // The members are the counted rows, in table order, each by its index and address bytes.
  const std::vector<InterfaceIdentity> expected = {
      {3, 8, {0, 0, 0, 0, 0, 0, 0, 0}},
      {4, 6, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
      {5, 6, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
      {6, 6, {0, 0, 0, 0, 0, 1}},
      {7, 1, {0x0A}},
      {8, 6, {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}},
  };
  ASSERT_EQ(totals.members.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(totals.members[i] == expected[i]) << "member " << i;
}

TEST_F(SamplerTest, TheSameRowsInAnotherOrderAreTheSameMembers) {
  const std::vector<Row> rows = {
      {{}, 5, 5, 0, 5, 1}, {kMac, 10, 20, 0, 5, 2}, {{0, 0, 0, 0, 0, 7}, 1, 2, 0, 5, 3}, {{0xAB}, 0, 0, 0, 5, 9}};
  const InterfaceSet listed = SampleOf(rows).members;
  EXPECT_TRUE(SampleOf({rows[3], rows[1], rows[0], rows[2]}).members == listed);
  // A row's traffic is no part of who it is.
  EXPECT_TRUE(SampleOf({{kMac, 999, 0, 1, 5, 2}, rows[2], rows[3]}).members == listed);

  struct Case {
    const char* what;
    std::vector<Row> rows;
  };
  const std::vector<Case> others = {
      {"a row less", {rows[1], rows[2]}},
      {"a row more", {rows[1], rows[2], rows[3], {kMac, 0, 0, 0, 5, 4}}},
      {"another index", {rows[1], rows[2], {{0xAB}, 0, 0, 0, 5, 10}}},
      {"another address", {rows[1], rows[2], {{0xAC}, 0, 0, 0, 5, 9}}},
      {"a longer address", {rows[1], rows[2], {{0xAB, 0x00}, 0, 0, 0, 5, 9}}},
      {"a row that lost its address", {rows[1], {{}, 1, 2, 0, 5, 3}, rows[3]}},
  };
  for (const Case& c : others) EXPECT_FALSE(SampleOf(c.rows).members == listed) << c.what;
}

TEST_F(SamplerTest, AddressBytesPastTheReportedLengthAreNoPartOfTheIdentity) {
  ip.table = MakeIfTable({{kMac, 1, 1, 1, 5, 2}});
  const InterfaceSet clean = Sample().members;
  // Bytes 6 and 7 of the eight-byte field hold whatever the system left there.
  ip.table[kIfTableHeaderSize + kIfRowPhysAddr + 6] = 0xEE;
  ip.table[kIfTableHeaderSize + kIfRowPhysAddr + 7] = 0x77;
  const InterfaceSet junk = Sample().members;
  EXPECT_TRUE(junk == clean);
  EXPECT_EQ(junk[0].address[6], 0);
}

TEST_F(SamplerTest, ByteCountersWrapAt32BitsLinkSpeedDoesNot) {
  ip.table = MakeIfTable({
      {kMac, 4294967040u, 4294967295u, 1000000000},
      {kMac, 0, 2, 1000000000},
      {kMac, 0, 0, 1000000000},
  });
  const InterfaceTotals totals = Sample();
  EXPECT_EQ(totals.inOctets, -256);
  EXPECT_EQ(totals.outOctets, 1);
  EXPECT_EQ(totals.linkSpeed, 3000000000u);
}

TEST_F(SamplerTest, AnEmptyTableIsASampleOfZerosOverNoRows) {
  const InterfaceTotals totals = Sample();
  EXPECT_EQ(totals.inOctets, 0);
  EXPECT_EQ(totals.outOctets, 0);
  EXPECT_EQ(totals.linkSpeed, 0u);
  EXPECT_EQ(totals.members.size(), 0u);
}

TEST_F(SamplerTest, EveryFailureLeavesTheRecordUntouched) {
  struct Case {
    const char* what;
    bool loads, resolves;
    uint32_t status;
    size_t rows;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"no library", false, true, 0, 1, {"Load"}},
      {"no GetIfTable", true, false, 0, 1, {"Load", "Resolve", "Unload"}},
      // The fake refuses the 514-row table by itself, as the real function does.
      {"more than 513 interfaces", true, true, 0, 514, {"Load", "Resolve", "GetIfTable", "Unload"}},
      {"any other error", true, true, 1, 1, {"Load", "Resolve", "GetIfTable", "Unload"}},
  };
  for (const Case& c : cases) {
    ip.table = MakeIfTable(std::vector<Row>(c.rows, Row{kMac, 10, 20, 30}),
                           kIfTableHeaderSize + std::max<size_t>(c.rows, kIfTableMaxRows) * kIfRowSize);
    ip.calls.clear();
    ip.loads = c.loads;
    ip.hasGetIfTable = c.resolves;
    ip.status = c.status;
    InterfaceTotals totals;
    totals.inOctets = -7;
    totals.outOctets = -8;
    totals.linkSpeed = 9;
    totals.members.Add({99, 6, {1, 2, 3, 4, 5, 6}});
    EXPECT_FALSE(sampler.SampleInterfaceTotals(totals)) << c.what;
    EXPECT_EQ(totals.inOctets, -7) << c.what;
    EXPECT_EQ(totals.outOctets, -8) << c.what;
    EXPECT_EQ(totals.linkSpeed, 9u) << c.what;
    ASSERT_EQ(totals.members.size(), 1u) << c.what;
    EXPECT_EQ(totals.members[0].index, 99u) << c.what;
    EXPECT_EQ(ip.calls, c.calls) << c.what;
    EXPECT_FALSE(ip.loaded) << c.what;
  }
}

TEST(SumInterfaceTable, ReadsNoRowBeyondTheBuffer) {
  // The count claims three rows but the buffer holds two; the block is exactly that size, so
  // AddressSanitizer would catch a read of the third.
  std::vector<uint8_t> table = MakeIfTable({{kMac, 1, 1, 1}, {kMac, 2, 2, 2}}, kIfTableHeaderSize + 2 * kIfRowSize);
  testing::PutU32(table.data(), 3);
  InterfaceTotals totals;
  SumInterfaceTable(table.data(), table.size(), totals);
  EXPECT_EQ(totals.inOctets, 3);
  EXPECT_EQ(totals.members.size(), 2u);
  SumInterfaceTable(table.data(), 3, totals);
  EXPECT_EQ(totals.linkSpeed, 0u);
  EXPECT_EQ(totals.members.size(), 0u);
}

}  // namespace
}  // namespace netglance
