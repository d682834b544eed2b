// The sampler against Wine's real IP Helper, and the test tables' layout against the system's.
#include "counters/win32_ip_helper.h"

#include <windows.h>
#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "counters/interface_sampler.h"
#include "counters/if_table_builder.h"

namespace netglance {
namespace {

constexpr uint32_t kStandInSpeed = 0x2468ACE0;

TEST(IfTableLayout, TheTestTablesAreLaidOutAsTheSystemsMibIfRow) {
  using testing::RowLayout;
  EXPECT_EQ(testing::kTableHeaderBytes, offsetof(MIB_IFTABLE, table));
  EXPECT_EQ(RowLayout::kSize, sizeof(MIB_IFROW));
  EXPECT_EQ(RowLayout::kIndex, offsetof(MIB_IFROW, dwIndex));
  EXPECT_EQ(RowLayout::kType, offsetof(MIB_IFROW, dwType));
  EXPECT_EQ(RowLayout::kSpeed, offsetof(MIB_IFROW, dwSpeed));
  EXPECT_EQ(RowLayout::kPhysAddrLen, offsetof(MIB_IFROW, dwPhysAddrLen));
  EXPECT_EQ(RowLayout::kPhysAddr, offsetof(MIB_IFROW, bPhysAddr));
  EXPECT_EQ(RowLayout::kAdminStatus, offsetof(MIB_IFROW, dwAdminStatus));
  EXPECT_EQ(RowLayout::kOperStatus, offsetof(MIB_IFROW, dwOperStatus));
  EXPECT_EQ(RowLayout::kInOctets, offsetof(MIB_IFROW, dwInOctets));
  EXPECT_EQ(RowLayout::kOutOctets, offsetof(MIB_IFROW, dwOutOctets));
}

using ScopedLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, decltype(&FreeLibrary)>;

ScopedLibrary SystemIpHelper() {
  char path[MAX_PATH];
  GetSystemDirectoryA(path, MAX_PATH);
  lstrcatA(path, "\\IPHLPAPI.DLL");
  return ScopedLibrary(LoadLibraryA(path), &FreeLibrary);
}

// The table as the system's own IP Helper gives it, read as the published structure, without
// the sampler or its offsets.
std::vector<MIB_IFROW> SystemRows() {
  const ScopedLibrary module = SystemIpHelper();
  EXPECT_NE(module, nullptr);
  if (module == nullptr) return {};
  auto getIfTable = reinterpret_cast<DWORD(WINAPI*)(MIB_IFTABLE*, ULONG*, BOOL)>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), "GetIfTable")));
  ULONG size = 0;
  EXPECT_EQ(getIfTable(nullptr, &size, FALSE), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  std::vector<uint8_t> bytes(size);
  auto* table = reinterpret_cast<MIB_IFTABLE*>(bytes.data());
  EXPECT_EQ(getIfTable(table, &size, FALSE), static_cast<DWORD>(NO_ERROR));
  return std::vector<MIB_IFROW>(table->table, table->table + table->dwNumEntries);
}

// An interface with a hardware address: some address bytes, and not six zero ones.
bool HasAddress(const MIB_IFROW& row) {
  static const BYTE kZeros[6] = {};
  return row.dwPhysAddrLen != 0 && !(row.dwPhysAddrLen == 6 && std::memcmp(row.bPhysAddr, kZeros, 6) == 0);
}

TEST(Win32Sampler, KeepsTheSystemsRowsThatHaveAnAddressWithTheirOwnFields) {
  const std::vector<MIB_IFROW> before = SystemRows();
  Win32IpHelper ipHelper;
  InterfaceSampler sampler(ipHelper);
  InterfaceSample sample;
  ASSERT_TRUE(sampler.SampleInterfaces(sample));
  const std::vector<MIB_IFROW> after = SystemRows();
  ASSERT_EQ(before.size(), after.size()) << "the system's interfaces changed while we looked";

  std::vector<size_t> counted;
  for (size_t i = 0; i < before.size(); ++i) {
    if (HasAddress(before[i])) counted.push_back(i);
  }
  ASSERT_GT(counted.size(), 0u) << "Wine lists at least one interface with an address";
  ASSERT_EQ(sample.rows.size(), counted.size());
  for (size_t k = 0; k < counted.size(); ++k) {
    const MIB_IFROW& was = before[counted[k]];
    const MIB_IFROW& now = after[counted[k]];
    const InterfaceRow& row = sample.rows[k];
    SCOPED_TRACE(::testing::Message() << "interface " << was.dwIndex);
    EXPECT_EQ(row.identity.index, was.dwIndex);
    EXPECT_EQ(row.identity.addressLength, was.dwPhysAddrLen);
    EXPECT_EQ(std::memcmp(row.identity.address.data(), was.bPhysAddr, std::min<DWORD>(was.dwPhysAddrLen, 8)), 0);
    EXPECT_EQ(row.operStatus, static_cast<uint32_t>(was.dwOperStatus));
    EXPECT_EQ(row.speed, was.dwSpeed);
    // The counters move while we look; the sample lies between the two readings.
    EXPECT_LE(row.inOctets - was.dwInOctets, now.dwInOctets - was.dwInOctets);
    EXPECT_LE(row.outOctets - was.dwOutOctets, now.dwOutOctets - was.dwOutOctets);
  }
}

