// The sampler against Wine's real IP Helper.
#include "counters/win32_ip_helper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "counters/hardware_address.h"
#include "counters/if_table.h"
#include "counters/interface_sampler.h"

namespace netglance {
namespace {

constexpr uint64_t kStandInSpeed = 0x2468ACE0;

// The table as the system's own IP Helper gives it, read without the sampler.
std::vector<uint8_t> SystemIfTable() {
  char path[MAX_PATH];
  GetSystemDirectoryA(path, MAX_PATH);
  lstrcatA(path, "\\IPHLPAPI.DLL");
  HMODULE module = LoadLibraryA(path);
  EXPECT_NE(module, nullptr);
  auto fn = reinterpret_cast<DWORD(WINAPI*)(void*, ULONG*, BOOL)>(
      reinterpret_cast<void*>(GetProcAddress(module, "GetIfTable")));
  std::vector<uint8_t> table(kIfTableBufferSize);
  ULONG size = static_cast<ULONG>(table.size());
  EXPECT_EQ(fn(table.data(), &size, FALSE), 0u);
  FreeLibrary(module);
  return table;
}

TEST(Win32Sampler, SumsTheInterfacesThatHaveAnAddress) {
  const std::vector<uint8_t> before = SystemIfTable();
  Win32IpHelper ipHelper;
  InterfaceSampler sampler(ipHelper);
  InterfaceTotals totals;
  ASSERT_TRUE(sampler.SampleInterfaceTotals(totals));
  const std::vector<uint8_t> after = SystemIfTable();

  uint32_t rows = 0;
  std::memcpy(&rows, before.data(), 4);
  ASSERT_GT(rows, 0u) << "Wine lists at least the loopback interface";
  const InterfaceTotals expectedBefore = SumInterfaceTable(before.data(), before.size());
  const InterfaceTotals expectedAfter = SumInterfaceTable(after.data(), after.size());
  EXPECT_EQ(totals.linkSpeed, expectedBefore.linkSpeed);
  // The counters move while we look; the sample lies between the two readings.
  EXPECT_GE(WrappingSub(totals.inOctets, expectedBefore.inOctets), 0);
  EXPECT_GE(WrappingSub(expectedAfter.inOctets, totals.inOctets), 0);
  EXPECT_GE(WrappingSub(totals.outOctets, expectedBefore.outOctets), 0);
  EXPECT_GE(WrappingSub(expectedAfter.outOctets, totals.outOctets), 0);
}

TEST(Win32Sampler, NeverLoadsALookAlikeBesideTheProgram) {
  Win32IpHelper ipHelper;
  InterfaceSampler sampler(ipHelper);
  InterfaceTotals totals;
  ASSERT_TRUE(sampler.SampleInterfaceTotals(totals));
  EXPECT_NE(totals.linkSpeed, kStandInSpeed);
  EXPECT_NE(totals.inOctets, 0x13572468);

  // The look-alike is there and a bare-name load would take it: the check above could fail.
  HMODULE bare = LoadLibraryA("IPHLPAPI.DLL");
  ASSERT_NE(bare, nullptr);
  EXPECT_NE(GetProcAddress(bare, "NetglanceStandIn"), nullptr)
      << "the look-alike DLL was not picked up by a bare-name load; the test setup is broken";
  FreeLibrary(bare);
}

TEST(Win32Sampler, EachSampleFreesTheLibraryAgain) {
  Win32IpHelper ipHelper;
  InterfaceSampler sampler(ipHelper);
  InterfaceTotals totals;
  ASSERT_TRUE(sampler.SampleInterfaceTotals(totals));
  char path[MAX_PATH];
  GetSystemDirectoryA(path, MAX_PATH);
  lstrcatA(path, "\\IPHLPAPI.DLL");
  EXPECT_EQ(GetModuleHandleA(path), nullptr) << "IP Helper is still loaded after the sample";
}

}  // namespace
}  // namespace netglance
