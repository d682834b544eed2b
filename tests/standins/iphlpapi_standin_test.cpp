// The scripted IP Helpers as a program meets them, and the log they leave as the harness reads
// it: each variant has the exports of its system; both tables list the script's rows, the old
// one cut to 32 bits; time-driven counters run at their rate between the moments the log gives;
// a frozen check holds its thread; and every misuse of GetIfTable2's tables that a program can
// commit shows among the faults the harness finds in the log (which every row's run judges).
//
// Windows' loader would take the copies below by their full paths; Wine's takes its builtin
// DLLs of these names instead unless told otherwise, which the test session does for this exe
// (scripts/lib/wine-session.sh).
#include <winsock2.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "harness/build_tree.h"
#include "harness/standin_log.h"

namespace {

using netglance::harness::StandinLog;
using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);
using GetIfTable2Fn = DWORD(WINAPI*)(void** table);
using FreeMibTableFn = void(WINAPI*)(void* memory);
using ConnectedFn = BOOL(WINAPI*)(DWORD* flags, DWORD reserved);

// Where MIB_IF_TABLE2 and MIB_IF_ROW2 (32-bit build) and MIB_IFROW keep what the program reads:
// raw offsets, so that the answers are checked against the published layout, not a header.
constexpr size_t kRow2Size = 1352, kTable2Rows = 8;
constexpr size_t kRow2Index = 8, kRow2AddressLength = 1056, kRow2Address = 1060, kRow2Flags = 1152,
                 kRow2OperStatus = 1156, kRow2TransmitSpeed = 1192, kRow2ReceiveSpeed = 1200, kRow2In = 1208,
                 kRow2Out = 1280;
constexpr size_t kRowSize = 860, kTableRows = 4;
constexpr size_t kRowIndex = 512, kRowSpeed = 524, kRowAddressLength = 528, kRowOperStatus = 544, kRowIn = 552,
                 kRowOut = 576;

template <typename T>
T At(const void* base, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(base) + offset, sizeof value);
  return value;
}

