// standin_answers: asks the shell and IP Helper the questions that netglance.exe asks, and some
// that it never should, and prints each answer in a form that does not depend on handle values.
// run_faults.sh runs it once against Wine's own DLLs and once against the stand-ins: the two
// outputs must be the same, or the stand-ins do not answer as the real thing does.
//
// Vista's headers, as the program is built: MIB_IF_ROW2 and MIB_IF_TABLE2 as it reads them.
#define _WIN32_WINNT 0x0600
#include <winsock2.h>
#include <ws2ipdef.h>
#include <windows.h>
#include <iphlpapi.h>
#include <netioapi.h>
#include <shellapi.h>
#include <wininet.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);
using GetIfTable2Fn = DWORD(WINAPI*)(MIB_IF_TABLE2** table);
using FreeMibTableFn = void(WINAPI*)(void* memory);

// Where the program reads MIB_IFROW (the old table: a row count, then rows of 860 bytes) and
// MIB_IF_TABLE2 (rows of 1,352 bytes from offset 8, as a 32-bit build lays them out).
constexpr size_t kRowSize = 860, kRows = 4, kRowIndex = 512, kRowSpeed = 524, kRowAddressLength = 528,
                 kRowAddress = 532, kRowOperStatus = 544, kRowIn = 552, kRowOut = 576;
constexpr size_t kRow2Size = 1352, kRows2 = 8;
static_assert(sizeof(MIB_IF_ROW2) == kRow2Size && offsetof(MIB_IF_TABLE2, Table) == kRows2);

uint32_t U32(const unsigned char* p) {
  uint32_t value;
  std::memcpy(&value, p, sizeof value);
  return value;
}

static unsigned char table[4 + 600 * 860];

void Notify(const char* what, DWORD message, HWND window, UINT id, HICON icon) {
  NOTIFYICONDATAA data = {};
  data.cbSize = NOTIFYICONDATAA_V1_SIZE;
  data.hWnd = window;
  data.uID = id;
  data.uFlags = message == NIM_ADD ? NIF_MESSAGE | NIF_ICON : message == NIM_MODIFY ? NIF_ICON : 0;
  data.uCallbackMessage = message == NIM_ADD ? WM_APP : 0;
  data.hIcon = icon;
  std::printf("notify %-28s -> %d\n", what, Shell_NotifyIconA(message, &data) ? 1 : 0);
}

// As the program asks: ExtractIconW with the full path of the system directory's file.
HICON Extract(const char* file, UINT index) {
  wchar_t path[MAX_PATH + 32];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  wsprintfW(path + length, L"\\%hs", file);
  HICON icon = ExtractIconW(nullptr, path, index);
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(icon);
  if (index == static_cast<UINT>(-1)) {
    std::printf("extract %s count -> %lu\n", file, static_cast<unsigned long>(value));
  } else {
    std::printf("extract %s %u -> %s\n", file, index,
                value == 0 ? "null" : value == 1 ? "1" : "icon");
  }
  return index == static_cast<UINT>(-1) || value <= 1 ? nullptr : icon;
}

