// What the main window's client area must look like: the blue background picture with the
// graph's scale marks, the status label's white text on blue, and the graph's green bars on black.
#pragma once

#include "probe_capture.h"
#include "probe_report.h"
#include "support/background_marks.h"

namespace netglance::e2e {

// The picture's ground and marks; the graph draws in the program's own kBlack and kGreen.
inline constexpr Rgb kBlue = {background::kGround[0], background::kGround[1], background::kGround[2]};
inline constexpr Rgb kWhite = {background::kMark[0], background::kMark[1], background::kMark[2]};

// The background picture's pixel at client (x, y): the 275x83 picture tiled from the top-left
// corner, so client rows 83 and 84 repeat its first two rows.
Rgb BackgroundAt(int x, int y);

// Each check records its findings in `report` and returns whether it passed.

// Every pixel outside the label and the graph equals the background, and a few marks a user
// would look at first (the "500" and "0" labels, the tick, the baseline, the blue around them).
bool CheckBackground(const Capture& capture, Report& report);

// The label: white text, centred, on the label's blue; no foreign colour in its rectangle.
// A text wider than the label wraps, and the control cuts the second line: centring is then
// checked by nobody here, as the first line's width includes the spaces where it broke.
bool CheckLabelPaint(const Capture& capture, Report& report, bool textFits = true);

// The graph area before any bar was recorded: the background shows through (all blue).
bool CheckGraphShowsBackground(const Capture& capture, Report& report);

// The graph area once a bar was recorded: black and green only, and in every column the green
// pixels form one run that ends at the bottom row (a bar rising from the bottom edge).
bool CheckGraphBars(const Capture& capture, Report& report);

// Whether the capture holds more than one colour; no report.
bool HasTwoColours(const Capture& capture);

// Whether the label's rectangle holds any pixel other than its blue (text was drawn); no report.
bool LabelHasInk(const Capture& capture);

// Whether the graph area still shows the background everywhere (no graph image yet); no report.
bool GraphAreaIsBackground(const Capture& capture);

}  // namespace netglance::e2e
