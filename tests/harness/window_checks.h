// What the main window must be as a user meets it, judged from another process: its title,
// size, place and styles, its two controls, the picture around them and the label's paint.
#pragma once

#include <windows.h>

#include "look.h"

namespace netglance::harness {

// Records a gtest failure for each thing that differs. `look`: a look at the window.
void ExpectWindowAsDesigned(HWND window, const Look& look);

// The picture outside the controls is the background, and the label is white on blue.
void ExpectWholePicture(const Look& look, const char* when);

// The window and its label answer WM_GETTEXT with the texts the system keeps for them: what
// their captions are painted from. Sends to the program: only while it is not held.
void ExpectTextsAnswered(HWND window);

}  // namespace netglance::harness
