// The text form of an interface's hardware address, which decides whether the interface counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace netglance {

// The longest address an interface row holds.
inline constexpr size_t kMaxHardwareAddressBytes = 8;

// The address text: "00-1A-2B-3C-4D-5E". Holds up to eight bytes' worth, without allocating.
class HardwareAddressText {
 public:
  std::string_view view() const { return {chars_, length_}; }
  friend bool operator==(const HardwareAddressText& a, std::string_view b) { return a.view() == b; }

 private:
  friend HardwareAddressText FormatHardwareAddress(const uint8_t* address, uint32_t count);
  char chars_[kMaxHardwareAddressBytes * 3] = {};
  size_t length_ = 0;
};

// Two uppercase hex digits per byte, joined by "-". An empty address reads as
// "00-00-00-00-00-00", like an address of six zero bytes. A count above eight is taken as eight:
// an interface row holds no more address bytes than that.
HardwareAddressText FormatHardwareAddress(const uint8_t* address, uint32_t count);

// The text of an interface that has no hardware address of its own (loopback and the like).
inline constexpr std::string_view kNoHardwareAddress = "00-00-00-00-00-00";

// True when the address text differs from kNoHardwareAddress, decided from the bytes without
// building the text: the text is that one exactly for no bytes or for six zero bytes. Inline, as
// it runs for every row of every sample.
inline bool HasHardwareAddress(const uint8_t* address, uint32_t count) {
  if (count != 6) return count != 0;
  uint32_t low;
  uint16_t high;
  std::memcpy(&low, address, sizeof low);
  std::memcpy(&high, address + 4, sizeof high);
  return (low | high) != 0;
}

}  // namespace netglance
