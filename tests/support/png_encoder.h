// A PNG encoder for test pictures, independent of the libpng that the program links: that one is
// built to read only. It writes what the tests need and no more: a signature, IHDR, the PLTE and
// tRNS of a palette picture, one IDAT compressed with zlib, and IEND. Rows are given as their
// packed samples, top first; filter type 0 on every row. Adam7 is handled for pictures of whole
// bytes per pixel (8 or 16 bits per sample).
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstddef>
#include <vector>

namespace netglance::testing {

struct PngColor {
  uint8_t red, green, blue;
};

struct PngPicture {
  uint32_t width = 0;
  int bitDepth = 8;
  int colorType = 2;   // as in IHDR: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  bool adam7 = false;
  std::vector<PngColor> palette = {};
  std::vector<uint8_t> paletteAlpha = {};  // tRNS: one alpha per leading palette entry
  std::vector<std::vector<uint8_t>> rows = {};
};

namespace png_encoder_detail {

inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
  PutU32(out, static_cast<uint32_t>(crc));
}

inline int Channels(int colorType) {
  switch (colorType) {
    case 0: case 3: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 4;
  }
}

// The filtered image data: each row of each pass behind a filter-type byte of 0.
inline std::vector<uint8_t> Scanlines(const PngPicture& p) {
  std::vector<uint8_t> out;
  if (!p.adam7) {
    for (const auto& row : p.rows) {
      out.push_back(0);
      out.insert(out.end(), row.begin(), row.end());
    }
    return out;
  }
  const size_t pixelBytes = static_cast<size_t>(Channels(p.colorType) * p.bitDepth / 8);
  static const int kStart[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
  static const int kStep[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
  for (int pass = 0; pass < 7; ++pass) {
    for (size_t y = kStart[pass][1]; y < p.rows.size(); y += kStep[pass][1]) {
      if (kStart[pass][0] >= static_cast<int>(p.width)) break;  // an empty pass has no rows
      out.push_back(0);
      for (size_t x = kStart[pass][0]; x < p.width; x += kStep[pass][0]) {
        const auto first = p.rows[y].begin() + static_cast<std::ptrdiff_t>(x * pixelBytes);
        out.insert(out.end(), first, first + static_cast<std::ptrdiff_t>(pixelBytes));
      }
    }
  }
  return out;
}

}  // namespace png_encoder_detail

// The complete PNG stream of `p`; empty if zlib fails.
inline std::vector<uint8_t> EncodePng(const PngPicture& p) {
  using namespace png_encoder_detail;
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, p.width);
  PutU32(header, static_cast<uint32_t>(p.rows.size()));
  header.insert(header.end(), {static_cast<uint8_t>(p.bitDepth), static_cast<uint8_t>(p.colorType),
                               0, 0, static_cast<uint8_t>(p.adam7 ? 1 : 0)});
  PutChunk(out, "IHDR", header);
  if (!p.palette.empty()) {
    std::vector<uint8_t> plte;
    for (const PngColor& c : p.palette) plte.insert(plte.end(), {c.red, c.green, c.blue});
    PutChunk(out, "PLTE", plte);
  }
  if (!p.paletteAlpha.empty()) PutChunk(out, "tRNS", p.paletteAlpha);

  const std::vector<uint8_t> raw = Scanlines(p);
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK) {
    return {};
  }
  packed.resize(packedSize);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

}  // namespace netglance::testing
