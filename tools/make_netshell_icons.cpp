// Draws the icons of the test stand-in for netshell.dll and writes them as .ico files, each with
// a 16x16 and a 32x32 image in 32-bit BGRA:
//
//   make_netshell_icons <output directory>     (tests/support/netshell/icons)
//
// The activity icons show two monitors: the one at the back, top left, stands for sending; the
// one in front, bottom right, for receiving. A monitor whose screen is lit carried data during the
// second: sending lights orange, receiving lights green, a dark screen is navy. The start-up
// icon has both screens white, so that it cannot be taken for any activity. Every other position
// of the DLL gets one plain grey placeholder.
//
// All pixels are opaque, so that an icon looks the same on any background and a test can compare
// what the tray shows with the icon drawn by itself, pixel for pixel.

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgb {
  uint8_t r, g, b;
};

constexpr Rgb kTile = {236, 236, 236};
constexpr Rgb kFrame = {40, 40, 40};
constexpr Rgb kStand = {90, 90, 90};
constexpr Rgb kDark = {0, 40, 90};
constexpr Rgb kSendLit = {255, 150, 0};
constexpr Rgb kReceiveLit = {0, 220, 90};
constexpr Rgb kStartUp = {255, 255, 255};
constexpr Rgb kPlaceholder = {128, 128, 128};
constexpr Rgb kPlaceholderEdge = {96, 96, 96};

// One square image, top row first.
class Image {
 public:
  explicit Image(int size) : size_(size), pixels_(static_cast<size_t>(size) * size, kTile) {}
  int size() const { return size_; }
  Rgb at(int x, int y) const { return pixels_[static_cast<size_t>(y) * size_ + x]; }

  // Fills a rectangle given on the 16x16 grid, inclusive, scaled to the image's size.
  void Fill(int left, int top, int right, int bottom, Rgb colour) {
    const int k = size_ / 16;
    for (int y = top * k; y < (bottom + 1) * k; ++y) {
      for (int x = left * k; x < (right + 1) * k; ++x) {
        pixels_[static_cast<size_t>(y) * size_ + x] = colour;
      }
    }
  }

 private:
  int size_;
  std::vector<Rgb> pixels_;
};

// A monitor whose outer frame has its top-left corner at (x, y) on the 16x16 grid: a 10x8 frame
// with an 8x6 screen, a neck and a foot under it.
void DrawMonitor(Image& image, int x, int y, Rgb screen) {
  image.Fill(x, y, x + 9, y + 7, kFrame);
  image.Fill(x + 1, y + 1, x + 8, y + 6, screen);
  image.Fill(x + 4, y + 8, x + 5, y + 8, kStand);
  image.Fill(x + 2, y + 9, x + 7, y + 9, kStand);
}

struct Look {
  bool placeholder;
  Rgb sendScreen;
  Rgb receiveScreen;
};

Image Draw(const Look& look, int size) {
  Image image(size);
  if (look.placeholder) {
    image.Fill(0, 0, 15, 15, kPlaceholderEdge);
    image.Fill(1, 1, 14, 14, kPlaceholder);
    return image;
  }
  DrawMonitor(image, 0, 0, look.sendScreen);     // at the back
  DrawMonitor(image, 6, 5, look.receiveScreen);  // in front, covering the back one's corner
  return image;
}

void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// An icon image as stored in an .ico file: a BITMAPINFOHEADER of double height, the colour
// rows bottom-up, then the 1-bit AND mask (all zero: every pixel opaque), rows padded to 32 bits.
std::vector<uint8_t> IconImage(const Image& image) {
  const int n = image.size();
  const unsigned maskRow = ((n + 31) / 32) * 4;
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, n);
  Put32(out, 2 * n);
  Put16(out, 1);   // planes
  Put16(out, 32);  // bits per pixel
  Put32(out, 0);   // BI_RGB
  Put32(out, n * n * 4 + maskRow * n);
  for (int i = 0; i < 4; ++i) Put32(out, 0);
  for (int y = n - 1; y >= 0; --y) {
    for (int x = 0; x < n; ++x) {
      const Rgb c = image.at(x, y);
      out.insert(out.end(), {c.b, c.g, c.r, 0xFF});
    }
  }
  out.insert(out.end(), maskRow * n, 0);
  return out;
}

std::vector<uint8_t> IcoFile(const Look& look) {
  const std::array<int, 2> sizes = {16, 32};
  std::vector<std::vector<uint8_t>> images;
  for (int size : sizes) images.push_back(IconImage(Draw(look, size)));

  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(images.size()));
  unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<uint8_t>(sizes[i]));
    out.push_back(static_cast<uint8_t>(sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<unsigned>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<unsigned>(images[i].size());
  }
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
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
      {"both.ico", {false, kSendLit, kReceiveLit}},
      {"sending.ico", {false, kSendLit, kDark}},
      {"receiving.ico", {false, kDark, kReceiveLit}},
      {"idle.ico", {false, kDark, kDark}},
      {"startup.ico", {false, kStartUp, kStartUp}},
      {"placeholder.ico", {true, kTile, kTile}},
  };
  for (const Named& icon : icons) {
    const std::string path = std::string(argv[1]) + "/" + icon.file;
    if (!Write(path, IcoFile(icon.look))) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
