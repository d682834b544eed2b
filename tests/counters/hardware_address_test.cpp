/*
 * Pins down how address bytes become text and when a row counts as having an address. Both
 * functions take a byte pointer and a separate count, which the cases vary independently. They
 * must agree: a count of zero and six zero bytes share one text, and both mean no address.
 */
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
    // Passed apart from bytes.size(): the first case holds two bytes but a count of 0, so neither
    // may show.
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
  // Distinct values, 0x10 to 0x17, make a skipped or repeated byte visible in the text.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(0x10 + i);
  EXPECT_EQ(FormatHardwareAddress(bytes.get(), 200).view(), "10-11-12-13-14-15-16-17");
}

TEST(HasHardwareAddress, AllButNoBytesAndSixZeroBytes) {
  struct Case {
    const char* what;
    // Short initializers are zero-filled, so {0x80} is 0x80 and seven zeros.
    std::array<uint8_t, 8> bytes;
    uint32_t count;
    bool has;
  };
  // The nonzero byte also sits fifth and last, so a check of only the first four bytes would fail.
  const std::vector<Case> cases = {
      {"no bytes", {}, 0, false},
      {"no bytes, whatever the field holds", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 0, false},
      {"six zero bytes", {}, 6, false},
      {"six zero bytes, then junk past the length", {0, 0, 0, 0, 0, 0, 0xEE, 0x77}, 6, false},
      {"six bytes, the first nonzero", {0x80}, 6, true},
      {"six bytes, the fifth nonzero", {0, 0, 0, 0, 0x01}, 6, true},
      {"six bytes, the last nonzero", {0, 0, 0, 0, 0, 0x01}, 6, true},
      {"an ordinary address", {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, 6, true},
      // Any other length is some other text than the one of no address, zeros or not.
      {"one zero byte", {}, 1, true},
      {"five zero bytes", {}, 5, true},
      {"seven zero bytes", {}, 7, true},
      {"eight zero bytes", {}, 8, true},
      {"a length past the field", {}, 200, true},
  };
  for (const Case& c : cases) EXPECT_EQ(HasHardwareAddress(c.bytes.data(), c.count), c.has) << c.what;
}

}  // namespace
}  // namespace netglance