double NowMs() {
  LARGE_INTEGER count, frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(count.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

std::string Directory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string exe = path;
  return exe.substr(0, exe.find_last_of('\\'));
}

// The stand-in WinINet and one scripted IP Helper, copied under the system's names into a
// directory of their own and loaded afresh (so with a fresh script, cursor and log), as the
// program has them: WinINet first, IP Helper after.
class ScriptedIpHelper {
 public:
  ScriptedIpHelper(const char* variant, const std::string& script) {
    const std::string here = Directory();
    const std::string directory = here + "\\iphlpapi_standin_test." + variant;
    CreateDirectoryA(directory.c_str(), nullptr);
    log_ = directory + "\\standins.log";
    const std::string scriptPath = directory + "\\script.txt";
    DeleteFileA(log_.c_str());
    netglance::harness::WriteWholeFile(netglance::harness::WindowsPath(scriptPath), script);
    SetEnvironmentVariableA("NETGLANCE_STANDIN_SCRIPT", scriptPath.c_str());
    SetEnvironmentVariableA("NETGLANCE_STANDIN_LOG", log_.c_str());
    const std::string wininet = directory + "\\wininet.dll", iphlpapi = directory + "\\iphlpapi.dll";
    CopyFileA((here + "\\wininet_standin.dll").c_str(), wininet.c_str(), FALSE);
    CopyFileA((here + "\\" + variant + ".dll").c_str(), iphlpapi.c_str(), FALSE);
    wininet_ = LoadLibraryA(wininet.c_str());
    ipHelper_ = LoadLibraryA(iphlpapi.c_str());
  }
  ~ScriptedIpHelper() {
    if (ipHelper_ != nullptr) FreeLibrary(ipHelper_);
    if (wininet_ != nullptr) FreeLibrary(wininet_);
    SetEnvironmentVariableA("NETGLANCE_STANDIN_SCRIPT", nullptr);
    SetEnvironmentVariableA("NETGLANCE_STANDIN_LOG", nullptr);
  }
  ScriptedIpHelper(const ScriptedIpHelper&) = delete;
  ScriptedIpHelper& operator=(const ScriptedIpHelper&) = delete;

  // Both loaded, and the stand-ins rather than Wine's own.
  bool loaded() const {
    return wininet_ != nullptr && ipHelper_ != nullptr && GetProcAddress(wininet_, "NetglanceStandinGetIfTable2");
  }
  void* Find(const char* name) const { return reinterpret_cast<void*>(GetProcAddress(ipHelper_, name)); }
  GetIfTableFn getIfTable() const { return reinterpret_cast<GetIfTableFn>(Find("GetIfTable")); }
  GetIfTable2Fn getIfTable2() const { return reinterpret_cast<GetIfTable2Fn>(Find("GetIfTable2")); }
  FreeMibTableFn freeMibTable() const { return reinterpret_cast<FreeMibTableFn>(Find("FreeMibTable")); }
  // The connection check, which takes the script's next step.
  BOOL Check() const {
    DWORD flags = 0;
    return reinterpret_cast<ConnectedFn>(reinterpret_cast<void*>(GetProcAddress(wininet_, "InternetGetConnectedState")))(
        &flags, 0);
  }
  StandinLog Log() const { return StandinLog::Read(netglance::harness::WindowsPath(log_)); }

 private:
  std::string log_;
  HMODULE wininet_ = nullptr;
  HMODULE ipHelper_ = nullptr;
};

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

TEST(ScriptedIpHelper, EachVariantExportsWhatItsSystemHas) {
  const struct {
    const char* dll;
    const char* variant;  // as the log names it
    bool getIfTable2, freeMibTable;
  } variants[] = {
      {"iphlpapi_standin", "default", true, true},
      {"iphlpapi_standin_xp", "xp", false, false},
      {"iphlpapi_standin_no_freemibtable", "no-freemibtable", true, false},
  };
  for (const auto& v : variants) {
    ScriptedIpHelper ipHelper(v.dll, "table 1/02-00-00-00-00-0a/1/2/3\n");
    ASSERT_TRUE(ipHelper.loaded()) << v.dll;
    EXPECT_NE(ipHelper.getIfTable(), nullptr) << v.dll;
    EXPECT_EQ(ipHelper.getIfTable2() != nullptr, v.getIfTable2) << v.dll;
    EXPECT_EQ(ipHelper.freeMibTable() != nullptr, v.freeMibTable) << v.dll;
    ipHelper.Check();
    static uint8_t table[kTableRows + kRowSize];
    ULONG size = sizeof table;
    EXPECT_EQ(ipHelper.getIfTable()(table, &size, FALSE), 0u);
    EXPECT_EQ(ipHelper.Log().Count(std::string("getiftable step=1 rows=1 status=0 size=") +
                                   std::to_string(sizeof table) + " variant=" + v.variant),
              1)
        << v.dll;
  }
}

TEST(ScriptedIpHelper, BothTablesListTheScriptsRows) {
  // A loopback; an adapter past 32 bits in counters and speed; one that is down with a speed of
  // each way; a filter module of unknown speed; a virtual adapter; a flags byte as given.
  ScriptedIpHelper ipHelper("iphlpapi_standin",
                            "table 1/-/1000/2000/0 2/52-54-00-12-34-56/5000000000/7000000001/10000000000 "
                            "3/02-00-00-00-00-0b/10/20/300000000:54000000/down 4/02-00-00-00-00-0c/1/2/unknown/filter "
                            "5/02-00-00-00-00-0d/1/2/0/virtual 6/02-00-00-00-00-0e/1/2/0/flags=0x80,down\n");
  ASSERT_TRUE(ipHelper.loaded());
  ipHelper.Check();
  const struct {
    uint32_t index, addressLength;
    uint8_t flags;
    uint32_t operStatus;  // MIB_IF_ROW2: 1 up, 2 down
    uint64_t transmit, receive, in, out;
    uint32_t speedWord, oldOperStatus;  // MIB_IFROW: the speed capped at 32 bits; 5 up, 0 down
  } rows[] = {
      {1, 0, 0x00, 1, 0, 0, 1000, 2000, 0, 5},
      {2, 6, 0x05, 1, 10000000000ull, 10000000000ull, 5000000000ull, 7000000001ull, 0xFFFFFFFFu, 5},
      {3, 6, 0x05, 2, 54000000, 300000000, 10, 20, 54000000, 0},
      {4, 6, 0x07, 1, ~0ull, ~0ull, 1, 2, 0, 5},
      {5, 6, 0x04, 1, 0, 0, 1, 2, 0, 5},
      {6, 6, 0x80, 2, 0, 0, 1, 2, 0, 0},
  };
  void* table2 = nullptr;
  ASSERT_EQ(ipHelper.getIfTable2()(&table2), 0u);
  ASSERT_NE(table2, nullptr);
  ASSERT_EQ(At<uint32_t>(table2, 0), 6u);
  static uint8_t table[kTableRows + 6 * kRowSize];
  ULONG size = sizeof table;
  ASSERT_EQ(ipHelper.getIfTable()(table, &size, FALSE), 0u);
  ASSERT_EQ(At<uint32_t>(table, 0), 6u);
  for (size_t i = 0; i < std::size(rows); ++i) {
    const auto& r = rows[i];
    SCOPED_TRACE("row " + std::to_string(r.index));
    const size_t row2 = kTable2Rows + i * kRow2Size;
    EXPECT_EQ(At<uint32_t>(table2, row2 + kRow2Index), r.index);
    EXPECT_EQ(At<uint32_t>(table2, row2 + kRow2AddressLength), r.addressLength);
    if (r.addressLength > 0) {
      EXPECT_EQ(At<uint8_t>(table2, row2 + kRow2Address), i == 1 ? 0x52 : 0x02);
    }
    EXPECT_EQ(At<uint8_t>(table2, row2 + kRow2Flags), r.flags);
    EXPECT_EQ(At<uint32_t>(table2, row2 + kRow2OperStatus), r.operStatus);
    EXPECT_EQ(At<uint64_t>(table2, row2 + kRow2TransmitSpeed), r.transmit);
    EXPECT_EQ(At<uint64_t>(table2, row2 + kRow2ReceiveSpeed), r.receive);
    EXPECT_EQ(At<uint64_t>(table2, row2 + kRow2In), r.in);
    EXPECT_EQ(At<uint64_t>(table2, row2 + kRow2Out), r.out);
    // The old table: the same rows, in the same order, filter modules among them.
    const size_t row = kTableRows + i * kRowSize;
    EXPECT_EQ(At<uint32_t>(table, row + kRowIndex), r.index);
    EXPECT_EQ(At<uint32_t>(table, row + kRowAddressLength), r.addressLength);
    EXPECT_EQ(At<uint32_t>(table, row + kRowSpeed), r.speedWord);
    EXPECT_EQ(At<uint32_t>(table, row + kRowOperStatus), r.oldOperStatus);
    EXPECT_EQ(At<uint32_t>(table, row + kRowIn), static_cast<uint32_t>(r.in));
    EXPECT_EQ(At<uint32_t>(table, row + kRowOut), static_cast<uint32_t>(r.out));
  }
  ipHelper.freeMibTable()(table2);
  EXPECT_EQ(Joined(ipHelper.Log().TableFaults()), "");
}

TEST(ScriptedIpHelper, TimeDrivenCountersRunAtTheirRateBetweenTheAnswers) {
  constexpr uint64_t kRate = 1024000;  // bytes a second
  ScriptedIpHelper ipHelper("iphlpapi_standin", "table 1/02-00-00-00-00-0a/5000+1024000/0/0\n");
  ASSERT_TRUE(ipHelper.loaded());
  ipHelper.Check();
  // The first answer starts the clock of the traffic: it reads the base.
  void* first = nullptr;
  const double before0 = NowMs();
  ASSERT_EQ(ipHelper.getIfTable2()(&first), 0u);
  const double after0 = NowMs();
  EXPECT_EQ(At<uint64_t>(first, kTable2Rows + kRow2In), 5000u);
  ipHelper.freeMibTable()(first);
  // Traffic needs time to pass: a fifth of a second of it, however long it takes.
  while (NowMs() - after0 < 200) Sleep(20);
  static uint8_t table[kTableRows + kRowSize];
  ULONG size = sizeof table;
  void* second = nullptr;
  const double before1 = NowMs();
  ASSERT_EQ(ipHelper.getIfTable2()(&second), 0u);
  ASSERT_EQ(ipHelper.getIfTable()(table, &size, FALSE), 0u);
  const double after1 = NowMs();
  const uint64_t in2 = At<uint64_t>(second, kTable2Rows + kRow2In);
  const uint32_t in = At<uint32_t>(table, kTableRows + kRowIn);
  ipHelper.freeMibTable()(second);
  const double shortest = (before1 - after0) / 1000.0 * kRate, longest = (after1 - before0) / 1000.0 * kRate;
  EXPECT_GE(static_cast<double>(in2 - 5000), shortest - 1);
  EXPECT_LE(static_cast<double>(in2 - 5000), longest + 1);
  EXPECT_GE(in, in2);  // read after it
  EXPECT_LE(static_cast<double>(in - 5000), longest + 1);
  // The log gives the moments of the answers: what the traffic ran for, to a tenth of a
  // millisecond's bytes and the time a line takes to write.
  const std::vector<double> times = ipHelper.Log().TableTimes();
  ASSERT_EQ(times.size(), 3u);
  EXPECT_NEAR(static_cast<double>(in2 - 5000), (times[1] - times[0]) / 1000.0 * kRate, kRate / 1000.0);
  EXPECT_EQ(Joined(ipHelper.Log().TableFaults()), "");
}

TEST(ScriptedIpHelper, AFrozenCheckHoldsItsThreadBeforeItAnswers) {
  ScriptedIpHelper ipHelper("iphlpapi_standin", "freeze 300 table 1/02-00-00-00-00-0a/1/2/3\noffline\n");
  ASSERT_TRUE(ipHelper.loaded());
  const double start = NowMs();
  EXPECT_TRUE(ipHelper.Check());
  EXPECT_GE(NowMs() - start, 300.0);
  EXPECT_FALSE(ipHelper.Check());
  const StandinLog log = ipHelper.Log();
  std::string events;
  for (const std::string& line : log.lines()) {
    for (const char* event : {"online 1 step=1 ", "freeze step=1 ms=300", "thaw step=1", "online 0 step=2 "}) {
      if (line.find(event) != std::string::npos) events += std::string(events.empty() ? "" : ", ") + event;
    }
  }
  EXPECT_EQ(events, "online 1 step=1 , freeze step=1 ms=300, thaw step=1, online 0 step=2 ");
}

// What a program does with GetIfTable2's tables over two checks, and what the harness finds.
struct Misuse {
  const char* what;
  const char* script;
  std::function<void(const ScriptedIpHelper&)> program;
  const char* faults;  // StandinLog::TableFaults, joined by new lines
};

TEST(ScriptedIpHelper, EveryMisuseOfTheTablesShowsInTheLog) {
  constexpr const char* kTwoTables = "table 1/02-00-00-00-00-0a/1/2/3\ntable 1/02-00-00-00-00-0a/4/5/3\n";
  const Misuse misuses[] = {
      {"each table freed before the next check", kTwoTables,
       [](const ScriptedIpHelper& ip) {
         for (int tick = 0; tick < 2; ++tick) {
           ip.Check();
           void* table = nullptr;
           if (ip.getIfTable2()(&table) == NO_ERROR) ip.freeMibTable()(table);
         }
         ip.Check();
       },
       ""},
      {"a table freed a tick late", kTwoTables,
       [](const ScriptedIpHelper& ip) {
         ip.Check();
         void* first = nullptr;
         ip.getIfTable2()(&first);
         ip.Check();
         ip.freeMibTable()(first);
       },
       "the table @ handed out after check 1 was not freed before check 2"},
      {"a table never freed", kTwoTables,
       [](const ScriptedIpHelper& ip) {
         ip.Check();
         void* table = nullptr;
         ip.getIfTable2()(&table);
       },
       "the table @ handed out after check 1 was never freed"},
      {"a table freed twice", kTwoTables,
       [](const ScriptedIpHelper& ip) {
         ip.Check();
         void* table = nullptr;
         ip.getIfTable2()(&table);
         ip.freeMibTable()(table);
         ip.freeMibTable()(table);
       },
       "the table @ was freed a second time (after check 1)"},
      {"a free of what a failed call left", "error 8\n",
       [](const ScriptedIpHelper& ip) {
         ip.Check();
         void* table = nullptr;
         if (ip.getIfTable2()(&table) != NO_ERROR && table != nullptr) ip.freeMibTable()(table);
       },
       "FreeMibTable of @, which a failed GetIfTable2 left in *Table (after check 1)"},
      {"a free of something else", kTwoTables,
       [](const ScriptedIpHelper& ip) {
         ip.Check();
         static char notATable[64];
         ip.freeMibTable()(notATable);
         ip.freeMibTable()(nullptr);
       },
       "FreeMibTable of @, which GetIfTable2 never handed out (after check 1)\n"
       "FreeMibTable of 0x00000000, which GetIfTable2 never handed out (after check 1)"},
  };
  for (const Misuse& misuse : misuses) {
    ScriptedIpHelper ipHelper("iphlpapi_standin", misuse.script);
    ASSERT_TRUE(ipHelper.loaded());
    misuse.program(ipHelper);
    // The tables' addresses are the heap's business: each shows as "@".
    const std::string logged = Joined(ipHelper.Log().TableFaults());
    std::string faults;
    for (size_t at = 0; at < logged.size();) {
      const bool address = logged.compare(at, 2, "0x") == 0 && logged.compare(at, 10, "0x00000000") != 0;
      faults += address ? std::string("@") : logged.substr(at, 1);
      at += address ? 10 : 1;
    }
    EXPECT_EQ(faults, misuse.faults) << misuse.what;
  }
}

TEST(ScriptedIpHelper, AFailureLeavesNoTableToRead) {
  ScriptedIpHelper ipHelper("iphlpapi_standin", "error 8\n");
  ASSERT_TRUE(ipHelper.loaded());
  ipHelper.Check();
  EXPECT_EQ(ipHelper.getIfTable2()(nullptr), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  void* table = nullptr;
  EXPECT_EQ(ipHelper.getIfTable2()(&table), 8u);
  // Not null, so that a program that frees whatever it got after a failure is caught; and no
  // memory it could read.
  ASSERT_NE(table, nullptr);
  MEMORY_BASIC_INFORMATION memory = {};
  ASSERT_NE(VirtualQuery(table, &memory, sizeof memory), 0u);
  EXPECT_NE(memory.State, static_cast<DWORD>(MEM_COMMIT));
  const StandinLog log = ipHelper.Log();
  EXPECT_EQ(log.Count("getiftable2 step=1 rows=0 status=87 table=none variant=default"), 1);
  EXPECT_EQ(log.Count("getiftable2 step=1 rows=0 status=8 table=0x"), 1);
  EXPECT_EQ(Joined(log.TableFaults()), "");
}

}  // namespace
