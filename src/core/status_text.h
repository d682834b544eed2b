// The numbers of one tick: the status line's text and the height of the graph's new bar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/traffic_types.h"

namespace netglance {

// "<kbit/s> Кбит/с    Вх=<KB/s> Кб/c    Исх=<KB/s> Кб/c" in Windows-1251 bytes: link speed over
// 1000.0, the byte differences over 1024.0, each with two decimals as printf's %.2f gives them.
// The kbit/s unit ends in Cyrillic es, both KB/s units in Latin c.
std::string FormatStatusText(uint64_t linkSpeed, int32_t deltaIn, int32_t deltaOut);

// deltaIn / 1024.2 / 10.0 in double precision, rounded to the nearest integer, ties to even.
int32_t ComputeBarHeight(int32_t deltaIn);

// The tray state for two byte differences; none when either is negative.
std::optional<ActivityState> ClassifyActivity(int32_t deltaIn, int32_t deltaOut);

}  // namespace netglance
