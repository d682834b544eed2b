/* IPHLPAPI.DLL for the soak: GetIfTable passes the call to the stand-in WININET.DLL, which holds
 * the script (tests/standins). The program loads and frees IP Helper on every sample, so over a
 * soak this DLL is loaded a hundred thousand times: it is built without any C runtime, so that a
 * load takes nothing that a free does not give back (a runtime's thread-local slot per load
 * would run out of the process's 1,088 slots after about a thousand samples). */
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
