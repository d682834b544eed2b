#include "counters/win32_ip_helper.h"

#include <windows.h>

#include "counters/system_directory.h"

namespace netglance {

namespace {
using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);
}  // namespace

uint32_t Win32IpHelper::ReadIfTable(uint8_t* table, uint32_t* size) {
  const SystemLibrary ipHelper(L"IPHLPAPI.DLL");
  if (!ipHelper) return kIpHelperMissing;
  const auto getIfTable = ipHelper.Find<GetIfTableFn>("GetIfTable");
  if (getIfTable == nullptr) return kGetIfTableMissing;
  ULONG bytes = *size;
  const DWORD status = getIfTable(table, &bytes, FALSE);
  *size = bytes;
  return status;
}

}  // namespace netglance
