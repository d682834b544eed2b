// The GDI objects this process holds, as the system's own handle table lists them: a leak of
// bitmaps, brushes or DCs shows here whoever made them. GetGuiResources is a stub under Wine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace netglance::testing {

// Every GDI object of this process but the stock objects; nothing when the table cannot be read.
// The table is the one the PEB names (GdiSharedHandleTable, at 0x94 of a 32-bit PEB). Wine keeps
// one for each process, 65,536 entries of 24 bytes laid out as on 64-bit Windows: the upper word
// of the entry's handle in bytes 12-13 (its low byte's top bit marks a stock object) and the
// object's type in byte 14, 0 for a free entry. Whether the table is laid out so is checked on
// an object made for the purpose, which must be listed under its own handle.
// The PEB comes from NtQueryInformationProcess (ProcessBasicInformation), looked up in ntdll:
// reading it through NtCurrentTeb() makes GCC 12 warn about MinGW's inline assembly for fs.
inline const uint8_t* ThisProcessPeb() {
  struct BasicInformation {  // PROCESS_BASIC_INFORMATION
    LONG exitStatus;
    void* peb;
    ULONG_PTR affinityMask;
    LONG basePriority;
    ULONG_PTR processId;
    ULONG_PTR parentProcessId;
  };
  using QueryFn = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  BasicInformation information{};
  if (query == nullptr || query(GetCurrentProcess(), 0, &information, sizeof information, nullptr) != 0) return nullptr;
  return static_cast<const uint8_t*>(information.peb);
}

inline std::optional<std::vector<HGDIOBJ>> GdiObjectsOfThisProcess() {
  constexpr size_t kEntrySize = 24;
  const uint8_t* peb = ThisProcessPeb();
  if (peb == nullptr) return std::nullopt;
  const auto* table = *reinterpret_cast<const uint8_t* const*>(peb + 0x94);
  if (table == nullptr) return std::nullopt;
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(table, &region, sizeof region) == 0 || region.State != MEM_COMMIT) return std::nullopt;
  const size_t readable = static_cast<size_t>(static_cast<const uint8_t*>(region.BaseAddress) + region.RegionSize - table);
  const size_t entries = readable / kEntrySize < 0x10000 ? readable / kEntrySize : 0x10000;

  auto handleAt = [&](size_t index) -> HGDIOBJ {
    const uint8_t* entry = table + index * kEntrySize;
    if (entry[14] == 0 || (entry[12] & 0x80) != 0) return nullptr;
    const uint32_t upper = entry[12] | (uint32_t{entry[13]} << 8);
    return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(upper << 16 | index));
  };
  HBRUSH probe = CreateSolidBrush(RGB(1, 2, 3));
  const size_t probeIndex = reinterpret_cast<uintptr_t>(probe) & 0xFFFF;
  const bool laidOut = probe != nullptr && probeIndex < entries && handleAt(probeIndex) == probe;
  std::vector<HGDIOBJ> objects;
  for (size_t index = 0; laidOut && index < entries; ++index) {
    HGDIOBJ object = handleAt(index);
    if (object != nullptr && object != probe) objects.push_back(object);
  }
  DeleteObject(probe);
  if (!laidOut) return std::nullopt;
  return objects;
}

// How many there are; -1 when the table cannot be read.
inline long CountGdiObjects() {
  const auto objects = GdiObjectsOfThisProcess();
  return objects ? static_cast<long>(objects->size()) : -1;
}

}  // namespace netglance::testing
