/*
 * Reads and writes one registry value, LogPixels, in two places. Reading tries the per-user key
 * and then the machine's fonts key, while writing touches only the first, so deleting the value
 * there lets the second count again. A PrefixDpi keeps what the per-user key held and its
 * destructor writes that back through the same helper, in which an empty optional means delete.
 */
#include "prefix_dpi.h"

#include <gtest/gtest.h>

#include <utility>

namespace netglance::harness {
namespace {

constexpr wchar_t kDesktop[] = L"Control Panel\\Desktop";
constexpr wchar_t kFonts[] = L"Software\\Fonts";
constexpr wchar_t kLogPixels[] = L"LogPixels";

// A value that is missing and one that is not a REG_DWORD both come back as nothing.
std::optional<DWORD> ReadDword(HKEY root, const wchar_t* path) {
  DWORD value = 0, type = 0, size = sizeof value;
  if (RegGetValueW(root, path, kLogPixels, RRF_RT_REG_DWORD, &type, &value, &size) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  return value;
}

// Sets the value where Wine looks first to `dpi`, or takes it away.
LSTATUS WriteDesktopDpi(std::optional<DWORD> dpi) {
  HKEY key = nullptr;
  LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kDesktop, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  if (dpi) {
    status = RegSetValueExW(key, kLogPixels, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&*dpi), sizeof(DWORD));
  } else {
    status = RegDeleteValueW(key, kLogPixels);
    // A value that is already gone counts as taken away, so restoring "there was none" succeeds.
    if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
  }
  RegCloseKey(key);
  return status;
}

}  // namespace

int ProgramDpi() {
  for (const auto& [root, path] : {std::pair{HKEY_CURRENT_USER, kDesktop}, std::pair{HKEY_CURRENT_CONFIG, kFonts}}) {
    // A stored 0 is passed over like a missing value: 0 in the first key and 120 in the second
    // give 120.
    if (const std::optional<DWORD> dpi = ReadDword(root, path); dpi && *dpi != 0) return static_cast<int>(*dpi);
  }
  return 96;
}

PrefixDpi::PrefixDpi(int dpi) {
  if (dpi == 0) return;
  // Must be read before the write, or the destructor would put back the new DPI.
  previous_ = ReadDword(HKEY_CURRENT_USER, kDesktop);
  const LSTATUS status = WriteDesktopDpi(static_cast<DWORD>(dpi));
  changed_ = true;  // whatever happened, what was there is put back
  if (status != ERROR_SUCCESS) why_ = "HKCU\\Control Panel\\Desktop\\LogPixels could not be set (" + std::to_string(status) + ")";
}

PrefixDpi::~PrefixDpi() {
  if (!changed_) return;
  const LSTATUS status = WriteDesktopDpi(previous_);
  if (status != ERROR_SUCCESS) ADD_FAILURE() << "the prefix's DPI was not put back (" << status << ")";
}

bool PutBackPrefixDpi(std::string& why) {
  const LSTATUS status = WriteDesktopDpi(std::nullopt);
  if (status == ERROR_SUCCESS) return true;
  why = "HKCU\\Control Panel\\Desktop\\LogPixels could not be taken away (" + std::to_string(status) + ")";
  return false;
}

}  // namespace netglance::harness
