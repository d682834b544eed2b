// The window's background picture, resources/background.png, embedded in the program as the
// bytes of its PNG stream (generated at build time); LoadPngFromMemory (png_image.h) decodes it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace netglance {

extern const uint8_t kBackgroundPicture[];
extern const size_t kBackgroundPictureSize;

}  // namespace netglance
