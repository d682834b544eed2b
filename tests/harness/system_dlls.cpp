/*
 * Swaps DLLs in the system directory and restores them from a directory of kept copies.
 * ReplaceSystemDll makes those copies before its first change, and PutBackOriginalDlls uses them
 * up and removes the directory. The directory's existence is the state that passes between calls,
 * and between processes too, since it lives on disk. Each failure stops the work and leaves its
 * reason in the caller's string.
 */
#include "system_dlls.h"

#include <windows.h>

#include "files.h"
#include "text.h"

namespace netglance::harness {
namespace {

// Indexed by the value of SystemDll, so the order here must match the enumerators in the header.
constexpr const wchar_t* kNames[] = {L"iphlpapi.dll", L"wininet.dll", L"shell32.dll", L"netshell.dll"};

std::wstring SystemDirectory() {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  // When the buffer is too small, the call returns the size it needs, not a length written, so
  // such a result gives an empty string.
  return std::wstring(path, length < MAX_PATH ? length : 0);
}

std::wstring KeptDirectory() { return SystemDirectory() + L"\\netglance-originals"; }

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool Fail(std::string& why, const std::string& what, const std::wstring& path) {
  why = what + " " + Utf8FromWide(path) + " (error " + std::to_string(GetLastError()) + ")";
  return false;
}

bool KeepOriginals(std::string& why) {
  const std::wstring kept = KeptDirectory();
  if (Exists(kept)) return true;
  if (!CreateDirectoryW(kept.c_str(), nullptr)) return Fail(why, "cannot make", kept);
  for (const wchar_t* name : kNames) {
    const std::wstring original = SystemDirectory() + L"\\" + name;
    if (Exists(original)) {
      if (!CopyFileW(original.c_str(), (kept + L"\\" + name).c_str(), FALSE)) return Fail(why, "cannot keep", original);
    } else if (!WriteWholeFile(kept + L"\\" + name + L".absent", "")) {
      return Fail(why, "cannot mark as absent", original);
    }
  }
  return true;
}

}  // namespace

bool ReplaceSystemDll(SystemDll dll, const std::wstring& file, std::string& why) {
  if (!KeepOriginals(why)) return false;
  const std::wstring target = SystemDirectory() + L"\\" + kNames[static_cast<int>(dll)];
  if (file.empty()) {
    // A failed delete counts only if the file is still there; one that was already absent is what
    // the caller wanted.
    if (!DeleteFileW(target.c_str()) && Exists(target)) return Fail(why, "cannot remove", target);
    return true;
  }
  if (!CopyFileW(file.c_str(), target.c_str(), FALSE)) return Fail(why, "cannot copy " + Utf8FromWide(file) + " to", target);
  return true;
}

bool PutBackOriginalDlls(std::string& why) {
  const std::wstring kept = KeptDirectory();
  if (!Exists(kept)) return true;
  for (const wchar_t* name : kNames) {
    const std::wstring target = SystemDirectory() + L"\\" + name;
    const std::wstring absent = kept + L"\\" + name + L".absent";
    if (Exists(absent)) {
      if (!DeleteFileW(target.c_str()) && Exists(target)) return Fail(why, "cannot remove", target);
      // Each mark and copy goes once it is used, because RemoveDirectoryW below removes only an
      // empty directory.
      DeleteFileW(absent.c_str());
    } else {
      const std::wstring original = kept + L"\\" + name;
      if (!CopyFileW(original.c_str(), target.c_str(), FALSE)) return Fail(why, "cannot put back", target);
      DeleteFileW(original.c_str());
    }
  }
  if (!RemoveDirectoryW(kept.c_str())) return Fail(why, "cannot remove", kept);
  return true;
}

bool PutBackSessionDlls(std::string& why) {
  // The restore comes first, so that the replacement keeps the prefix's own files afresh. The
  // directory of kept copies therefore exists again after a successful call.
  return PutBackOriginalDlls(why) &&
         ReplaceSystemDll(SystemDll::Netshell, BuildPath("tests/support/netshell/netshell.dll"), why);
}

}  // namespace netglance::harness
