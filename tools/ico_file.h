// Square pictures drawn pixel by pixel and written as .ico files, for the icon generators here.
// Each icon holds one image per size, 32-bit BGRA with its 1-bit AND mask (set where a pixel is
// fully transparent, for systems that draw icons without the alpha channel).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace netglance::tools {

struct Rgb {
  uint8_t r, g, b;
};

// One square image, top row first; every pixel opaque unless cleared.
class Image {
 public:
  Image(int size, Rgb ground) : size_(size), pixels_(static_cast<size_t>(size) * size, {ground, true}) {}
  int size() const { return size_; }
  Rgb at(int x, int y) const { return pixels_[Index(x, y)].colour; }
  bool opaque(int x, int y) const { return pixels_[Index(x, y)].opaque; }

  // Fills a rectangle given on the 16x16 grid, inclusive, scaled to the image's size.
  void Fill(int left, int top, int right, int bottom, Rgb colour) {
    const int k = size_ / 16;
    FillPixels(left * k, top * k, (right + 1) * k - 1, bottom * k + k - 1, colour);
  }
  // Fills a rectangle of pixels, inclusive.
  void FillPixels(int left, int top, int right, int bottom, Rgb colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) pixels_[Index(x, y)] = {colour, true};
    }
  }
  // Makes one pixel fully transparent.
  void Clear(int x, int y) { pixels_[Index(x, y)] = {{0, 0, 0}, false}; }

 private:
  struct Pixel {
    Rgb colour;
    bool opaque;
  };
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * size_ + x; }

  int size_;
  std::vector<Pixel> pixels_;
};

inline void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// An icon image as stored in an .ico file: a BITMAPINFOHEADER of double height, the colour
// rows bottom-up, then the AND mask, rows padded to 32 bits.
inline std::vector<uint8_t> IconImage(const Image& image) {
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
      out.insert(out.end(), {c.b, c.g, c.r, static_cast<uint8_t>(image.opaque(x, y) ? 0xFF : 0)});
    }
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < n; ++x) {
      if (!image.opaque(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The .ico file of the images, in the order given (smallest first, by custom).
inline std::vector<uint8_t> IcoFile(const std::vector<Image>& images) {
  std::vector<std::vector<uint8_t>> encoded;
  for (const Image& image : images) encoded.push_back(IconImage(image));

  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(images.size()));
  unsigned offset = 6 + 16 * static_cast<unsigned>(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(static_cast<uint8_t>(images[i].size()));
    out.push_back(static_cast<uint8_t>(images[i].size()));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<unsigned>(encoded[i].size()));
    Put32(out, offset);
    offset += static_cast<unsigned>(encoded[i].size());
  }
  for (const auto& image : encoded) out.insert(out.end(), image.begin(), image.end());
  return out;
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace netglance::tools
