/*
 * Compares captured client pixels with the expected background, label and graph. The Check
 * functions first require the exact client size, then scan their rectangle, count the deviations
 * and keep the first one for the message, passing each finding through the caller's Report. The
 * three predicates without a report return only a bool, and the graph's background check is built
 * on one of them. BackgroundAt is the shared reference for what an undrawn pixel looks like.
 */
#include "probe_picture.h"

#include <windows.h>

#include <algorithm>

#include "probe_window.h"
#include "support/background_marks.h"

namespace netglance::e2e {

namespace {

// Right and bottom are exclusive, like the loops over the same rectangles below.
bool Inside(const RECT& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Goes before any pixel is read by fixed coordinates, as those are valid only in a capture of the
// full client size.
bool SizeIsClient(const Capture& capture, Report& report) {
  return report.Expect(capture.width == kClientWidth && capture.height == kClientHeight,
                       "capture of the client area is %dx%d (got %dx%d)", kClientWidth,
                       kClientHeight, capture.width, capture.height);
}

// With the ground at (1,90,254), a half-covered edge such as (128,172,254) counts as ink, while
// (0,0,0) fails on its blue.
bool IsLabelInk(Rgb p) {
  // Text is white on blue; smoothed edges lie between the two, so blue stays at its maximum.
  return p.blue >= 250 && p.red >= kBlue.red && p.green >= kBlue.green;
}

}  // namespace

// Only y wraps: row 84 reads picture row 1, while x goes to the mark lookup unchanged.
Rgb BackgroundAt(int x, int y) {
  const int pictureY = y % 83;
  return background::IsMark(x, pictureY) ? kWhite : kBlue;
}

bool CheckBackground(const Capture& capture, Report& report) {
  if (!SizeIsClient(capture, report)) return false;
  int mismatches = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < capture.height; ++y) {
    for (int x = 0; x < capture.width; ++x) {
      // The controls paint these two areas themselves, and their own checks cover them.
      if (Inside(kLabelRect, x, y) || Inside(kGraphRect, x, y)) continue;
      if (capture.at(x, y) == BackgroundAt(x, y)) continue;
      if (mismatches++ == 0) firstX = x, firstY = y;
    }
  }
  bool passed = true;
  // The first position is still (-1,-1) when nothing differed, so the capture is read there only
  // in this branch.
  if (mismatches > 0) {
    const Rgb p = capture.at(firstX, firstY);
    const Rgb e = BackgroundAt(firstX, firstY);
    passed = report.Expect(false,
                           "background outside the controls: %d pixels differ, first at (%d,%d) "
                           "= (%d,%d,%d), expected (%d,%d,%d)",
                           mismatches, firstX, firstY, p.red, p.green, p.blue, e.red, e.green, e.blue);
  } else {
    report.Expect(true, "background outside the controls matches the picture pixel for pixel");
  }