TEST(Win32Sampler, RowsNameTheSystemsOwnInterfaces) {
  Win32IpHelper ipHelper;
  InterfaceSampler sampler(ipHelper);
  InterfaceSample sample;
  ASSERT_TRUE(sampler.SampleInterfaces(sample));
  ASSERT_GT(sample.rows.size(), 0u);

  // Each row's index finds, through GetIfEntry, an interface with the row's own address.
  const ScopedLibrary module = SystemIpHelper();
  ASSERT_NE(module, nullptr);
  auto getIfEntry = reinterpret_cast<DWORD(WINAPI*)(MIB_IFROW*)>(
      reinterpret_cast<void*>(GetProcAddress(module.get(), "GetIfEntry")));
  ASSERT_NE(getIfEntry, nullptr);
  for (size_t i = 0; i < sample.rows.size(); ++i) {
    const InterfaceIdentity& identity = sample.rows[i].identity;
    for (size_t j = 0; j < i; ++j) EXPECT_NE(sample.rows[j].identity.index, identity.index) << "two rows, one index";
    MIB_IFROW entry{};
    entry.dwIndex = identity.index;
    ASSERT_EQ(getIfEntry(&entry), 0u) << "no interface of index " << identity.index;
    EXPECT_EQ(entry.dwPhysAddrLen, identity.addressLength) << identity.index;
    EXPECT_EQ(std::memcmp(entry.bPhysAddr, identity.address.data(), std::min<DWORD>(entry.dwPhysAddrLen, 8)), 0)
        << identity.index;
  }
}

TEST(Win32IpHelper, RefusesAShortBufferWithTheSizeItNeedsAndWritesNothing) {
  // What the tests' fake IP Helper does, asked of the real one.
  Win32IpHelper ipHelper;
  uint32_t needed = 0;
  ASSERT_EQ(ipHelper.ReadIfTable(nullptr, &needed), kIfTableBufferTooSmall);
  ASSERT_GE(needed, testing::TableBytes(1));

  std::vector<uint8_t> shortBuffer(needed - 1, 0xAB);
  uint32_t size = needed - 1;
  EXPECT_EQ(ipHelper.ReadIfTable(shortBuffer.data(), &size), kIfTableBufferTooSmall);
  EXPECT_EQ(size, needed);
  EXPECT_EQ(shortBuffer, std::vector<uint8_t>(needed - 1, 0xAB)) << "a refused call writes nothing";

  std::vector<uint8_t> table(needed);
  size = needed;
  ASSERT_EQ(ipHelper.ReadIfTable(table.data(), &size), kIfTableRead);
  uint32_t rows = 0;
  std::memcpy(&rows, table.data(), 4);
  EXPECT_EQ(testing::TableBytes(rows), needed) << "the size asked for is the table's";
}

TEST(Win32Sampler, NeverLoadsALookAlikeBesideTheProgram) {
  Win32IpHelper ipHelper;
  InterfaceSampler sampler(ipHelper);
  InterfaceSample sample;
  ASSERT_TRUE(sampler.SampleInterfaces(sample));
  for (const InterfaceRow& row : sample.rows) {
    EXPECT_NE(row.speed, kStandInSpeed);
    EXPECT_NE(row.inOctets, 0x13572468u);
  }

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
  InterfaceSample sample;
  ASSERT_TRUE(sampler.SampleInterfaces(sample));
  char path[MAX_PATH];
  GetSystemDirectoryA(path, MAX_PATH);
  lstrcatA(path, "\\IPHLPAPI.DLL");
  EXPECT_EQ(GetModuleHandleA(path), nullptr) << "IP Helper is still loaded after the sample";
}

}  // namespace
}  // namespace netglance
