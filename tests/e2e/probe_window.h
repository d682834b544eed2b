// Finding the program's windows from another process, the way a user (or the shell) meets them:
// the main window by its title, its two controls by their identifiers, and the icons that Wine's
// stand-alone notification area shows.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "shell/text_1251.h"

namespace netglance::e2e {

// The program's texts, as Windows-1251 bytes.
inline constexpr std::string_view kTitle1251 =
    "\xD2\xF0\xE0\xF4\xE8\xEA\x3A\x20\x20\x20\xC2\xF5\xEB\xE4\xFF\xF9\xE8\xE9"
    "\x20\x20\x2F\x20\x20\xC8\xF1\xF5\xEE\xE4\xFF\xF9\xE8\xE9";
inline constexpr std::string_view kInitialLabel1251 = "\x30\x20\xCA\xE1\xE8\xF2\x2F\xF1\xE5\xEA";

// Client-area geometry of the window and its controls.
inline constexpr int kClientWidth = 275;
inline constexpr int kClientHeight = 85;
inline constexpr RECT kLabelRect = {0, 7, 275, 22};
inline constexpr RECT kGraphRect = {20, 27, 270, 77};
inline constexpr int kLabelId = 0;
inline constexpr int kGraphId = 2;

// WideFrom1251 and Text1251FromWide are the program's own (shell/text_1251.h).
std::string Utf8FromWide(std::wstring_view text);
// "d2 f0 e0 ..." for messages.
std::string HexBytes(std::string_view bytes);

// The visible top-level window titled like the program's main window, or null.
HWND FindMainWindow();
// Polls FindMainWindow every 25 ms for up to `timeoutMs`.
HWND WaitForMainWindow(DWORD timeoutMs);
// A line per visible top-level window ("class | title"), to explain a window that was not found.
std::string DescribeTopLevelWindows();

// The child of `parent` with control identifier `id`, or null.
HWND FindChildById(HWND parent, int id);
// A child's rectangle in its parent's client coordinates.
RECT ChildRectInParent(HWND child);
// The text the system keeps for the window (GetWindowTextW).
std::wstring WindowTextOf(HWND window);
// The text the window itself answers to WM_GETTEXT: what its own caption is painted from.
std::wstring TextAnsweredBy(HWND window);
std::wstring ClassNameOf(HWND window);

// The icons in Wine's stand-alone notification area (support/wine_tray.h). 0 when there is no
// tray window.
int CountTrayIcons();
// The first of those icon windows, or null.
HWND FirstTrayIcon();

}  // namespace netglance::e2e
