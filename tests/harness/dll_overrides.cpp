/*
 * Writes one exe's load orders under its AppDefaults key for the current user, and deletes that
 * whole key on destruction, so the overrides last as long as the object.
 */
#include "dll_overrides.h"

#include <windows.h>

namespace netglance::harness {
namespace {

std::wstring AppKey(const std::wstring& exe) { return L"Software\\Wine\\AppDefaults\\" + exe; }

}  // namespace

DllOverrides::DllOverrides(std::wstring exe, const std::vector<std::pair<std::wstring, std::wstring>>& values)
    : exe_(std::move(exe)) {
  // RegCreateKeyExW opens a key that already exists, so values from an earlier run would otherwise
  // stay among the new ones.
  ClearDllOverrides(exe_);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, (AppKey(exe_) + L"\\DllOverrides").c_str(), 0, nullptr, 0,
                      KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return;
  }
  ok_ = true;
  for (const auto& [dll, order] : values) {
    // The size counts the terminating null: "native" is 7 * 2 = 14 bytes.
    ok_ &= RegSetValueExW(key, dll.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(order.c_str()),
                          static_cast<DWORD>((order.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
  }
  RegCloseKey(key);
}

DllOverrides::~DllOverrides() { ClearDllOverrides(exe_); }

void ClearDllOverrides(const std::wstring& exe) { RegDeleteTreeW(HKEY_CURRENT_USER, AppKey(exe).c_str()); }

}  // namespace netglance::harness
