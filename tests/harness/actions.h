// What a row does, or checks, between two ticks (Tick::then) or once the program runs free
// (Row::whileFree). Whatever is posted to the program while it is held is taken after the tick
// that the gate holds, in the order posted, before any later tick: the program's queue hands out
// posted messages before timer messages.
#pragma once

#include <windows.h>

#include "row.h"

namespace netglance::harness {

// Posts the shell's "TaskbarCreated" to the main window itself, `count` times.
Action PostTaskbarCreated(int count);
// Posts it to every top-level window (HWND_BROADCAST), as a restarting shell does.
Action BroadcastTaskbarCreated(int count);
// Posts a message to the main window.
Action PostToWindow(const char* what, UINT message, WPARAM wParam, LPARAM lParam);
// Posts WM_QUIT to the program's thread.
Action PostQuit();
// Puts another IP Helper stand-in in the system directory, as an update of the system would; the
// program loads it for its next reading.
Action IpHelperBecomes(const char* what, IpHelper ipHelper);
// The notification area drops the program's icon, as a shell that restarts loses it.
Action ShellLosesTheIcon();
// Left, right and double clicks on the tray icon, then on the graph (real mouse events
// through the X server), so that the main window is active again afterwards.
Action ClickTrayIconAndGraph();

// The picture outside the controls is the background, and the label is white on blue.
Action ExpectPicture();
// No menu or tooltip opened, the window as it was, its icon in the notification area.
Action ExpectNothingOpened();
// The window and its label answer WM_GETTEXT with their texts (the program must run free).
Action ExpectTextsAnswered();
// The notification area holds exactly one icon.
Action ExpectOneTrayIcon();

}  // namespace netglance::harness
