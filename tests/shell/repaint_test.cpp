// The program's window covered and uncovered all day: every uncovering makes the system erase
// the background and repaint, and after thousands of erases the process must hold no more GDI
// objects than after the first. The background painter shares one memory DC among the erases
// from the first one until the program's release at shutdown, once in a process: so this test
// has a process of its own, in which no shutdown has run before it.
#include <gtest/gtest.h>

#include "support/gdi_objects.h"
#include "started_program.h"

namespace netglance {
namespace {

// Erases of the program's window, as its procedures are asked for them.
HWND g_watched = nullptr;
int g_erases = 0;
LRESULT CALLBACK CountErases(int code, WPARAM, LPARAM lParam) {
  const CWPSTRUCT* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && sent->message == WM_ERASEBKGND && sent->hwnd == g_watched) ++g_erases;
  return CallNextHookEx(nullptr, code, 0, lParam);
}

TEST(Repaint, ThousandsOfErasesLeaveTheProcessWithTheGdiObjectsItHadAfterTheFirst) {
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, &CountErases, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  {
    testing::StartedProgram program;
    ASSERT_TRUE(program.started);
    g_watched = program.window;
    // Uncovered, the whole window at once: erased and repainted before RedrawWindow returns.
    auto uncover = [&] {
      RedrawWindow(program.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    };
    // Whatever the system keeps for painting the window is made by the first repaint. The count
    // is taken while the painter still shares its memory DC (before the release, which only a
    // shutdown makes): a painter that made one at every erase would show from here on.
    uncover();
    const long afterFirst = testing::CountGdiObjects();
    ASSERT_GE(afterFirst, 0) << "the process's GDI objects can be counted";
    const int erasesBefore = g_erases;
    constexpr int kUncoverings = 1000;
    for (int i = 0; i < kUncoverings; ++i) uncover();
    EXPECT_EQ(g_erases - erasesBefore, kUncoverings) << "every uncovering erased the background";
    EXPECT_EQ(testing::CountGdiObjects(), afterFirst);
  }
  UnhookWindowsHookEx(hook);
}

}  // namespace
}  // namespace netglance
