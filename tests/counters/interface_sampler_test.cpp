#include "counters/interface_sampler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "counters/if_table.h"
#include "if_table_builder.h"

namespace netglance {
namespace {

using testing::kMac;
using testing::MakeIfTable;
using testing::Row;

// Scripts IP Helper: which steps fail, the table it writes and the status it returns.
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
    InterfaceTotals totals{-7, -7, 7};
    EXPECT_TRUE(sampler.SampleInterfaceTotals(totals));
    return totals;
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
  ip.table = MakeIfTable({
      {{}, 1000, 2000, 10000000},                                     // loopback: no address
      {{0, 0, 0, 0, 0, 0}, 1000, 2000, 10000000},                     // six zero bytes
      {{0, 0, 0, 0, 0, 0, 0, 0}, 1, 2, 3},                            // eight zero bytes count
      {kMac, 10, 20, 100000000},                                      // an ordinary NIC, down
      {kMac, 100, 200, 100000000},                                    // same address, counted again
      {{0, 0, 0, 0, 0, 1}, 1000000, 0, 0},
  });
  const InterfaceTotals totals = Sample();
  EXPECT_EQ(totals.inOctets, 1 + 10 + 100 + 1000000);
  EXPECT_EQ(totals.outOctets, 2 + 20 + 200);
  EXPECT_EQ(totals.linkSpeed, 3u + 100000000 + 100000000);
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

TEST_F(SamplerTest, AnEmptyTableIsASampleOfZeros) {
  const InterfaceTotals totals = Sample();
  EXPECT_EQ(totals.inOctets, 0);
  EXPECT_EQ(totals.outOctets, 0);
  EXPECT_EQ(totals.linkSpeed, 0u);
}

TEST_F(SamplerTest, EveryFailureLeavesTheRecordUntouched) {
  ip.table = MakeIfTable({{kMac, 10, 20, 30}});
  struct Case {
    const char* what;
    bool loads, resolves;
    uint32_t status;
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {"no library", false, true, 0, {"Load"}},
      {"no GetIfTable", true, false, 0, {"Load", "Resolve", "Unload"}},
      {"more than 513 interfaces", true, true, 122, {"Load", "Resolve", "GetIfTable", "Unload"}},
      {"any other error", true, true, 1, {"Load", "Resolve", "GetIfTable", "Unload"}},
  };
  for (const Case& c : cases) {
    ip.calls.clear();
    ip.loads = c.loads;
    ip.hasGetIfTable = c.resolves;
    ip.status = c.status;
    InterfaceTotals totals{-7, -8, 9};
    EXPECT_FALSE(sampler.SampleInterfaceTotals(totals)) << c.what;
    EXPECT_EQ(totals.inOctets, -7) << c.what;
    EXPECT_EQ(totals.outOctets, -8) << c.what;
    EXPECT_EQ(totals.linkSpeed, 9u) << c.what;
    EXPECT_EQ(ip.calls, c.calls) << c.what;
    EXPECT_FALSE(ip.loaded) << c.what;
  }
}

TEST(SumInterfaceTable, ReadsNoRowBeyondTheBuffer) {
  // The count claims three rows but the buffer holds two; the block is exactly that size, so
  // AddressSanitizer would catch a read of the third.
  std::vector<uint8_t> table = MakeIfTable({{kMac, 1, 1, 1}, {kMac, 2, 2, 2}}, kIfTableHeaderSize + 2 * kIfRowSize);
  testing::PutU32(table.data(), 3);
  const InterfaceTotals totals = SumInterfaceTable(table.data(), table.size());
  EXPECT_EQ(totals.inOctets, 3);
  EXPECT_EQ(SumInterfaceTable(table.data(), 3).linkSpeed, 0u);
}

}  // namespace
}  // namespace netglance
