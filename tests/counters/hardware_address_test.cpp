#include "counters/hardware_address.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace netglance {
namespace {

TEST(FormatHardwareAddress, UppercaseHexPairsJoinedByDashes) {
  struct Case {
    std::vector<uint8_t> bytes;
    uint32_t count;
    std::string text;
  };
  const std::vector<Case> cases = {
      {{0xDE, 0xAD}, 0, "00-00-00-00-00-00"},  // no address at all
      {{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 6, "00-1A-2B-3C-4D-5E"},
      {{0, 0, 0, 0, 0, 0}, 6, "00-00-00-00-00-00"},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 8, "00-00-00-00-00-00-00-00"},
      {{0x0A}, 1, "0A"},
      {{0xFF, 0x01, 0xab}, 3, "FF-01-AB"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatHardwareAddress(c.bytes.data(), c.count).view(), c.text);
}

TEST(FormatHardwareAddress, ACountBeyondTheRowsEightBytesReadsOnlyEight) {
  // A heap block of exactly eight bytes: AddressSanitizer catches any read past it.
  auto bytes = std::make_unique<uint8_t[]>(8);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(0x10 + i);
  EXPECT_EQ(FormatHardwareAddress(bytes.get(), 200).view(), "10-11-12-13-14-15-16-17");
}

TEST(HasHardwareAddress, AgreesWithTheAddressText) {
  // Every count up to nine, over all-zero bytes and a single nonzero byte in each place.
  for (uint32_t count = 0; count <= 9; ++count) {
    for (int lit = -1; lit < 8; ++lit) {
      std::array<uint8_t, 8> bytes{};
      if (lit >= 0) bytes[static_cast<size_t>(lit)] = 0x80;
      const bool expected = FormatHardwareAddress(bytes.data(), count) != kNoHardwareAddress;
      EXPECT_EQ(HasHardwareAddress(bytes.data(), count), expected) << "count " << count << " lit " << lit;
    }
  }
  const uint8_t zeros[8] = {};
  EXPECT_FALSE(HasHardwareAddress(zeros, 0));
  EXPECT_FALSE(HasHardwareAddress(zeros, 6));
  EXPECT_TRUE(HasHardwareAddress(zeros, 8));
}

}  // namespace
}  // namespace netglance
