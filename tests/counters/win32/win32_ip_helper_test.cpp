// The sampler against Wine's real IP Helper.
#include "counters/win32_ip_helper.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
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
  InterfaceTotals expectedBefore, expectedAfter;
  SumInterfaceTable(before.data(), before.size(), expectedBefore);
  SumInterfaceTable(after.data(), after.size(), expectedAfter);
  EXPECT_EQ(totals.linkSpeed, expectedBefore.linkSpeed);
  // The counters move while we look; the sample lies between the two readings.
  EXPECT_GE(WrappingSub(totals.inOctets, expectedBefore.inOctets), 0);
  EXPECT_GE(WrappingSub(expectedAfter.inOctets, totals.inOctets), 0);
  EXPECT_GE(WrappingSub(totals.outOctets, expectedBefore.outOctets), 0);
  EXPECT_GE(WrappingSub(expectedAfter.outOctets, totals.outOctets), 0);
}

TEST(Win32Sampler, MembersNameTheSystemsOwnInterfaces) {
  Win32IpHelper ipHelper;
  InterfaceSampler sampler(ipHelper);
  InterfaceTotals first, second;
  ASSERT_TRUE(sampler.SampleInterfaceTotals(first));
  ASSERT_TRUE(sampler.SampleInterfaceTotals(second));
  ASSERT_GT(first.members.size(), 0u) << "Wine lists at least one interface with an address";
  EXPECT_TRUE(first.members == second.members) << "the same interfaces from one sample to the next";

  // Each member's index finds, through GetIfEntry, a row with the member's own address.
  char path[MAX_PATH];
  GetSystemDirectoryA(path, MAX_PATH);
  lstrcatA(path, "\\IPHLPAPI.DLL");
  // Freed however the test ends: a library left loaded would upset the tests after this one.
  const std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)> module(LoadLibraryA(path),
                                                                                     &FreeLibrary);
  ASSERT_NE(module, nullptr);
  auto getIfEntry = reinterpret_cast<DWORD(WINAPI*)(void*)>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), "GetIfEntry")));
  ASSERT_NE(getIfEntry, nullptr);
  for (size_t i = 0; i < first.members.size(); ++i) {
    const InterfaceIdentity& member = first.members[i];
    for (size_t j = 0; j < i; ++j) EXPECT_NE(first.members[j].index, member.index) << "two rows, one index";
    std::vector<uint8_t> row(kIfRowSize);
    std::memcpy(row.data() + kIfRowIndex, &member.index, 4);
    ASSERT_EQ(getIfEntry(row.data()), 0u) << "no interface of index " << member.index;
    uint32_t length;
    std::memcpy(&length, row.data() + kIfRowPhysAddrLen, 4);
    EXPECT_EQ(length, member.addressLength) << member.index;
    EXPECT_EQ(std::memcmp(row.data() + kIfRowPhysAddr, member.address.data(), std::min<uint32_t>(length, 8)), 0)
        << member.index;
  }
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
