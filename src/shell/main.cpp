// The entry point: the DLL search limited to the system directory, the module handle and the
// private heap, the program, then the end of the process with the program's exit code (0, or 1
// when the window could not be made). Nothing is read from the command line or the environment.
#include <windows.h>

#include "shell/app.h"
#include "shell/dll_search.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // Before anything can load a DLL by name.
  netglance::RestrictDllSearch();
  HINSTANCE module = GetModuleHandleA(nullptr);
  HANDLE heap = HeapCreate(0, 4096, 0);
  const int exitCode = netglance::RunNetglance(module, heap);
  // Everything allocated on the heap has been given back by now.
  if (heap != nullptr) HeapDestroy(heap);
  ExitProcess(static_cast<UINT>(exitCode));
}
