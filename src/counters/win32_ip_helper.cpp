#include "counters/win32_ip_helper.h"

#include <windows.h>

#include <cstring>

#include "shell/scoped_win.h"

namespace netglance {

namespace {
using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);
constexpr char kLibraryName[] = "\\IPHLPAPI.DLL";

HMODULE LoadIpHelper() {
  char path[MAX_PATH + sizeof kLibraryName];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::memcpy(path + length, kLibraryName, sizeof kLibraryName);
  return LoadLibraryA(path);
}
}  // namespace

uint32_t Win32IpHelper::ReadIfTable(uint8_t* table, uint32_t* size) {
  const ScopedModule module(LoadIpHelper());
  if (!module) return kIpHelperMissing;
  const auto getIfTable = reinterpret_cast<GetIfTableFn>(reinterpret_cast<void*>(GetProcAddress(module.get(), "GetIfTable")));
  if (getIfTable == nullptr) return kGetIfTableMissing;
  ULONG bytes = *size;
  const DWORD status = getIfTable(table, &bytes, FALSE);
  *size = bytes;
  return status;
}

}  // namespace netglance
