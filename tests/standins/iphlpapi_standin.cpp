// IPHLPAPI.DLL for the tests: GetIfTable passes the call to the stand-in WININET.DLL, which
// holds the script (this DLL is loaded and freed on every sample and cannot keep a cursor).
// Without that DLL in the process it has no table to give and says the call is not supported.
#include <windows.h>

#include "standin_log.h"

namespace {
using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);
}

extern "C" DWORD WINAPI GetIfTable(void* table, ULONG* size, BOOL order) {
  HMODULE wininet = GetModuleHandleA("wininet.dll");
  auto engine = wininet == nullptr ? nullptr
                                   : reinterpret_cast<GetIfTableFn>(reinterpret_cast<void*>(
                                         GetProcAddress(wininet, "NetglanceStandinGetIfTable")));
  if (engine == nullptr) {
    netglance::standin::Log("getiftable step=0 rows=0 status=%lu size=%lu no-script-dll",
                            static_cast<unsigned long>(ERROR_NOT_SUPPORTED), size != nullptr ? *size : 0ul);
    return ERROR_NOT_SUPPORTED;
  }
  return engine(table, size, order);
}
