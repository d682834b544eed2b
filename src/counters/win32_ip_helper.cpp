#include "counters/win32_ip_helper.h"

#include <windows.h>

#include "counters/system_directory.h"

namespace netglance {

namespace {
using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);
}  // namespace

void Win32IpHelper::FreeModule::operator()(void* module) const { FreeLibrary(static_cast<HMODULE>(module)); }

bool Win32IpHelper::Load() {
  module_.reset(LoadSystemLibrary(L"IPHLPAPI.DLL"));
  return module_ != nullptr;
}

bool Win32IpHelper::ResolveGetIfTable() {
  if (module_ == nullptr) return false;
  getIfTable_ = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_.get()), "GetIfTable"));
  return getIfTable_ != nullptr;
}

uint32_t Win32IpHelper::GetIfTable(uint8_t* table, uint32_t* size, bool order) {
  if (getIfTable_ == nullptr) return ERROR_INVALID_FUNCTION;
  ULONG bytes = *size;
  const DWORD status = reinterpret_cast<GetIfTableFn>(getIfTable_)(table, &bytes, order ? TRUE : FALSE);
  *size = bytes;
  return status;
}

void Win32IpHelper::Unload() {
  getIfTable_ = nullptr;
  module_.reset();
}

}  // namespace netglance
