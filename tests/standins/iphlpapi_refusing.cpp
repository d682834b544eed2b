// An IPHLPAPI.DLL whose initialisation fails, so that LoadLibraryA returns null although the
// file is there. It logs each attempt, so that a test can see the program reached this file.
#include <windows.h>

#include "standin_log.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  netglance::standin::Log("iphlpapi attach variant=refusing -> 0");
  return FALSE;
}

extern "C" DWORD WINAPI GetIfTable(void*, ULONG*, BOOL) { return ERROR_NOT_SUPPORTED; }
