// Where the program's process looks for a DLL named without a path. By default that is the exe's
// own folder and the current directory before the system's, so a file dropped beside the exe (a
// Downloads folder) would be loaded in place of a system DLL that anything in the process (the
// program, or a system DLL on its behalf) loads by name.
#pragma once

#include <windows.h>

namespace netglance {

// What RestrictDllSearch could do on this system.
enum class DllSearch {
  kSystemOnly,          // only the system directory is searched
  kNoCurrentDirectory,  // the current directory is left out; the exe's folder is still searched
  kUnchanged,           // neither call worked
};

// kernel32's SetDefaultDllDirectories.
using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD directoryFlags);

// Limits the search for the rest of the process: SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_
// SYSTEM32) with `setDefault` when there is one, else SetDllDirectoryW(L""). To be called first
// thing, before anything is loaded by name. Loads by full path are not affected.
DllSearch RestrictDllSearch(SetDefaultDllDirectoriesFn setDefault);

// The same with kernel32's own SetDefaultDllDirectories, looked up at run time: Windows 8 and
// later have it, and 7 and Vista with the update that added it.
DllSearch RestrictDllSearch();

}  // namespace netglance
