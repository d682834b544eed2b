/* IPHLPAPI.DLL for scripted runs: GetIfTable, GetIfTable2 and FreeMibTable pass the call to the
 * stand-in WININET.DLL, which holds the script, its cursor and the tables handed out (this DLL
 * is loaded and freed on every sample and cannot keep them). Without that DLL in the process
 * there is no table to give: the calls are not supported.
 *
 * One source for every scripted variant: which of the three functions a variant exports is its
 * .def file's business (XP's IP Helper has GetIfTable only), and NETGLANCE_STANDIN_VARIANT names
 * it in the log, so that a run shows which one the program got.
 *
 * Built without any C runtime: the program loads and frees IP Helper on every sample, a soak
 * does that a hundred thousand times, and a runtime would take a thread-local slot per load that
 * the free does not give back (the process has about a thousand of them). */
#include <windows.h>

#ifndef NETGLANCE_STANDIN_VARIANT
#error "NETGLANCE_STANDIN_VARIANT names the variant"
#endif

typedef DWORD(WINAPI* GetIfTableFn)(const char* variant, void* table, ULONG* size, BOOL order);
typedef DWORD(WINAPI* GetIfTable2Fn)(const char* variant, void** table);
typedef void(WINAPI* FreeMibTableFn)(const char* variant, void* memory);

static const char kVariant[] = NETGLANCE_STANDIN_VARIANT;

static FARPROC Engine(const char* name) {
  HMODULE wininet = GetModuleHandleA("wininet.dll");
  return wininet != NULL ? GetProcAddress(wininet, name) : NULL;
}

BOOL WINAPI DllEntry(HINSTANCE module, DWORD reason, LPVOID reserved) {
  (void)module;
  (void)reason;
  (void)reserved;
  return TRUE;
}

DWORD WINAPI GetIfTable(void* table, ULONG* size, BOOL order) {
  FARPROC engine = Engine("NetglanceStandinGetIfTable");
  if (engine == NULL) return ERROR_NOT_SUPPORTED;
  return ((GetIfTableFn)(void*)engine)(kVariant, table, size, order);
}

DWORD WINAPI GetIfTable2(void** table) {
  FARPROC engine = Engine("NetglanceStandinGetIfTable2");
  if (engine == NULL) return ERROR_NOT_SUPPORTED;
  return ((GetIfTable2Fn)(void*)engine)(kVariant, table);
}

void WINAPI FreeMibTable(void* memory) {
  FARPROC engine = Engine("NetglanceStandinFreeMibTable");
  if (engine != NULL) ((FreeMibTableFn)(void*)engine)(kVariant, memory);
}
