/*
 * Converts between UTF-16 and the byte encodings the harness meets, through the Windows conversion
 * calls. The four public converters only choose a code page for Widen or Narrow, and Readable1251
 * builds on them to show a text both as characters and as bytes.
 */
#include "text.h"

#include <windows.h>

#include <cstdio>

namespace netglance::harness {
namespace {

std::wstring Widen(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  // The first call, without an output buffer, only measures. The length is passed explicitly, so
  // no terminator is needed or counted, and a failure gives an empty string.
  const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0) MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

std::string Narrow(UINT codePage, std::wstring_view text) {
  if (text.empty()) return {};
  // The last two arguments must be null for CP_UTF8. For 1251 this means that a character the code
  // page lacks is replaced by the system's default character, without notice.
  const int size = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr,
                        nullptr);
  }
  return out;
}

}  // namespace

std::wstring WideFromUtf8(std::string_view text) { return Widen(CP_UTF8, text); }
std::string Utf8FromWide(std::wstring_view text) { return Narrow(CP_UTF8, text); }
std::wstring WideFrom1251(std::string_view bytes) { return Widen(1251, bytes); }
std::string BytesIn1251(std::wstring_view text) { return Narrow(1251, text); }

std::string Readable1251(std::string_view bytes) {
  // GCC 12 warns here that std::string's memcpy overlaps (-Wrestrict): a known false positive
  // of its string + string code once inlined; nothing here overlaps.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
  std::string out = "\"" + Utf8FromWide(WideFrom1251(bytes)) + "\" [";
#pragma GCC diagnostic pop
  // Room for a space, two digits and the terminator.
  char hex[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Without the cast, a byte such as ca could be a negative char and print as ffffffca.
    std::snprintf(hex, sizeof hex, i == 0 ? "%02x" : " %02x", static_cast<unsigned char>(bytes[i]));
    out += hex;
  }
  return out + "]";
}

}  // namespace netglance::harness
