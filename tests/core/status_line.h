// The status line for three formatted numbers, with the fixed parts spelled out byte by byte:
// "<kbit> Кбит/с    Вх=<in> Кб/c    Исх=<out> Кб/c". The kbit unit ends in Cyrillic es (F1), both
// KB units in Latin c (63), four spaces before each label.
#pragma once

#include <string>

namespace netglance::testing {

inline std::string Line(const std::string& kbit, const std::string& in, const std::string& out) {
  return kbit + "\x20\xCA\xE1\xE8\xF2\x2F\xF1\x20\x20\x20\x20\xC2\xF5\x3D" + in +
         "\x20\xCA\xE1\x2F\x63\x20\x20\x20\x20\xC8\xF1\xF5\x3D" + out + "\x20\xCA\xE1\x2F\x63";
}

}  // namespace netglance::testing
