// Decoding a PNG stream held in memory into a bottom-up DIB section, with libpng.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace netglance {

// A 24-bit DIB section for an RGB picture (32-bit for one with alpha), or null when the stream is
// not a PNG or is corrupt or truncated. The caller owns the bitmap.
HBITMAP LoadPngFromMemory(const uint8_t* data, size_t size);

}  // namespace netglance
