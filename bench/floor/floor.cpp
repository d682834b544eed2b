// The floor of the process benchmark: a plain Win32 program that makes the operating-system
// calls a traffic monitor of netglance's shape cannot do without, once a second, and nothing
// else. scripts/bench runs it beside netglance.exe; what netglance costs above this program is
// what its own code, libraries and choices cost.
//
// At start: visual-styles common controls (the manifest resource asks for version 6), a window
// of netglance's size and style with a 275x83 background painted on every erase, a label, a
// bitmap static for the graph, timer 1 and the tray icon. Every second: the connection check,
// IP Helper loaded by full path, GetIfTable2 and FreeMibTable (GetIfTable where they are
// missing), FreeLibrary, a new label text, a new 250x50 24-bit
// DIB section into the static (the one it replaces deleted), and the tray icon changed to the
// next of the four activity icons of netshell.dll. As netglance must, it extracts each icon the
// first time it shows it and keeps it until the icon leaves the tray. WM_CLOSE ends it with
// exit code 0.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <wininet.h>

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerPeriodMilliseconds = 1000;
constexpr UINT kTrayIconId = 1;
constexpr UINT kTrayCallbackMessage = 12501;
constexpr DWORD kNotifyDataSize = 88;  // the first version of NOTIFYICONDATAA, as netglance sends
// Positions in netshell.dll: the start-up icon, then one per activity state.
constexpr UINT kIconPositions[] = {64, 59, 60, 61, 62};
constexpr int kIconCount = 5;
constexpr int kClientWidth = 275, kClientHeight = 85;
constexpr int kBackgroundWidth = 275, kBackgroundHeight = 83;
constexpr int kGraphX = 20, kGraphY = 27, kGraphWidth = 250, kGraphHeight = 50;
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU;
constexpr char kWindowClass[] = "NetglanceFloor";

// Large enough for every row the system may report, as netglance's own buffer is. Only what
// GetIfTable writes is ever touched, so the untouched rest costs no resident memory.
constexpr DWORD kIfTableBufferSize = 441184;
alignas(4) unsigned char g_ifTable[kIfTableBufferSize];

HDC g_backgroundDc = nullptr;      // holds the background bitmap selected, for every erase
HBITMAP g_background = nullptr;
HBITMAP g_previousDcBitmap = nullptr;
HWND g_label = nullptr;
HWND g_graph = nullptr;
HBITMAP g_graphImage = nullptr;    // the one the static shows now
HICON g_icons[kIconCount] = {};    // each extracted on first need, destroyed at the end
bool g_trayAdded = false;
DWORD g_tick = 0;

HBITMAP CreateDib24(int width, int height, unsigned char** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // bottom-up
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (bitmap != nullptr && pixels == nullptr) {
    DeleteObject(bitmap);
    bitmap = nullptr;
  }
  if (bits != nullptr) *bits = static_cast<unsigned char*>(pixels);
  return bitmap;
}

// The background, filled in code: a vertical blend from a light to a darker blue, which is as
// much work for the painter as any picture of that size.
bool MakeBackground() {
  unsigned char* bits = nullptr;
  g_background = CreateDib24(kBackgroundWidth, kBackgroundHeight, &bits);
  if (g_background == nullptr) return false;
  const int stride = (kBackgroundWidth * 3 + 3) & ~3;
  for (int y = 0; y < kBackgroundHeight; ++y) {
    unsigned char* row = bits + y * stride;
    const unsigned char shade = static_cast<unsigned char>(120 + y);
    for (int x = 0; x < kBackgroundWidth; ++x) {
      row[3 * x] = 255;
      row[3 * x + 1] = shade;
      row[3 * x + 2] = static_cast<unsigned char>(shade / 2);
    }
  }
  g_backgroundDc = CreateCompatibleDC(nullptr);
  if (g_backgroundDc == nullptr) return false;
  g_previousDcBitmap = static_cast<HBITMAP>(SelectObject(g_backgroundDc, g_background));
  return true;
}

void ReleaseBackground() {
  if (g_backgroundDc != nullptr) {
    SelectObject(g_backgroundDc, g_previousDcBitmap);
    DeleteDC(g_backgroundDc);
    g_backgroundDc = nullptr;
  }
  if (g_background != nullptr) DeleteObject(g_background);
  g_background = nullptr;
}

NOTIFYICONDATAA TrayRequest(HWND window, UINT flags, UINT callback, HICON icon) {
  NOTIFYICONDATAA data{};
  data.cbSize = kNotifyDataSize;
  data.hWnd = window;
  data.uID = kTrayIconId;
  data.uFlags = flags;
  data.uCallbackMessage = callback;
  data.hIcon = icon;
  return data;
}

HICON Icon(int slot) {
  if (g_icons[slot] == nullptr) {
    HICON icon = ExtractIconA(nullptr, "netshell.dll", kIconPositions[slot]);
    if (icon != reinterpret_cast<HICON>(1)) g_icons[slot] = icon;  // 1: a file without icons
  }
  return g_icons[slot];
}

void AddTrayIcon(HWND window) {
  HICON icon = Icon(0);
  if (icon == nullptr) return;
  NOTIFYICONDATAA data = TrayRequest(window, NIF_MESSAGE | NIF_ICON, kTrayCallbackMessage, icon);
  g_trayAdded = Shell_NotifyIconA(NIM_ADD, &data) != FALSE;
}

