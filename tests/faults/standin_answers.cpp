// standin_answers: asks the shell and IP Helper the questions that netglance.exe asks, and some
// that it never should, and prints each answer in a form that does not depend on handle values.
// run_faults.sh runs it once against Wine's own DLLs and once against the stand-ins: the two
// outputs must be the same, or the stand-ins do not answer as the real thing does.
#include <windows.h>
#include <shellapi.h>
#include <wininet.h>

#include <cstdio>

namespace {

using GetIfTableFn = DWORD(WINAPI*)(void* table, ULONG* size, BOOL order);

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
  static unsigned char table[4 + 600 * 860];
  // Each call before its printf: the order in which arguments are evaluated is unspecified.
  size = 3;
  DWORD answer = getIfTable(table, &size, FALSE);
  std::printf("getiftable 3-byte buffer -> %lu, size word %s\n", answer,
              size == needed ? "the size needed" : "something else");
  size = sizeof table;
  answer = getIfTable(table, &size, FALSE);
  std::printf("getiftable big buffer -> %lu, size word %s\n", answer,
              size == sizeof table ? "left alone" : size == needed ? "the size needed" : "changed");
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
