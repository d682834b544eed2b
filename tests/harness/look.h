// The program's window as a user sees it, read from another process: found by its title among the
// windows of one process, its label's text, its client area's pixels as they are on the screen,
// and the icons of Wine's notification area. Nothing here sends a message to the program, so a
// look works while the program is held at the gate (tick_gate.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/dib_pixels.h"

namespace netglance::harness {

using testing::Pixels;

// What the window is made of, as a user meets it.
inline constexpr std::string_view kTitle =  // "Трафик:   Вхлдящий  /  Исходящий"
    "\xD2\xF0\xE0\xF4\xE8\xEA\x3A\x20\x20\x20\xC2\xF5\xEB\xE4\xFF\xF9\xE8\xE9"
    "\x20\x20\x2F\x20\x20\xC8\xF1\xF5\xEE\xE4\xFF\xF9\xE8\xE9";
inline constexpr int kClientWidth = 275, kClientHeight = 85;
inline constexpr RECT kLabelRect = {0, 7, 275, 22};
inline constexpr RECT kGraphRect = {20, 27, 270, 77};
inline constexpr int kLabelId = 0, kGraphId = 2;
inline constexpr int kGraphColumns = 250;

// The colours a user sees: the picture's blue and white, the graph's green on black.
inline constexpr Rgb kBlue = {1, 90, 254};
inline constexpr Rgb kWhite = {255, 255, 255};
inline constexpr Rgb kGreen = {0, 255, 0};
inline constexpr Rgb kBlack = {0, 0, 0};

// The visible main window of that process, or null.
HWND FindMainWindow(DWORD processId);
HWND ChildById(HWND parent, int id);
// The text the system keeps for `window` (GetWindowTextW: no message reaches a window of another
// process).
std::wstring TextOf(HWND window);

struct Look {
  std::string label;  // the label's text as Windows-1251 bytes
  Pixels client;      // the client area as the screen shows it
  // No graph image yet: the window's picture shows through the graph's place.
  bool graphIsBackground = false;
  // Per column from the newest (left) on: the green pixels rising from the bottom edge, or -1
  // for a column that is not one green bar on black.
  std::vector<int> bars;
  // The connection check the program was held at while the look was taken; 0 when it was not held.
  int check = 0;
};
Look LookAt(HWND window);

// The picture outside the two controls is the background, pixel for pixel.
bool BackgroundIsIntact(const Pixels& client, std::string& why);
// The label reads as its whole text on one line, white on its blue in the default GUI font or the
// largest size of it that fits, centred, the way a reader sees it (support/status_line_look.h).
bool LabelIsReadable(const Look& look, std::string& why);

// Wine's notification area: its icon windows, and the picture one of them shows (the test
// netshell.dll of tests/support/netshell draws two screens per icon: white at start-up, dark,
// orange (sent) or green (received) in the activity icons).
enum class TrayPicture { StartUp, Both, SendOnly, ReceiveOnly, Idle, Other };
const char* NameOf(TrayPicture picture);
std::vector<HWND> TrayIcons();
TrayPicture PictureOf(HWND trayIcon, Pixels* captured = nullptr);

// Writes the pixels as a 24-bit .bmp, for a person to look at after a failure.
bool SaveBitmap(const Pixels& pixels, const std::wstring& path);

}  // namespace netglance::harness
