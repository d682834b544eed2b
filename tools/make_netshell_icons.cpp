// Draws the icons of the test stand-in for netshell.dll and writes them as .ico files, each with
// a 16x16 and a 32x32 image in 32-bit BGRA:
//
//   make_netshell_icons <output directory>     (tests/support/netshell/icons)
//
// The activity icons show two monitors: the one at the back, top left, stands for sending; the
// one in front, bottom right, for receiving. A monitor whose screen is lit carried data during the
// second: sending lights orange, receiving lights green, a dark screen is navy. The start-up
// icon has both screens white, so that it cannot be taken for any activity. Every other position
// of the DLL gets one plain grey placeholder. planted.ico, all magenta, is for a netshell.dll that
// a test plants where the program must not look: a colour no other icon here has.
//
// All pixels are opaque, so that an icon looks the same on any background and a test can compare
// what the tray shows with the icon drawn by itself, pixel for pixel.

#include <cstdio>
#include <string>

#include "ico_file.h"

namespace {

using netglance::tools::Image;
using netglance::tools::Rgb;

constexpr Rgb kTile = {236, 236, 236};
constexpr Rgb kFrame = {40, 40, 40};
constexpr Rgb kStand = {90, 90, 90};
constexpr Rgb kDark = {0, 40, 90};
constexpr Rgb kSendLit = {255, 150, 0};
constexpr Rgb kReceiveLit = {0, 220, 90};
constexpr Rgb kStartUp = {255, 255, 255};
constexpr Rgb kPlaceholder = {128, 128, 128};
constexpr Rgb kPlaceholderEdge = {96, 96, 96};
constexpr Rgb kPlanted = {255, 0, 255};

// A monitor whose outer frame has its top-left corner at (x, y) on the 16x16 grid: a 10x8 frame
// with an 8x6 screen, a neck and a foot under it.
void DrawMonitor(Image& image, int x, int y, Rgb screen) {
  image.Fill(x, y, x + 9, y + 7, kFrame);
  image.Fill(x + 1, y + 1, x + 8, y + 6, screen);
  image.Fill(x + 4, y + 8, x + 5, y + 8, kStand);
  image.Fill(x + 2, y + 9, x + 7, y + 9, kStand);
}

enum class Kind { kMonitors, kPlaceholder, kPlanted };

struct Look {
  Kind kind;
  Rgb sendScreen;
  Rgb receiveScreen;
};

Image Draw(const Look& look, int size) {
  Image image(size, kTile);
  switch (look.kind) {
    case Kind::kPlaceholder:
      image.Fill(0, 0, 15, 15, kPlaceholderEdge);
      image.Fill(1, 1, 14, 14, kPlaceholder);
      break;
    case Kind::kPlanted:
      image.Fill(0, 0, 15, 15, kPlanted);
      break;
    case Kind::kMonitors:
      DrawMonitor(image, 0, 0, look.sendScreen);     // at the back
      DrawMonitor(image, 6, 5, look.receiveScreen);  // in front, covering the back one's corner
      break;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output directory>\n", argv[0]);
    return 2;
  }
  struct Named {
    const char* file;
    Look look;
  };
  const Named icons[] = {
      {"both.ico", {Kind::kMonitors, kSendLit, kReceiveLit}},
      {"sending.ico", {Kind::kMonitors, kSendLit, kDark}},
      {"receiving.ico", {Kind::kMonitors, kDark, kReceiveLit}},
      {"idle.ico", {Kind::kMonitors, kDark, kDark}},
      {"startup.ico", {Kind::kMonitors, kStartUp, kStartUp}},
      {"placeholder.ico", {Kind::kPlaceholder, kTile, kTile}},
      {"planted.ico", {Kind::kPlanted, kTile, kTile}},
  };
  for (const Named& icon : icons) {
    const std::string path = std::string(argv[1]) + "/" + icon.file;
    const auto bytes = netglance::tools::IcoFile({Draw(icon.look, 16), Draw(icon.look, 32)});
    if (!netglance::tools::WriteFile(path, bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
