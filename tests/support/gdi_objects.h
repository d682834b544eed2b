// The GDI objects this process holds, counted where the system's own count (GetGuiResources) is a
// stub: in Wine's handle table, which the PEB names (GdiSharedHandleTable, at 0x94 in a 32-bit
// PEB, which NtQueryInformationProcess finds). Measured under Wine 8: 0x10000 entries of 24 bytes each (the object, its owner, a 16-bit
// reuse count, a type byte, flags, a user pointer); the type byte is 0 in a free entry and 0x0a
// in a font's. Windows lays its entries out otherwise: these counts are for the tests under Wine.
#pragma once

#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstdint>

namespace netglance::testing {

struct GdiObjects {
  int all = 0;
  int fonts = 0;
};

inline GdiObjects CountGdiObjects() {
  static_assert(sizeof(void*) == 4, "the offsets are a 32-bit PEB's");
  constexpr size_t kTableInPeb = 0x94, kEntries = 0x10000, kEntrySize = 24, kTypeInEntry = 14;
  constexpr uint8_t kFontType = 0x0a;
  GdiObjects count;
  using QueryFn = NTSTATUS(WINAPI*)(HANDLE, PROCESSINFOCLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<QueryFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationProcess")));
  PROCESS_BASIC_INFORMATION basic{};
  if (query == nullptr || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
    return count;
  }
  const auto* peb = reinterpret_cast<const uint8_t*>(basic.PebBaseAddress);
  const auto* table = *reinterpret_cast<const uint8_t* const*>(peb + kTableInPeb);
  if (table == nullptr) return count;
  for (size_t i = 0; i < kEntries; ++i) {
    const uint8_t type = table[i * kEntrySize + kTypeInEntry];
    count.all += type != 0;
    count.fonts += type == kFontType;
  }
  return count;
}

}  // namespace netglance::testing
