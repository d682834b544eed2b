// The process-level harness: one GoogleTest test per row of the table (rows.cpp), each a real
// run of netglance.exe under Wine. Two more uses, for the test session (scripts/lib/test-session):
//
//   netglance_harness --put-back-dlls session|original
//       the session's DLLs in the prefix's system directory (the prefix's own and the test
//       netshell.dll), or the prefix's own only, whatever a killed run left there; no overrides
//       left for the programs the rows run, and no DPI of a row's
//   netglance_harness --keep-session <ready file>
//       a process that keeps Wine's desktop (and with it the notification area) up from the
//       start of the session to its end, so that no test pays for starting it or finds it
//       half-started; writes the file once the desktop is there, then waits to be ended
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "files.h"
#include "dll_overrides.h"
#include "prefix_dpi.h"
#include "row.h"
#include "run.h"
#include "system_dlls.h"
#include "bodies.h"

namespace netglance::harness {
namespace {

class RowTest : public ::testing::Test {
 public:
  explicit RowTest(const Row& row) : row_(row) {}
  void TestBody() override {
    if (row_.body) {
      row_.body(row_);
    } else {
      RunRow(row_);
    }
  }

 private:
  const Row& row_;
};

int PutBackDlls(const char* which) {
  ClearDllOverrides(L"netglance.exe");
  ClearDllOverrides(L"standin_answers.exe");
  std::string why;
  const bool session = std::strcmp(which, "session") == 0;
  if ((session ? PutBackSessionDlls(why) : PutBackOriginalDlls(why)) && PutBackPrefixDpi(why)) return 0;
  std::fprintf(stderr, "netglance_harness: %s\n", why.c_str());
  return 1;
}

int KeepSession(const char* readyFile) {
  // Any window connects the process to the desktop, which Wine's explorer then shows.
  HWND window = CreateWindowExW(0, L"STATIC", L"netglance test session", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  if (window == nullptr || !WriteWholeFile(WindowsPath(readyFile), "ready\n")) return 1;
  for (;;) {
    MSG message;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) continue;
    DispatchMessageW(&message);
  }
}

}  // namespace
}  // namespace netglance::harness

int main(int argc, char** argv) {
  using namespace netglance::harness;
  if (argc == 3 && std::strcmp(argv[1], "--put-back-dlls") == 0) return PutBackDlls(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--keep-session") == 0) return KeepSession(argv[2]);
  ::testing::InitGoogleTest(&argc, argv);
  for (const Row& row : ProgramRows()) {
    ::testing::RegisterTest(row.slow ? "SlowRow" : "Row", row.name, nullptr, nullptr, __FILE__, __LINE__,
                            [&row]() -> ::testing::Test* { return new RowTest(row); });
  }
  return RUN_ALL_TESTS();
}
