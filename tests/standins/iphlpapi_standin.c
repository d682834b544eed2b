/* IPHLPAPI.DLL for scripted runs: GetIfTable passes the call to the stand-in WININET.DLL, which
 * holds the script and its cursor (this DLL is loaded and freed on every sample and cannot keep
 * one). Without that DLL in the process there is no table to give: the call is not supported.
 *
 * Built without any C runtime: the program loads and frees IP Helper on every sample, a soak
 * does that a hundred thousand times, and a runtime would take a thread-local slot per load that
 * the free does not give back (the process has about a thousand of them). */
#include <windows.h>

typedef DWORD(WINAPI* GetIfTableFn)(void* table, ULONG* size, BOOL order);

BOOL WINAPI DllEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)module;
  (void)reason;
  (void)reserved;
  return TRUE;
}

DWORD WINAPI GetIfTable(void* table, ULONG* size, BOOL order) {
  HMODULE wininet = GetModuleHandleA("wininet.dll");
  FARPROC engine = wininet != NULL ? GetProcAddress(wininet, "NetglanceStandinGetIfTable") : NULL;
  if (engine == NULL) return ERROR_NOT_SUPPORTED;
  return ((GetIfTableFn)(void*)engine)(table, size, order);
}
