// For scripts/screenshot, which makes the README's picture: the program after a scripted run of
// NETGLANCE_SCREENSHOT_TICKS ticks, with Wine's own notification area, the whole screen captured
// into NETGLANCE_SCREENSHOT_DIR/screen.png while the program is held after its last tick (so that
// nothing moves while it is taken), and where the window and the notification area are on it in
// NETGLANCE_SCREENSHOT_DIR/geometry ("window|tray <x> <y> <width> <height>"). Skipped without
// those variables.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "build_tree.h"
#include "run.h"
#include "support/wine_tray.h"

namespace netglance::harness {
namespace {

std::string Geometry(const char* what, HWND window) {
  RECT r = {};
  GetWindowRect(window, &r);
  return std::string(what) + " " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + "\n";
}

}  // namespace

TEST(Screenshot, TheWindowAndItsIconAfterAScriptedRun) {
  const std::string directory = EnvironmentValue("NETGLANCE_SCREENSHOT_DIR");
  if (directory.empty()) GTEST_SKIP() << "for scripts/screenshot";
  const int ticks = std::stoi(EnvironmentValue("NETGLANCE_SCREENSHOT_TICKS"));
  // One adapter (of no stated speed, as Wine reports them); per second 40 to 460 KB in, along two
  // slow waves, and a tenth of that out, so that the bars rise and fall and the icon shows both
  // screens lit. The last few seconds are quieter (under 100 KB in, 10 KB out), so that the status
  // line, which shows the last one, fits the label in Wine's font, which is wider than Windows':
  // three-digit rates would push its last word onto a second line that the label cuts off.
  Row row{.name = "screenshot", .shell = Shell::Wines};
  const double pi = std::acos(-1.0);
  const double quiet[] = {96.4, 84.18, 73.52};
  const int calm = static_cast<int>(std::size(quiet));
  double in = 1000000, out = 200000;
  for (int t = 0; t < ticks; ++t) {
    const double kb = t >= ticks - calm ? quiet[t - (ticks - calm)]
                                        : 250 + 150 * std::sin(t * 2 * pi / 23) + 60 * std::sin(t * 2 * pi / 7);
    in += std::floor(kb * 1024);
    out += std::floor(kb * 102.4);
    char step[96];
    std::snprintf(step, sizeof step, "table 1/52-54-00-12-34-56/%.0f/%.0f/0", in, out);
    row.ticks.push_back({step});
  }
  StandinDlls dlls(row);
  ASSERT_TRUE(dlls.ok()) << dlls.why();
  harness::Run run(row, row.name);
  ASSERT_TRUE(run.Start());
  for (int t = 0; t < ticks; ++t) ASSERT_TRUE(run.Release(false));
  ASSERT_EQ(WaitForTrayPicture(TrayPicture::Both, kProgramTimeoutMs), TrayPicture::Both);
  ASSERT_EQ(RunLinux("import -window root " + directory + "/screen.png", kProgramTimeoutMs), 0);
  ASSERT_TRUE(WriteWholeFile(WindowsPath(directory + "/geometry"),
                             Geometry("window", run.window()) + Geometry("tray", testing::WineTrayWindow())));
  ASSERT_TRUE(run.Close(Ending::WmClose));
}

}  // namespace netglance::harness
