// The form of the status line that the label shows once a rate is known, as Windows-1251 bytes:
// "<n>.<nn> Кбит/с    Вх=<n>.<nn> Кб/c    Исх=<n>.<nn> Кб/c". The kbit/s unit ends in Cyrillic es
// (0xF1), both KB/s units in Latin c (0x63).
#pragma once

#include <string_view>

namespace netglance::e2e {

bool IsStatusLine(std::string_view text1251);

}  // namespace netglance::e2e
