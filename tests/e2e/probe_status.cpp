#include "probe_status.h"

namespace netglance::e2e {

namespace {

constexpr std::string_view kAfterLinkSpeed = "\x20\xCA\xE1\xE8\xF2\x2F\xF1\x20\x20\x20\x20\xC2\xF5\x3D";
constexpr std::string_view kAfterIncoming = "\x20\xCA\xE1\x2F\x63\x20\x20\x20\x20\xC8\xF1\xF5\x3D";
constexpr std::string_view kAfterOutgoing = "\x20\xCA\xE1\x2F\x63";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Consumes "<digits>.<two digits>" from the front of `text`. A rate is shown only when neither
// byte counter went backwards, so no number carries a sign.
bool TakeNumber(std::string_view& text) {
  size_t i = 0;
  while (i < text.size() && IsDigit(text[i])) ++i;
  if (i == 0 || i + 3 > text.size() || text[i] != '.' || !IsDigit(text[i + 1]) ||
      !IsDigit(text[i + 2])) {
    return false;
  }
  text.remove_prefix(i + 3);
  return true;
}

bool TakeLiteral(std::string_view& text, std::string_view literal) {
  if (text.substr(0, literal.size()) != literal) return false;
  text.remove_prefix(literal.size());
  return true;
}

}  // namespace

bool IsStatusLine(std::string_view text) {
  return TakeNumber(text) && TakeLiteral(text, kAfterLinkSpeed) && TakeNumber(text) &&
         TakeLiteral(text, kAfterIncoming) && TakeNumber(text) &&
         TakeLiteral(text, kAfterOutgoing) && text.empty();
}

}  // namespace netglance::e2e
