// Square pictures drawn pixel by pixel and written as .ico files, for the icon generators here.
// Each icon holds one image per size: 32-bit BGRA with its 1-bit AND mask (set where a pixel is
// fully transparent, for systems that draw icons without the alpha channel), or, for the 256x256
// image, a PNG stream, which is how Windows expects that size (a bitmap of it would be 256 KB).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace netglance::tools {

struct Rgb {
  uint8_t r, g, b;
};

// One square image, top row first; every pixel opaque unless cleared or made translucent.
class Image {
 public:
  Image(int size, Rgb ground) : size_(size), pixels_(static_cast<size_t>(size) * size, {ground, 0xFF}) {}
  int size() const { return size_; }
  Rgb at(int x, int y) const { return pixels_[Index(x, y)].colour; }
  uint8_t alpha(int x, int y) const { return pixels_[Index(x, y)].alpha; }

  // Fills a rectangle given on the 16x16 grid, inclusive, scaled to the image's size.
  void Fill(int left, int top, int right, int bottom, Rgb colour) {
    const int k = size_ / 16;
    FillPixels(left * k, top * k, (right + 1) * k - 1, bottom * k + k - 1, colour);
  }
  // Fills a rectangle of pixels, inclusive.
  void FillPixels(int left, int top, int right, int bottom, Rgb colour) {
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) pixels_[Index(x, y)] = {colour, 0xFF};
    }
  }
  // Makes one pixel fully transparent (and black, which compresses best).
  void Clear(int x, int y) { pixels_[Index(x, y)] = {{0, 0, 0}, 0}; }
  // Sets one pixel's opacity, 0 (transparent) to 255, keeping its colour.
  void SetAlpha(int x, int y, uint8_t alpha) {
    if (alpha == 0) {
      Clear(x, y);
    } else {
      pixels_[Index(x, y)].alpha = alpha;
    }
  }

 private:
  struct Pixel {
    Rgb colour;
    uint8_t alpha;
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
      out.insert(out.end(), {c.b, c.g, c.r, image.alpha(x, y)});
    }
  }
  for (int y = n - 1; y >= 0; --y) {
    std::vector<uint8_t> row(maskRow, 0);
    for (int x = 0; x < n; ++x) {
      if (image.alpha(x, y) == 0) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// The image's pixels as RGBA rows, top row first, as a PNG stream of it holds them.
inline std::vector<uint8_t> RgbaRows(const Image& image) {
  std::vector<uint8_t> out;
  for (int y = 0; y < image.size(); ++y) {
    for (int x = 0; x < image.size(); ++x) {
      const Rgb c = image.at(x, y);
      out.insert(out.end(), {c.r, c.g, c.b, image.alpha(x, y)});
    }
  }
  return out;
}

// One image of an .ico file as it is stored: its size and its bytes (IconImage, or a PNG stream).
struct IcoEntry {
  int size;
  std::vector<uint8_t> bytes;
};

// The .ico file of the entries, in the order given (smallest first, by custom). The directory
// gives a size of 256 as 0, as the format has it.
inline std::vector<uint8_t> IcoFile(const std::vector<IcoEntry>& entries) {
  std::vector<uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(entries.size()));
  unsigned offset = 6 + 16 * static_cast<unsigned>(entries.size());
  for (const IcoEntry& entry : entries) {
    out.push_back(static_cast<uint8_t>(entry.size));
    out.push_back(static_cast<uint8_t>(entry.size));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<unsigned>(entry.bytes.size()));
    Put32(out, offset);
    offset += static_cast<unsigned>(entry.bytes.size());
  }
  for (const IcoEntry& entry : entries) out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
  return out;
}

// The .ico file of the images, each as a bitmap.
inline std::vector<uint8_t> IcoFile(const std::vector<Image>& images) {
  std::vector<IcoEntry> entries;
  for (const Image& image : images) entries.push_back({image.size(), IconImage(image)});
  return IcoFile(entries);
}

inline bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace netglance::tools
