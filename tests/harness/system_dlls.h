// The DLLs of the prefix's system directory that a run may replace by stand-ins (see
// tests/standins), and putting them back. The prefix's own files are kept in
// system32\netglance-originals the first time one is replaced, and a mark "<name>.absent" for
// one that was not there, so that whatever a killed run left is put back by the next session.
#pragma once

#include <string>

namespace netglance::harness {

enum class SystemDll { IpHelper, WinInet, Shell, Netshell };

// Puts `file` there under the system's name, or takes the system's file away when `file` is
// empty. False (with the reason in `why`) when the file could not be put there.
bool ReplaceSystemDll(SystemDll dll, const std::wstring& file, std::string& why);

// The prefix's own files back, and nothing kept.
bool PutBackOriginalDlls(std::string& why);

// What every run of a test session starts from: the prefix's own files, and the test
// netshell.dll of tests/support/netshell, which Wine lacks, where Windows keeps the real one.
bool PutBackSessionDlls(std::string& why);

}  // namespace netglance::harness
