// An IPHLPAPI.DLL that loads but has no GetIfTable: the program must treat IP Helper as not
// there. It logs each load, so that a test can see the program reached this file.
#include <windows.h>

#include "standin_log.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) netglance::standin::Log("iphlpapi attach variant=no-getiftable -> 1");
  return TRUE;
}

// Something to export, as a real DLL of this name has: not the function the program looks for.
extern "C" DWORD WINAPI GetNumberOfInterfaces(DWORD* count) {
  if (count != nullptr) *count = 0;
  return NO_ERROR;
}
