// live_reader: watches the running netglance.exe from another process while real traffic flows,
// and samples the kernel's own byte counters at the moments the program ticks, for
// tests/live/run_live.sh.
//
//   live_reader ifaces
//       the rows of the interface table that have a hardware address, as the program counts
//       them: "iface <name> <address>" per row
//   live_reader watch <stop-file> <veth>
//       the counted rows ("iface") and the rows left out ("left-out <name>"), then one "tick"
//       line per change of the status label, until <stop-file> exists
//   live_reader close
//       asks the main window to close, as its close button does (WM_CLOSE)
//
// A tick is seen as a change of the label's text, which the program sets once per tick. At
// that moment, before anything else, the reader reads /sys/class/net/<name>/statistics/
// {rx,tx}_bytes of every counted interface, the veth's first (through Wine's Z: drive), so that
// the kernel's figures are taken within a few milliseconds of the program's own sample. Then it
// waits until the tick has surely drawn its graph and reads the newest graph column from the
// screen.
//
// tick line, tab-separated:
//   tick <ms since start> <ms the kernel read took> <label bytes, hex> <sum rx> <sum tx>
//        <veth rx> <veth tx> <rx of the rows left out (lo)> <bar height> <bar clean 0|1>
//        <label unchanged at capture 0|1> <same interfaces 0|1>
// The judging is done by live_check.py, which also knows how much traffic was sent.
#include <windows.h>
#include <iphlpapi.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "e2e/probe_capture.h"
#include "e2e/probe_window.h"

