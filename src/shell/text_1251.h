// The program's texts are Windows-1251 bytes. Where one reaches Windows it goes to the wide
// entry point, converted from code page 1251, so that it shows right whatever the system's
// ANSI code page is.
#pragma once

#include <string>
#include <string_view>

namespace netglance {

std::wstring WideFrom1251(std::string_view text);

}  // namespace netglance
