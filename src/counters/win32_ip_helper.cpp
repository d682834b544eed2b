#include "counters/win32_ip_helper.h"

#include <windows.h>

#include "system/system_library.h"

namespace netglance {

namespace {

using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);
// Looked up by name rather than imported: Windows XP has neither.
using GetIfTable2Fn = DWORD(WINAPI*)(void** table);
using FreeMibTableFn = void(WINAPI*)(void* table);

// A table that GetIfTable2 handed over, freed by FreeMibTable when its owner goes.
class MibTable {
 public:
  MibTable(void* table, FreeMibTableFn free) : table_(table), free_(free) {}
  ~MibTable() { free_(table_); }
  MibTable(const MibTable&) = delete;
  MibTable& operator=(const MibTable&) = delete;
  const uint8_t* get() const { return static_cast<const uint8_t*>(table_); }

 private:
  void* table_;
  FreeMibTableFn free_;
};

}  // namespace

uint32_t Win32IpHelper::ReadInterfaceTable(uint8_t* table, uint32_t* size, IfTable2Reader& reader) {
  const SystemLibrary ipHelper(L"IPHLPAPI.DLL");
  if (!ipHelper) return kIpHelperMissing;
  const auto getIfTable2 = ipHelper.Find<GetIfTable2Fn>("GetIfTable2");
  const auto freeMibTable = ipHelper.Find<FreeMibTableFn>("FreeMibTable");
  if (getIfTable2 != nullptr && freeMibTable != nullptr) {
    void* handed = nullptr;
    const DWORD status = getIfTable2(&handed);
    // Only a table that comes with success is the caller's: after an error there is nothing to
    // free, whatever the pointer holds.
    if (status != NO_ERROR) return status;
    if (handed == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    // Made after the library, so freed while FreeMibTable is still loaded.
    const MibTable table2(handed, freeMibTable);
    reader.ReadIfTable2(table2.get());
    return kIfTableRead;
  }
  const auto getIfTable = ipHelper.Find<GetIfTableFn>("GetIfTable");
  if (getIfTable == nullptr) return kGetIfTableMissing;
  ULONG bytes = *size;
  const DWORD status = getIfTable(table, &bytes, FALSE);
  *size = bytes;
  return status;
}

}  // namespace netglance
