// Files of the Windows system directory, named by their full path. A bare file name would be
// looked for beside the program and in the current directory before the system directory, and
// anyone who can drop a file there (a Downloads folder) could then choose what is loaded.
#pragma once

#include <windows.h>

#include <string>

namespace netglance {

// "<system directory>\<name>" (GetSystemDirectoryW, so any folder name works); empty when the
// system directory cannot be had.
std::wstring SystemFilePath(const wchar_t* name);

// LoadLibraryW of SystemFilePath(name); null when that fails. The caller frees the module.
HMODULE LoadSystemLibrary(const wchar_t* name);

}  // namespace netglance