// A different icon every tick, the most the tray can be asked to change.
void ChangeTrayIcon(HWND window) {
  if (!g_trayAdded) return;
  HICON icon = Icon(1 + static_cast<int>(g_tick % 4));
  if (icon == nullptr) return;
  NOTIFYICONDATAA data = TrayRequest(window, NIF_ICON, 0, icon);
  Shell_NotifyIconA(NIM_MODIFY, &data);
}

// The icons go only once the shell no longer shows any of them.
void RemoveTrayIcon(HWND window) {
  if (g_trayAdded) {
    NOTIFYICONDATAA data = TrayRequest(window, 0, 0, nullptr);
    Shell_NotifyIconA(NIM_DELETE, &data);
    g_trayAdded = false;
  }
  for (HICON& icon : g_icons) {
    if (icon != nullptr) DestroyIcon(icon);
    icon = nullptr;
  }
}

// IP Helper by full path, its table, and the library freed again: the rows read, if any. As
// netglance must, with GetIfTable2 and FreeMibTable where the system has them (the newer table
// marks the filter rows), and with GetIfTable where it has not.
DWORD ReadInterfaceTable() {
  char path[MAX_PATH + 16];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 0;
  lstrcpyA(path + length, "\\IPHLPAPI.DLL");
  HMODULE library = LoadLibraryA(path);
  if (library == nullptr) return 0;
  using GetIfTable2Fn = DWORD(WINAPI*)(void**);
  using FreeMibTableFn = void(WINAPI*)(void*);
  using GetIfTableFn = DWORD(WINAPI*)(void*, ULONG*, BOOL);
  auto getIfTable2 = reinterpret_cast<GetIfTable2Fn>(reinterpret_cast<void*>(GetProcAddress(library, "GetIfTable2")));
  auto freeMibTable = reinterpret_cast<FreeMibTableFn>(reinterpret_cast<void*>(GetProcAddress(library, "FreeMibTable")));
  DWORD rows = 0;
  if (getIfTable2 != nullptr && freeMibTable != nullptr) {
    void* table = nullptr;
    if (getIfTable2(&table) == NO_ERROR && table != nullptr) {
      rows = *static_cast<DWORD*>(table);
      freeMibTable(table);
    }
  } else {
    auto getIfTable = reinterpret_cast<GetIfTableFn>(reinterpret_cast<void*>(GetProcAddress(library, "GetIfTable")));
    if (getIfTable != nullptr) {
      ULONG size = kIfTableBufferSize;
      if (getIfTable(g_ifTable, &size, FALSE) == NO_ERROR) rows = *reinterpret_cast<DWORD*>(g_ifTable);
    }
  }
  FreeLibrary(library);
  return rows;
}

void ShowNewGraphImage() {
  HBITMAP image = CreateDib24(kGraphWidth, kGraphHeight, nullptr);
  if (image == nullptr) return;
  SendMessageA(g_graph, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
  // The static shows the new image now and no longer refers to the one it replaced.
  if (g_graphImage != nullptr) DeleteObject(g_graphImage);
  g_graphImage = image;
}

void Tick(HWND window) {
  ++g_tick;
  DWORD flags = 0;
  InternetGetConnectedState(&flags, 0);
  const DWORD rows = ReadInterfaceTable();
  // As long as netglance's status line, so that drawing it is as much work.
  char text[80];
  wsprintfA(text, "%lu.00 kbit/s   In=%lu.00 KB/s   Out=0.00 KB/s", rows, g_tick);
  SetWindowTextA(g_label, text);
  ShowNewGraphImage();
  ChangeTrayIcon(window);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      if (g_backgroundDc != nullptr) {
        BitBlt(reinterpret_cast<HDC>(wParam), 0, 0, kBackgroundWidth, kBackgroundHeight, g_backgroundDc, 0,
               0, SRCCOPY);
      }
      return 1;
    case WM_TIMER:
      Tick(window);
      return 0;
    case WM_DESTROY:
      KillTimer(window, kTimerId);
      RemoveTrayIcon(window);
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateFloorWindow(HINSTANCE module) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = module;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExA(&windowClass) == 0) return nullptr;
  RECT outer{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&outer, kWindowStyle, FALSE, WS_EX_TOOLWINDOW);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // Centred like netglance's window but just below it: a window the other one covers would be
  // spared the painting of the covered part, and the two would not be measured alike.
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2 + height + 16;
  return CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, "netglance floor", kWindowStyle, x, y, width, height,
                         nullptr, nullptr, module, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE module, HINSTANCE, LPSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  if (!MakeBackground()) return 1;
  HWND window = CreateFloorWindow(module);
  if (window == nullptr) return 1;
  g_label = CreateWindowExA(0, "Static", "0", WS_CHILD | WS_VISIBLE | SS_CENTER, 0, 7, 275, 15, window, nullptr,
                            module, nullptr);
  g_graph = CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_BITMAP, kGraphX, kGraphY, kGraphWidth,
                            kGraphHeight, window, nullptr, module, nullptr);
  // The font netglance gives every control.
  const WPARAM font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageA(g_label, WM_SETFONT, font, TRUE);
  SendMessageA(g_graph, WM_SETFONT, font, TRUE);
  SetTimer(window, kTimerId, kTimerPeriodMilliseconds, nullptr);
  AddTrayIcon(window);
  ShowWindow(window, SW_SHOWNORMAL);

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // The window and its static are gone: the image the static showed last can go too.
  if (g_graphImage != nullptr) DeleteObject(g_graphImage);
  ReleaseBackground();
  return 0;
}
