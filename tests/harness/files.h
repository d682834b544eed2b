// The files of the harness: what it runs, found in the win32 build tree named by
// NETGLANCE_WIN32_BUILD (a Linux path, as ctest and the scripts give it); what a run leaves, in a
// directory of its own there; whole files read and written; all named as Windows opens them.
#pragma once

#include <string>
#include <string_view>

namespace netglance::harness {

// "/a/b" as Wine's Z: drive shows it: "Z:\a\b". A path that is no Linux one comes back as it is.
std::wstring WindowsPath(std::string_view path);

// A file or directory of the build tree, given relative to it ("tests/standins/x.dll").
std::wstring BuildPath(std::string_view relative);

// A directory of the harness's own under the build tree for the named run (made empty first):
// the script, the stand-ins' log and the captures of one row go there, for a person to read.
std::wstring FreshWorkDirectory(std::string_view row);

// The file's whole contents; empty when it cannot be read.
std::string ReadWholeFile(const std::wstring& path);
bool WriteWholeFile(const std::wstring& path, std::string_view contents);

}  // namespace netglance::harness