  struct Mark {
    int x, y;
    Rgb colour;
    const char* what;
  };
  // These colours are stated outright instead of coming from BackgroundAt, so a mark table wrong
  // in the same way as the picture would still fail here. The pair at x 269 and 270 pins the
  // baseline's end to the exact pixel.
  static constexpr Mark kMarks[] = {
      {4, 24, kWhite, "top-left of the 5 in 500"},  {10, 53, kWhite, "scale tick"},
      {9, 79, kWhite, "bottom digit 0"},            {269, 79, kWhite, "right end of baseline"},
      {19, 79, kBlue, "left of the baseline"},      {270, 79, kBlue, "right of the baseline"},
      {10, 51, kBlue, "gap in the axis above the tick"},
  };
  for (const Mark& mark : kMarks) {
    const Rgb p = capture.at(mark.x, mark.y);
    // `&=` still evaluates the right side after a failure, so every mark gets its own line in the
    // report.
    passed &= report.Expect(p == mark.colour, "(%d,%d) %s is (%d,%d,%d), got (%d,%d,%d)", mark.x,
                            mark.y, mark.what, mark.colour.red, mark.colour.green, mark.colour.blue, p.red,
                            p.green, p.blue);
  }
  // No rectangle is skipped here, so a control drawing another colour into these rows fails the
  // check too.
  for (int y : {83, 84}) {
    bool rowBlue = true;
    for (int x = 0; x < capture.width; ++x) rowBlue &= capture.at(x, y) == kBlue;
    passed &= report.Expect(rowBlue, "client row %d is (1,90,254) across the width", y);
  }
  return passed;
}

bool CheckLabelPaint(const Capture& capture, Report& report, bool textFits) {
  if (!SizeIsClient(capture, report)) return false;
  int foreign = 0, nearWhite = 0;
  // The span starts inverted, so the first ink pixel sets both ends; a right end still at -1 means
  // no ink was found.
  int inkLeft = kLabelRect.right, inkRight = -1;
  Rgb firstForeign;
  for (int y = kLabelRect.top; y < kLabelRect.bottom; ++y) {
    for (int x = kLabelRect.left; x < kLabelRect.right; ++x) {
      const Rgb p = capture.at(x, y);
      if (p == kBlue) continue;
      if (!IsLabelInk(p)) {
        if (foreign++ == 0) firstForeign = p;
        continue;
      }
      if (p.red >= 230 && p.green >= 230) ++nearWhite;
      inkLeft = std::min(inkLeft, x);
      inkRight = std::max(inkRight, x);
    }
  }
  bool passed = report.Expect(foreign == 0,
                              "label holds only its blue and white text (%d other pixels, "
                              "first (%d,%d,%d))",
                              foreign, firstForeign.red, firstForeign.green, firstForeign.blue);
  passed &= report.Expect(nearWhite >= 10, "label shows white text (%d white pixels)", nearWhite);
  bool edgesBlue = true;
  for (int y = kLabelRect.top; y < kLabelRect.bottom; ++y) {
    edgesBlue &= capture.at(kLabelRect.left, y) == kBlue;
    edgesBlue &= capture.at(kLabelRect.right - 1, y) == kBlue;
  }
  passed &= report.Expect(edgesBlue, "label's left and right edges are its blue ground");
  // With no ink neither branch runs: the white-pixel count above has already failed the check.
  if (!textFits) {
    report.Note("the text is wider than the label and wraps: its centring is not checked");
  } else if (inkRight >= 0) {
    const int twiceCentre = inkLeft + inkRight;  // in half pixels
    // The right edge is exclusive, hence the -1. For a label from 0 to 100 this is 99; ink
    // spanning 30..71 sums to 101, a difference of 2, which is one pixel off centre. The limit of
    // 8 thus allows four pixels.
    const int twiceMiddle = kLabelRect.left + kLabelRect.right - 1;
    passed &= report.Expect(std::abs(twiceCentre - twiceMiddle) <= 8,
                            "label text is centred (ink spans x %d..%d)", inkLeft, inkRight);
  }
  return passed;
}

// An empty capture never enters the loop, so front() is not called on it and the answer is false.
bool HasTwoColours(const Capture& capture) {
  for (const Rgb& p : capture.rgb) {
    if (!(p == capture.rgb.front())) return true;
  }
  return false;
}

// Any pixel that is not the ground counts, even a colour CheckLabelPaint would reject. A capture
// of the wrong size gives false.
bool LabelHasInk(const Capture& capture) {
  if (capture.width != kClientWidth || capture.height != kClientHeight) return false;
  for (int y = kLabelRect.top; y < kLabelRect.bottom; ++y) {
    for (int x = kLabelRect.left; x < kLabelRect.right; ++x) {
      if (!(capture.at(x, y) == kBlue)) return true;
    }
  }
  return false;
}

// False also covers a capture of the wrong size, so it does not by itself prove that a graph was
// drawn.
bool GraphAreaIsBackground(const Capture& capture) {
  if (capture.width != kClientWidth || capture.height != kClientHeight) return false;
  for (int y = kGraphRect.top; y < kGraphRect.bottom; ++y) {
    for (int x = kGraphRect.left; x < kGraphRect.right; ++x) {
      if (!(capture.at(x, y) == BackgroundAt(x, y))) return false;
    }
  }
  return true;
}

bool CheckGraphShowsBackground(const Capture& capture, Report& report) {
  if (!SizeIsClient(capture, report)) return false;
  const Rgb corner = capture.at(kGraphRect.left, kGraphRect.top);
  // The size has been checked above, so a false here can only come from a differing pixel.
  return report.Expect(GraphAreaIsBackground(capture),
                       "graph area shows the blue background before the first bar "
                       "(its top-left pixel is (%d,%d,%d))",
                       corner.red, corner.green, corner.blue);
}

bool CheckGraphBars(const Capture& capture, Report& report) {
  if (!SizeIsClient(capture, report)) return false;
  int badColour = 0, badShape = 0, barColumns = 0;
  POINT firstColour = {-1, -1}, firstShape = {-1, -1};
  for (int x = kGraphRect.left; x < kGraphRect.right; ++x) {
    // Each column is scanned downwards and the flag stays set from its first green pixel on.
    // Black, green, green passes; black, green, black counts one bad pixel, the last. Green,
    // black, green still counts as one bar column.
    bool inBar = false;
    for (int y = kGraphRect.top; y < kGraphRect.bottom; ++y) {
      const Rgb p = capture.at(x, y);
      if (p == kGreen) {
        if (!inBar) ++barColumns;
        inBar = true;
      } else if (p == kBlack) {
        if (inBar && badShape++ == 0) firstShape = {x, y};
      } else if (badColour++ == 0) {
        firstColour = {x, y};
      }
    }
  }
  bool passed = report.Expect(badColour == 0,
                              "graph area is black and green only (%d other pixels, first at "
                              "(%ld,%ld))",
                              badColour, firstColour.x, firstColour.y);
  passed &= report.Expect(badShape == 0,
                          "every green bar rises from the bottom edge (%d black pixels below "
                          "green, first at (%ld,%ld))",
                          badShape, firstShape.x, firstShape.y);
  // Only a note: a graph with no green at all passes both checks above.
  report.Note("graph columns with a bar: %d", barColumns);
  return passed;
}

}  // namespace netglance::e2e
