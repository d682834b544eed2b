// A DLL named IPHLPAPI.DLL that answers GetIfTable with one recognisable row. The tests put it
// beside their exe and tell Wine to prefer it, so that a sampler loading IP Helper by its bare
// name would pick it up: the real sampler must not.
#include <windows.h>

#include <cstring>

namespace {
constexpr DWORD kMarkerSpeed = 0x2468ACE0;
}

extern "C" DWORD WINAPI GetIfTable(void* table, ULONG* size, BOOL) {
  if (*size < 4 + 860) return ERROR_INSUFFICIENT_BUFFER;
  auto* bytes = static_cast<unsigned char*>(table);
  std::memset(bytes, 0, 4 + 860);
  const DWORD rows = 1, addressLength = 6, inOctets = 0x13572468;
  std::memcpy(bytes, &rows, 4);
  std::memcpy(bytes + 4 + 524, &kMarkerSpeed, 4);
  std::memcpy(bytes + 4 + 528, &addressLength, 4);
  std::memset(bytes + 4 + 532, 0xAB, 6);
  std::memcpy(bytes + 4 + 552, &inOctets, 4);
  return NO_ERROR;
}

// Lets a test tell this DLL from the system's.
extern "C" DWORD WINAPI NetglanceStandIn() { return kMarkerSpeed; }
