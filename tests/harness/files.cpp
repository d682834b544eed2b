/*
 * Turns UTF-8 paths with forward slashes into the wide names Windows opens, and does the harness's
 * file work on those. BuildPath puts a relative path under the translated NETGLANCE_WIN32_BUILD,
 * and FreshWorkDirectory builds on it to empty and remake a row's directory. Reading and writing
 * take names already translated.
 */
#include "files.h"

#include <windows.h>

#include "process.h"
#include "text.h"

namespace netglance::harness {
namespace {

// Goes depth first, because RemoveDirectoryW removes only an empty directory. Failures are not
// reported; a directory that does not exist simply fails both the search and the removal.
void RemoveTree(const std::wstring& directory) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = directory + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(directory.c_str());
}

}  // namespace

std::wstring WindowsPath(std::string_view path) {
  std::wstring out = WideFromUtf8(path);
  if (out.empty() || out[0] != L'/') return out;
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return L"Z:" + out;
}

std::wstring BuildPath(std::string_view relative) {
  std::wstring root = WindowsPath(EnvironmentValue("NETGLANCE_WIN32_BUILD"));
  std::wstring rest = WideFromUtf8(relative);
  for (wchar_t& c : rest) {
    if (c == L'/') c = L'\\';
  }
  return root + L"\\" + rest;
}

std::wstring FreshWorkDirectory(std::string_view row) {
  const std::wstring rows = BuildPath("tests/harness/rows");
  // CreateDirectoryW makes one level at a time, so parents come first; its failure when they
  // already exist is ignored.
  CreateDirectoryW(BuildPath("tests/harness").c_str(), nullptr);
  CreateDirectoryW(rows.c_str(), nullptr);
  const std::wstring directory = rows + L"\\" + WideFromUtf8(row);
  RemoveTree(directory);
  CreateDirectoryW(directory.c_str(), nullptr);
  return directory;
}

std::string ReadWholeFile(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[65536];
  // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop; an error ends it
  // too, and what was read so far is returned.
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

bool WriteWholeFile(const std::wstring& path, std::string_view contents) {
  // CREATE_ALWAYS empties an existing file before the write, so a failed write does not keep the
  // old contents.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
                  written == contents.size();
  CloseHandle(file);
  return ok;
}

}  // namespace netglance::harness
