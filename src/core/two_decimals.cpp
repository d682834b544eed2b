#include "core/two_decimals.h"

#include <cstdint>
#include <cstring>

namespace netglance {

namespace {

// Writes the decimal digits of `n`, most significant first.
size_t WriteUnsigned(uint64_t n, char* out) {
  char digits[20];
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0);
  for (size_t i = 0; i < count; ++i) out[i] = digits[count - 1 - i];
  return count;
}

// Writes the integer mantissa * 2^exponent for exponents that take it past 64 bits. Only a double
// of 2^64 or more gets here, so speed is no concern: the number is built in base 10^9, limb by
// limb, doubling it 29 times per step (a limb times 2^29 stays below 2^59).
size_t WriteHugeInteger(uint64_t mantissa, int exponent, char* out) {
  constexpr uint32_t kBase = 1000000000;
  uint32_t limbs[36];  // 2^1024 has 309 digits: 35 limbs
  size_t count = 0;
  while (mantissa != 0) {
    limbs[count++] = static_cast<uint32_t>(mantissa % kBase);
    mantissa /= kBase;
  }
  while (exponent > 0) {
    const int shift = exponent < 29 ? exponent : 29;
    exponent -= shift;
    uint64_t carry = 0;
    for (size_t i = 0; i < count; ++i) {
      const uint64_t v = (uint64_t{limbs[i]} << shift) + carry;
      limbs[i] = static_cast<uint32_t>(v % kBase);
      carry = v / kBase;
    }
    while (carry != 0) {
      limbs[count++] = static_cast<uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }
  size_t n = WriteUnsigned(limbs[count - 1], out);
  for (size_t i = count - 1; i-- > 0;) {
    uint32_t v = limbs[i];
    for (int d = 8; d >= 0; --d) {
      out[n + static_cast<size_t>(d)] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    n += 9;
  }
  return n;
}

}  // namespace

size_t WriteTwoDecimals(double value, char* out) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  size_t n = 0;
  if (bits >> 63) out[n++] = '-';

  // |value| = mantissa * 2^exponent exactly.
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int exponent = -1074;  // subnormal
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    exponent = biased - 1075;
  }

  uint64_t whole = 0;      // the integer part, when it fits in 64 bits
  uint64_t hundredths = 0;
  if (exponent > 11) {
    // 2^64 or more: an integer, whose decimals are zero.
    n += WriteHugeInteger(mantissa, exponent, out + n);
  } else {
    if (exponent >= 0) {
      whole = mantissa << exponent;
    } else if (exponent > -64) {
      // mantissa / 2^k: the whole part and the fraction, the fraction times 100 split again into
      // hundredths and a remainder that decides the rounding. f < 2^53, so f * 100 < 2^60.
      const int k = -exponent;
      const uint64_t mask = (uint64_t{1} << k) - 1;
      whole = mantissa >> k;
      const uint64_t scaled = (mantissa & mask) * 100;
      hundredths = scaled >> k;
      const uint64_t rest = scaled & mask;
      // Half a hundredth or more rounds up: an exact tie away from zero.
      if (rest >= (uint64_t{1} << (k - 1))) ++hundredths;
      if (hundredths == 100) {
        hundredths = 0;
        ++whole;
      }
    }
    // Below 2^-11 the value is under 0.0005: it rounds to zero hundredths.
    n += WriteUnsigned(whole, out + n);
  }
  out[n++] = '.';
  out[n++] = static_cast<char>('0' + hundredths / 10);
  out[n++] = static_cast<char>('0' + hundredths % 10);
  return n;
}

}  // namespace netglance
