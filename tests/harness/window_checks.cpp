/*
 * Judges a window of another process through gtest expectations. ExpectWindowAsDesigned goes from
 * the title and sizes to styles, place and controls, and ends with ExpectWholePicture, which works
 * on an already captured look. ExpectTextsAnswered compares two ways of reading a text: what the
 * system keeps, and what the window itself answers. Most checks are non-fatal, so one run can
 * report several differences.
 */
#include "window_checks.h"

#include <gtest/gtest.h>

#include "text.h"

namespace netglance::harness {
namespace {

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  const int length = GetClassNameW(window, name, 256);
  return std::wstring(name, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring TextOf(HWND window) {
  wchar_t buffer[512] = {};
  // For a window of another process, GetWindowTextW reads the text the system keeps and sends no
  // message, so it works even while that process is not answering.
  const int length = GetWindowTextW(window, buffer, 512);
  return std::wstring(buffer, length > 0 ? static_cast<size_t>(length) : 0);
}

std::wstring TextAnsweredBy(HWND window) {
  wchar_t buffer[512] = {};
  DWORD_PTR length = 0;
  // This does send the message, so the window's own procedure answers. The time limit keeps a
  // stuck program from blocking the test for good.
  if (!SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 10000,
                           &length)) {
    return L"(no answer)";
  }
  // The result comes from the other process, so it is kept within the buffer.
  return std::wstring(buffer, length < 512 ? length : 511);
}

std::string Text(const RECT& r) {
  // GCC 12 warns here that std::string's memcpy overlaps (-Wrestrict): a known false positive
  // of its string + string code once inlined; nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ") " + std::to_string(r.right - r.left) +
         "x" + std::to_string(r.bottom - r.top);
#pragma GCC diagnostic pop
}

void ExpectControl(HWND window, int id, const wchar_t* className, const RECT& where, LONG style, const char* name) {
  HWND control = ChildById(window, id);
  // A fatal assertion leaves only this function; the caller goes on to its next check.
  ASSERT_NE(control, nullptr) << name << ": no child with identifier " << id;
  // Class names are compared without regard to case, as Windows itself treats them.
  EXPECT_EQ(lstrcmpiW(ClassOf(control).c_str(), className), 0) << name << ": class " << Utf8FromWide(ClassOf(control));
  RECT r = {};
  GetWindowRect(control, &r);
  // Takes the rectangle from screen to client coordinates of the window, as its two corner points,
  // so that it can be compared with the designed place.
  MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
  EXPECT_TRUE(EqualRect(&r, &where)) << name << ": at " << Text(r) << ", expected " << Text(where);
  EXPECT_EQ(GetWindowLongW(control, GWL_STYLE), style) << name << ": style";
}

}  // namespace

void ExpectWindowAsDesigned(HWND window, const Look& look) {
  EXPECT_EQ(Readable1251(BytesIn1251(TextOf(window))), Readable1251(kTitle)) << "the title";
  RECT client = {};
  GetClientRect(window, &client);
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  EXPECT_EQ(client.right, kClientWidth) << "client width";
  EXPECT_EQ(client.bottom, kClientHeight) << "client height";
  // Windows adds WS_CLIPSIBLINGS to every top-level window; WS_VISIBLE comes with showing it.
  const LONG style = GetWindowLongW(window, GWL_STYLE);
  EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS), WS_CAPTION | WS_SYSMENU)
      << "style: a caption and a system menu only, no sizing, minimise or maximise";
  // Checked separately because the comparison above masks this bit out.
  EXPECT_NE(style & WS_VISIBLE, 0) << "the window is visible";
  // The system may add WS_EX_WINDOWEDGE to a captioned window; nothing else may be there.
  const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
  EXPECT_EQ(exStyle & ~WS_EX_WINDOWEDGE, WS_EX_TOOLWINDOW) << "extended style: a tool window, no taskbar button";
  // The outer size is the one a normal title bar gives: the tool style came later.
  RECT expected = {0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&expected, WS_CAPTION | WS_SYSMENU, FALSE, 0);
  // AdjustWindowRectEx grows the rectangle outwards, so left and top turn negative and the size
  // has to be taken as a difference.
  const int width = expected.right - expected.left, height = expected.bottom - expected.top;
  RECT outer = {};
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.right - outer.left, width) << "outer width";
  EXPECT_EQ(outer.bottom - outer.top, height) << "outer height";
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // An outer width of 200 on an 800-pixel screen must start at 300. Integer division drops an odd
  // pixel.
  EXPECT_EQ(outer.left, (screenWidth - width) / 2) << "centred across the " << screenWidth << "-pixel screen";
  EXPECT_EQ(outer.top, (screenHeight - height) / 2) << "centred down the " << screenHeight << "-pixel screen";
  EXPECT_EQ(GetForegroundWindow(), window) << "the window is active after start";
  ExpectControl(window, kLabelId, L"Static", kLabelRect, 0x50020001, "status label");
  ExpectControl(window, kGraphId, L"STATIC", kGraphRect, 0x50000100, "graph view");
  ExpectWholePicture(look, "at start-up");
}

void ExpectWholePicture(const Look& look, const char* when) {
  std::string why;
  // The reason is read only after the check has run, so both checks can share the string.
  EXPECT_TRUE(BackgroundIsIntact(look.client, why)) << when << ": " << why;
  EXPECT_TRUE(LabelIsReadable(look, why)) << when << ": the label: " << why;
}

void ExpectTextsAnswered(HWND window) {
  HWND label = ChildById(window, kLabelId);
  ASSERT_NE(label, nullptr);
  for (HWND asked : {window, label}) {
    // A tick may set the label's text while it answers: then the answer is asked for again.
    std::wstring before, answer, after;
    for (int attempt = 0; attempt < 5; ++attempt) {
      before = TextOf(asked);
      answer = TextAnsweredBy(asked);
      after = TextOf(asked);
      // Equal texts before and after mean that the answer in between belongs to that text. If the
      // text changes in all five attempts, the last one is compared as it is.
      if (before == after) break;
    }
    EXPECT_EQ(Readable1251(BytesIn1251(answer)), Readable1251(BytesIn1251(after)))
        << (asked == window ? "the window's" : "the label's") << " answer to WM_GETTEXT";
  }
}

}  // namespace netglance::harness