void AskShell() {
  HWND window = CreateWindowExA(0, "STATIC", "standin_answers", WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND other = CreateWindowExA(0, "STATIC", "standin_answers 2", WS_POPUP, 0, 0, 10, 10, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  Extract("netshell.dll", static_cast<UINT>(-1));
  HICON startup = Extract("netshell.dll", 64);
  HICON both = Extract("netshell.dll", 59);
  Extract("netshell.dll", 65);
  Extract("no-such-file.dll", 0);
  Notify("modify before add", NIM_MODIFY, window, 1, both);
  Notify("delete before add", NIM_DELETE, window, 1, nullptr);
  Notify("add", NIM_ADD, window, 1, startup);
  Notify("add again (duplicate)", NIM_ADD, window, 1, startup);
  Notify("add another id", NIM_ADD, window, 2, startup);
  Notify("modify", NIM_MODIFY, window, 1, both);
  // The program finds out whether the shell holds its icon with a change to the picture shown.
  Notify("modify again, same icon", NIM_MODIFY, window, 1, both);
  Notify("modify an id not held", NIM_MODIFY, window, 3, both);
  Notify("modify id 1 of another window", NIM_MODIFY, other, 1, both);
  Notify("delete id 1 of another window", NIM_DELETE, other, 1, nullptr);
  Notify("add id 1 for another window", NIM_ADD, other, 1, startup);
  Notify("delete it", NIM_DELETE, other, 1, nullptr);
  Notify("modify the first, still held", NIM_MODIFY, window, 1, startup);
  Notify("delete", NIM_DELETE, window, 1, nullptr);
  Notify("delete again", NIM_DELETE, window, 1, nullptr);
  Notify("modify after delete", NIM_MODIFY, window, 1, both);
  Notify("add after delete", NIM_ADD, window, 1, startup);
  Notify("delete id 1", NIM_DELETE, window, 1, nullptr);
  Notify("delete id 2", NIM_DELETE, window, 2, nullptr);
  DestroyWindow(other);
  DestroyWindow(window);
  if (startup != nullptr) DestroyIcon(startup);
  if (both != nullptr) DestroyIcon(both);
}

const MIB_IF_ROW2* RowOfIndex(const MIB_IF_TABLE2* table2, uint32_t index) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(table2);
  for (ULONG i = 0; i < table2->NumEntries; ++i) {
    const auto* row = reinterpret_cast<const MIB_IF_ROW2*>(bytes + kRows2 + i * kRow2Size);
    if (row->InterfaceIndex == index) return row;
  }
  return nullptr;
}

// Whether two readings of the old table list the same interfaces, in the same states.
bool SameInterfaces(const unsigned char* a, const unsigned char* b) {
  if (U32(a) != U32(b)) return false;
  for (uint32_t i = 0; i < U32(a); ++i) {
    const unsigned char* x = a + kRows + i * kRowSize;
    const unsigned char* y = b + kRows + i * kRowSize;
    if (U32(x + kRowIndex) != U32(y + kRowIndex) || U32(x + kRowOperStatus) != U32(y + kRowOperStatus)) return false;
  }
  return true;
}

// GetIfTable2's table beside the old one: what holds whatever interfaces the machine has. The old
// table is read where the program reads it, and first, so that the new one's counters, which
// only grow, come no earlier.
void AskTables(GetIfTableFn getIfTable, GetIfTable2Fn getIfTable2, FreeMibTableFn freeMibTable) {
  std::printf("getiftable2 null argument -> %lu\n", getIfTable2(nullptr));
  // Wine reads the machine's interfaces afresh at every call: one that comes, goes or changes
  // its state between two calls (another program's veth) would make the two tables disagree.
  // So the old table is read again after the new one, until both readings list the same.
  static unsigned char again[sizeof table];
  DWORD oldStatus = 0, status = 0;
  MIB_IF_TABLE2* table2 = nullptr;
  for (int attempt = 0; attempt < 10; ++attempt) {
    ULONG size = sizeof table;
    oldStatus = getIfTable(table, &size, FALSE);
    status = getIfTable2(&table2);
    size = sizeof again;
    const DWORD againStatus = getIfTable(again, &size, FALSE);
    if (status != NO_ERROR || table2 == nullptr || oldStatus != NO_ERROR || againStatus != NO_ERROR ||
        SameInterfaces(table, again)) {
      break;
    }
    freeMibTable(table2);
    table2 = nullptr;
  }
  std::printf("getiftable2 -> %lu, %s\n", status, table2 == nullptr ? "no table" : "a table");
  if (status != NO_ERROR || table2 == nullptr || oldStatus != NO_ERROR) return;
  const auto* bytes = reinterpret_cast<const unsigned char*>(table2);
  bool laidOut = table2->NumEntries > 0;
  for (ULONG i = 0; i < table2->NumEntries; ++i) {
    const auto* row = reinterpret_cast<const MIB_IF_ROW2*>(bytes + kRows2 + i * kRow2Size);
    laidOut &= row->InterfaceIndex != 0 && row->InterfaceLuid.Info.IfType == row->Type;
  }
  std::printf("getiftable2 rows from 8, 1352 apart, each with its index and its type in its LUID -> %d\n", laidOut);
  bool indexes = U32(table) > 0, addresses = true, speeds = true, statuses = true, counters = true;
  int upStatus = -1;
  for (uint32_t i = 0; i < U32(table); ++i) {
    const unsigned char* old = table + kRows + i * kRowSize;
    const MIB_IF_ROW2* row = RowOfIndex(table2, U32(old + kRowIndex));
    if (row == nullptr) {
      indexes = false;
      continue;
    }
    const uint32_t length = U32(old + kRowAddressLength);
    addresses &= length == row->PhysicalAddressLength && length <= 8 &&
                 std::memcmp(old + kRowAddress, row->PhysicalAddress, length) == 0;
    const uint64_t transmit = row->TransmitLinkSpeed;
    speeds &= U32(old + kRowSpeed) == (transmit == ~0ull ? 0 : transmit > 0xFFFFFFFFull ? 0xFFFFFFFFu : transmit);
    const uint32_t oldStatus = U32(old + kRowOperStatus);
    statuses &= (oldStatus == IF_OPER_STATUS_OPERATIONAL && row->OperStatus == IfOperStatusUp) ||
                (oldStatus == IF_OPER_STATUS_NON_OPERATIONAL && row->OperStatus == IfOperStatusDown);
    if (oldStatus == IF_OPER_STATUS_OPERATIONAL && upStatus < 0) upStatus = row->OperStatus;
    // The old counters are the new ones' low 32 bits, a moment earlier.
    counters &= static_cast<uint32_t>(row->InOctets - U32(old + kRowIn)) < (1u << 24) &&
                static_cast<uint32_t>(row->OutOctets - U32(old + kRowOut)) < (1u << 24);
  }
  std::printf("getiftable's rows (index at 512) are getiftable2's -> %d\n", indexes);
  std::printf("getiftable's addresses (528, 532) are getiftable2's -> %d\n", addresses);
  std::printf("getiftable's speed (524) is getiftable2's transmit speed, capped at 32 bits -> %d\n", speeds);
  std::printf("getiftable's status (544) is 5 where getiftable2's is 1, 0 where it is 2 -> %d\n", statuses);
  std::printf("getiftable's counters (552, 576) are getiftable2's low 32 bits -> %d\n", counters);
  std::printf("getiftable2 OperStatus of a row getiftable calls operational -> %d\n", upStatus);
  int noAddress = -1, address = -1;
  for (ULONG i = 0; i < table2->NumEntries; ++i) {
    const unsigned char* row = bytes + kRows2 + i * kRow2Size;
    int& flags = table2->Table[i].PhysicalAddressLength == 0 ? noAddress : address;
    if (flags < 0) flags = row[offsetof(MIB_IF_ROW2, InterfaceAndOperStatusFlags)];
  }
  std::printf("getiftable2 flags of the first row without an address -> 0x%02x\n", noAddress);
  std::printf("getiftable2 flags of the first row with an address -> 0x%02x\n", address);
  freeMibTable(table2);
  std::printf("freemibtable the table -> returned\n");
}

void AskIpHelper() {
  char path[MAX_PATH + 16];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  lstrcpyA(path + length, "\\IPHLPAPI.DLL");
  HMODULE module = LoadLibraryA(path);
  auto getIfTable = module == nullptr ? nullptr
                                      : reinterpret_cast<GetIfTableFn>(reinterpret_cast<void*>(
                                            GetProcAddress(module, "GetIfTable")));
  std::printf("iphlpapi loaded=%d GetIfTable=%d\n", module != nullptr, getIfTable != nullptr);
  if (getIfTable == nullptr) return;
  std::printf("getiftable no size word -> %lu\n", getIfTable(nullptr, nullptr, FALSE));
  ULONG size = 0;
  const DWORD status = getIfTable(nullptr, &size, FALSE);
  const ULONG needed = size;
  std::printf("getiftable no buffer -> %lu, size word set=%d\n", status, size >= 4);
  // Each call before its printf: the order in which arguments are evaluated is unspecified.
  size = 3;
  DWORD answer = getIfTable(table, &size, FALSE);
  std::printf("getiftable 3-byte buffer -> %lu, size word %s\n", answer,
              size == needed ? "the size needed" : "something else");
  size = sizeof table;
  answer = getIfTable(table, &size, FALSE);
  std::printf("getiftable big buffer -> %lu, size word %s\n", answer,
              size == sizeof table ? "left alone" : size == needed ? "the size needed" : "changed");
  auto getIfTable2 = reinterpret_cast<GetIfTable2Fn>(reinterpret_cast<void*>(GetProcAddress(module, "GetIfTable2")));
  auto freeMibTable = reinterpret_cast<FreeMibTableFn>(reinterpret_cast<void*>(GetProcAddress(module, "FreeMibTable")));
  std::printf("iphlpapi GetIfTable2=%d FreeMibTable=%d\n", getIfTable2 != nullptr, freeMibTable != nullptr);
  if (getIfTable2 != nullptr && freeMibTable != nullptr) AskTables(getIfTable, getIfTable2, freeMibTable);
  FreeLibrary(module);
}

}  // namespace

int main() {
  DWORD flags = 0;
  // Not compared: what counts as connected is each implementation's own business.
  std::fprintf(stderr, "connected -> %d\n", InternetGetConnectedState(&flags, 0) ? 1 : 0);
  AskShell();
  AskIpHelper();
  return 0;
}
