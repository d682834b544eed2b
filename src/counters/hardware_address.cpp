/*
 * Builds the text in the returned object's own fixed array; the final write position becomes its
 * length.
 */
#include "counters/hardware_address.h"

#include <algorithm>

namespace netglance {

HardwareAddressText FormatHardwareAddress(const uint8_t* address, uint32_t count) {
  HardwareAddressText text;
  // `address` is not read here, so it may be null.
  if (count == 0) {
    std::copy(kNoHardwareAddress.begin(), kNoHardwareAddress.end(), text.chars_);
    text.length_ = kNoHardwareAddress.size();
    return text;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Keeps the writes inside `chars_`: eight bytes make 16 digits and 7 dashes, 23 of its 24
  // characters.
  const uint32_t bytes = std::min<uint32_t>(count, kMaxHardwareAddressBytes);
  size_t n = 0;
  for (uint32_t i = 0; i < bytes; ++i) {
    if (i > 0) text.chars_[n++] = '-';
    text.chars_[n++] = kHex[address[i] >> 4];
    text.chars_[n++] = kHex[address[i] & 0x0F];
  }
  text.length_ = n;
  return text;
}

}  // namespace netglance
