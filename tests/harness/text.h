// The program's texts are Windows-1251 bytes; what a window of another process holds is read as
// UTF-16 and turned back into those bytes here, with the system's own tables, so that nothing of
// the program's code takes part in reading what it shows.
#pragma once

#include <string>
#include <string_view>

namespace netglance::harness {

std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
std::wstring WideFrom1251(std::string_view bytes);
std::string BytesIn1251(std::wstring_view text);

// "Кбит/с" [ca e1 e8 f2 2f f1]: the bytes as a reader sees them, then exactly, for messages.
std::string Readable1251(std::string_view bytes);

}  // namespace netglance::harness
