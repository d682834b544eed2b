// WININET.DLL for the tests: InternetGetConnectedState answers from the script named by
// NETGLANCE_STANDIN_SCRIPT, and NetglanceStandinGetIfTable gives the stand-in IPHLPAPI.DLL the
// table of the same step. The script and its cursor live here because this DLL stays loaded for
// the whole process, while the program loads and frees IP Helper on every sample.
//
// The connection check is the first thing each tick of the program does, which makes it the
// place where a test can hold the program between two ticks (NETGLANCE_STANDIN_GATE, below).
#include <windows.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "standin_log.h"
#include "standin_script.h"

namespace netglance::standin {
namespace {

// INTERNET_CONNECTION_LAN of <wininet.h>, which would declare the function below as imported.
constexpr DWORD kConnectionLan = 0x02;

// The fields of MIB_IFROW that the program reads sit where the published structure has them.
static_assert(sizeof(MIB_IFROW) == 860);
static_assert(offsetof(MIB_IFROW, dwSpeed) == 524 && offsetof(MIB_IFROW, dwPhysAddrLen) == 528 &&
              offsetof(MIB_IFROW, bPhysAddr) == 532 && offsetof(MIB_IFROW, dwInOctets) == 552 &&
              offsetof(MIB_IFROW, dwOutOctets) == 576);

std::string ReadWholeFile(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

ScriptCursor& Cursor() {
  static ScriptCursor* cursor = [] {
    const std::string path = PathFromEnvironment("NETGLANCE_STANDIN_SCRIPT");
    Script script;
    if (!path.empty()) {
      script = ParseScript(ReadWholeFile(path));
      Log("script path=%s steps=%u errors=%u", path.c_str(),
          static_cast<unsigned>(script.steps.size()), static_cast<unsigned>(script.errors.size()));
      for (const std::string& error : script.errors) Log("script error %s", error.c_str());
    } else {
      Log("script none");
    }
    // Never freed: the process ends with it.
    return new ScriptCursor(std::move(script));
  }();
  return *cursor;
}

void WriteRow(const ScriptRow& from, MIB_IFROW& row) {
  std::memset(&row, 0, sizeof row);
  wsprintfW(row.wszName, L"standin%lu", static_cast<unsigned long>(from.index));
  row.dwIndex = from.index;
  row.dwType = from.addressLength == 0 ? IF_TYPE_SOFTWARE_LOOPBACK : IF_TYPE_ETHERNET_CSMACD;
  row.dwMtu = 1500;
  row.dwSpeed = from.speed;
  row.dwPhysAddrLen = from.addressLength;
  std::memcpy(row.bPhysAddr, from.address, sizeof row.bPhysAddr);
  row.dwAdminStatus = 1;
  row.dwOperStatus = IF_OPER_STATUS_OPERATIONAL;
  row.dwInOctets = from.inOctets;
  row.dwOutOctets = from.outOctets;
}

// As the real function: a missing size word is a bad parameter; a missing or short buffer gets
// the size it needs and ERROR_INSUFFICIENT_BUFFER; a scripted error leaves both alone.
DWORD AnswerGetIfTable(const ScriptStep& step, MIB_IFTABLE* table, ULONG* size, BOOL order) {
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (step.kind == ScriptStep::Kind::Error) return step.error;
  const ULONG needed = static_cast<ULONG>(offsetof(MIB_IFTABLE, table) + step.rows.size() * sizeof(MIB_IFROW));
  if (table == nullptr || *size < needed) {
    *size = needed;
    return ERROR_INSUFFICIENT_BUFFER;
  }
  table->dwNumEntries = static_cast<DWORD>(step.rows.size());
  for (size_t i = 0; i < step.rows.size(); ++i) WriteRow(step.rows[i], table->table[i]);
  if (order) {
    std::stable_sort(table->table, table->table + step.rows.size(),
                     [](const MIB_IFROW& a, const MIB_IFROW& b) { return a.dwIndex < b.dwIndex; });
  }
  return NO_ERROR;
}

// The gate, when NETGLANCE_STANDIN_GATE names one: every connection check, once logged, counts
// itself on the semaphore "<name>.arrived" and then waits for one count of "<name>.open". A test
// that waits on the first and releases the second knows which tick the program is at, and looks
// at the window while the tick before is over and the next has changed nothing yet.
class Gate {
 public:
  Gate() {
    char name[200];
    const DWORD length = GetEnvironmentVariableA("NETGLANCE_STANDIN_GATE", name, sizeof name - 16);
    if (length == 0 || length >= sizeof name - 16) return;
    arrived_ = CreateSemaphoreA(nullptr, 0, kMostCounts, (std::string(name) + ".arrived").c_str());
    open_ = CreateSemaphoreA(nullptr, 0, kMostCounts, (std::string(name) + ".open").c_str());
  }
  bool named() const { return arrived_ != nullptr && open_ != nullptr; }

  // Before the line is logged: a thread that is about to be held would keep its last paint to
  // itself, as Wine puts a window's drawing on the screen when its thread waits for messages.
  // A wait for no message at all does that and returns at once (on Windows it only returns).
  static void ShowWhatWasDrawn() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0); }

  void Pass() {
    ReleaseSemaphore(arrived_, 1, nullptr);
    // Bounded, so that a program whose test went away ends its tick in the end; the log says so.
    if (WaitForSingleObject(open_, kHeldAtMostMs) != WAIT_OBJECT_0) Log("gate timeout");
  }

 private:
  static constexpr LONG kMostCounts = 0x7FFFFFFF;
  static constexpr DWORD kHeldAtMostMs = 60000;
  HANDLE arrived_ = nullptr;
  HANDLE open_ = nullptr;
};

Gate& TheGate() {
  static Gate* gate = new Gate;  // never freed: the process ends with it
  return *gate;
}

}  // namespace
}  // namespace netglance::standin

using namespace netglance::standin;

extern "C" BOOL WINAPI InternetGetConnectedState(DWORD* flags, DWORD /*reserved*/) {
  int number = 0;
  const ScriptStep& step = Cursor().Next(number);
  const bool online = step.kind != ScriptStep::Kind::Offline;
  if (flags != nullptr) *flags = online ? kConnectionLan : 0;
  Gate& gate = TheGate();
  if (gate.named()) Gate::ShowWhatWasDrawn();
  Log("online %d step=%d", online ? 1 : 0, number);
  if (gate.named()) gate.Pass();
  return online ? TRUE : FALSE;
}

// For the stand-in IPHLPAPI.DLL: its GetIfTable, answered from the step of the last check.
extern "C" DWORD WINAPI NetglanceStandinGetIfTable(MIB_IFTABLE* table, ULONG* size, BOOL order) {
  int number = 0;
  const ScriptStep& step = Cursor().Current(number);
  const ULONG sizeIn = size != nullptr ? *size : 0;
  if (step.delayMs > 0) Sleep(step.delayMs);
  const DWORD status = AnswerGetIfTable(step, table, size, order);
  Log("getiftable step=%d rows=%u status=%lu size=%lu", number,
      status == NO_ERROR ? static_cast<unsigned>(step.rows.size()) : 0u, status, sizeIn);
  return status;
}