namespace netglance::live {
namespace {

using e2e::Capture;

struct Interface {
  std::string name;
  std::string address;
  bool operator==(const Interface&) const = default;
};

// Which rows the program adds up: all but those without an address and those whose six address
// bytes are all zero. Written out here rather than borrowed, so that a fault in the program's
// own rule cannot hide itself.
bool HasHardwareAddress(const MIB_IFROW& row) {
  if (row.dwPhysAddrLen == 0) return false;
  if (row.dwPhysAddrLen != 6) return true;
  for (int i = 0; i < 6; ++i) {
    if (row.bPhysAddr[i] != 0) return true;
  }
  return false;
}

std::string AddressText(const MIB_IFROW& row) {
  std::string text;
  char byte[4];
  for (DWORD i = 0; i < row.dwPhysAddrLen && i < MAXLEN_PHYSADDR; ++i) {
    std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : "-%02X", row.bPhysAddr[i]);
    text += byte;
  }
  return text;
}

// Wine's IP Helper names each row after its Linux interface in bDescr. `counted` picks the rows
// the program adds up, or those it must leave out.
std::vector<Interface> TableInterfaces(bool counted) {
  std::vector<Interface> out;
  ULONG size = 0;
  if (GetIfTable(nullptr, &size, FALSE) != ERROR_INSUFFICIENT_BUFFER) return out;
  std::vector<uint8_t> buffer(size);
  auto* table = reinterpret_cast<MIB_IFTABLE*>(buffer.data());
  if (GetIfTable(table, &size, FALSE) != NO_ERROR) return out;
  for (DWORD i = 0; i < table->dwNumEntries; ++i) {
    const MIB_IFROW& row = table->table[i];
    if (HasHardwareAddress(row) != counted) continue;
    const DWORD length = row.dwDescrLen < MAXLEN_IFDESCR ? row.dwDescrLen : MAXLEN_IFDESCR;
    std::string name(reinterpret_cast<const char*>(row.bDescr), length);
    while (!name.empty() && name.back() == '\0') name.pop_back();
    out.push_back({name, AddressText(row)});
  }
  return out;
}

std::vector<Interface> CountedInterfaces() { return TableInterfaces(true); }

// One kernel counter; 0 when the interface is gone (Wine then still lists it, with zeros).
uint64_t KernelCounter(const std::string& name, const char* counter) {
  const std::string path = "Z:\\sys\\class\\net\\" + name + "\\statistics\\" + counter;
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return 0;
  unsigned long long value = 0;
  if (std::fscanf(file, "%llu", &value) != 1) value = 0;
  std::fclose(file);
  return value;
}

struct Counters {
  uint64_t rx = 0, tx = 0, vethRx = 0, vethTx = 0, leftOutRx = 0;
};

// The veth first: it carries nearly all the traffic, so its figures are the ones that must be
// read closest to the program's own sample.
Counters ReadKernel(const std::vector<Interface>& counted, const std::string& veth,
                    const std::vector<Interface>& leftOut) {
  Counters c;
  c.vethRx = KernelCounter(veth, "rx_bytes");
  c.vethTx = KernelCounter(veth, "tx_bytes");
  for (const Interface& i : counted) {
    if (i.name == veth) {
      c.rx += c.vethRx;
      c.tx += c.vethTx;
      continue;
    }
    const uint64_t rx = KernelCounter(i.name, "rx_bytes");
    const uint64_t tx = KernelCounter(i.name, "tx_bytes");
    c.rx += rx;
    c.tx += tx;
  }
  for (const Interface& i : leftOut) c.leftOutRx += KernelCounter(i.name, "rx_bytes");
  return c;
}

// Column 0 of the graph (client x 20, rows 27..76): the height of the green run that rises from
// the bottom, and whether the column is such a bar and nothing else (green below, black above).
struct Bar {
  int height = 0;
  bool clean = false;
};

Bar NewestColumn(const Capture& capture) {
  constexpr int kX = 20, kTop = 27, kBottom = 76;
  constexpr Rgb kGreen = {0, 255, 0}, kBlack = {0, 0, 0};
  Bar bar;
  if (capture.width <= kX || capture.height <= kBottom) return bar;
  int y = kBottom;
  while (y >= kTop && capture.at(kX, y) == kGreen) --y;
  bar.height = kBottom - y;
  bar.clean = true;
  for (; y >= kTop; --y) bar.clean = bar.clean && capture.at(kX, y) == kBlack;
  return bar;
}

std::string LabelBytes(HWND label) { return Text1251FromWide(e2e::WindowTextOf(label)); }

bool Exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

int Ifaces() {
  const std::vector<Interface> counted = CountedInterfaces();
  for (const Interface& i : counted) std::printf("iface %s %s\n", i.name.c_str(), i.address.c_str());
  return counted.empty() ? 1 : 0;
}

int Watch(const char* stopFile, const std::string& veth) {
  HWND window = e2e::WaitForMainWindow(15000);
  HWND label = window != nullptr ? e2e::FindChildById(window, e2e::kLabelId) : nullptr;
  if (label == nullptr) {
    std::printf("error no main window or no label\n");
    return 1;
  }
  const std::vector<Interface> counted = CountedInterfaces();
  const std::vector<Interface> leftOut = TableInterfaces(false);
  for (const Interface& i : counted) std::printf("iface %s %s\n", i.name.c_str(), i.address.c_str());
  for (const Interface& i : leftOut) std::printf("left-out %s\n", i.name.c_str());
  std::fflush(stdout);

  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  std::string last = LabelBytes(label);
  DWORD lastStopCheck = GetTickCount();
  while (IsWindow(window)) {
    if (GetTickCount() - lastStopCheck >= 50) {
      if (Exists(stopFile)) return 0;
      lastStopCheck = GetTickCount();
    }
    const std::string text = LabelBytes(label);
    if (text == last) {
      Sleep(1);
      continue;
    }
    // The kernel first: this is the moment that stands for the program's sample.
    QueryPerformanceCounter(&now);
    const Counters kernel = ReadKernel(counted, veth, leftOut);
    LARGE_INTEGER done;
    QueryPerformanceCounter(&done);
    const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
                      static_cast<double>(frequency.QuadPart);
    const double readMs = 1000.0 * static_cast<double>(done.QuadPart - now.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
    last = text;
    // The tick sets the text before it draws the graph; the next tick is most of a second away.
    Sleep(200);
    const Bar bar = NewestColumn(e2e::CaptureClient(window));
    const bool unchanged = LabelBytes(label) == text;
    const bool sameInterfaces = CountedInterfaces() == counted;
    std::printf("tick\t%.1f\t%.2f\t%s\t%llu\t%llu\t%llu\t%llu\t%llu\t%d\t%d\t%d\t%d\n", ms, readMs,
                e2e::HexBytes(text).c_str(), static_cast<unsigned long long>(kernel.rx),
                static_cast<unsigned long long>(kernel.tx),
                static_cast<unsigned long long>(kernel.vethRx),
                static_cast<unsigned long long>(kernel.vethTx),
                static_cast<unsigned long long>(kernel.leftOutRx), bar.height, bar.clean ? 1 : 0,
                unchanged ? 1 : 0, sameInterfaces ? 1 : 0);
    std::fflush(stdout);
  }
  std::printf("error the main window went away\n");
  return 1;
}

int Close() {
  HWND window = e2e::FindMainWindow();
  return window != nullptr && PostMessageW(window, WM_CLOSE, 0, 0) != 0 ? 0 : 1;
}

}  // namespace
}  // namespace netglance::live

int main(int argc, char** argv) {
  using namespace netglance::live;
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "ifaces") return Ifaces();
  if (command == "watch" && argc > 3) return Watch(argv[2], argv[3]);
  if (command == "close") return Close();
  std::fputs("usage: live_reader ifaces | watch <stop-file> <veth> | close\n", stderr);
  return 2;
}
