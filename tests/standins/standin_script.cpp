/*
 * Turns the text of a test script into a list of steps, then hands those steps out one per
 * request. Each line is cut into words, the words into an optional delay or freeze and a verb, and
 * a table row into fields by the small parsers, which answer false on the first thing they cannot
 * read. A line that fails leaves an error message instead of a step, so half-filled rows and steps
 * never reach the script. The cursor owns the parsed script and remembers both the next step and
 * the last one that was not offline, which it repeats once the steps run out.
 */
#include "standin_script.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace netglance::standin {
namespace {

// The first character must be a digit because strtoull itself would skip blanks and take a sign,
// turning "-1" into a huge number. Overflow shows only in errno, hence the reset before the call,
// and a tail as in "12x" shows in `end`. `value` is written on success only.
bool ParseNumber64(const std::string& text, uint64_t& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  value = parsed;
  return true;
}

// A number too big for 32 bits is refused, not cut: 4294967296 would otherwise become 0.
bool ParseNumber(const std::string& text, uint32_t& value) {
  uint64_t parsed = 0;
  if (!ParseNumber64(text, parsed) || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

// Empty parts are kept, so "a//b" gives "a", "", "b", and the result has at least one part even
// for empty text. Callers rely on that when they read parts[0] unchecked.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t next = text.find(separator, at);
    parts.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return parts;
    at = next + 1;
  }
}

// "-" for no address, or 1 to 8 hexadecimal bytes joined by "-".
bool ParseAddress(const std::string& text, ScriptRow& row) {
  // Has to come before the split, which would make two empty bytes of a lone "-".
  if (text == "-") {
    row.addressLength = 0;
    return true;
  }
  const std::vector<std::string> bytes = Split(text, '-');
  if (bytes.size() > sizeof row.address) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i].empty() || bytes[i].size() > 2) return false;
    for (const char c : bytes[i]) {
      if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    }
    row.address[i] = static_cast<uint8_t>(std::strtoul(bytes[i].c_str(), nullptr, 16));
  }
  row.addressLength = static_cast<uint32_t>(bytes.size());
  return true;
}

// <base> or <base>+<bytes per second>
bool ParseCounter(const std::string& text, ScriptCounter& counter) {
  const std::vector<std::string> parts = Split(text, '+');
  // "1000+50" gives base 1000 and 50 per second; a plain "1000" stays constant because the rate is
  // cleared here.
  counter.perSecond = 0;
  return parts.size() <= 2 && ParseNumber64(parts[0], counter.base) &&
         (parts.size() == 1 || ParseNumber64(parts[1], counter.perSecond));
}

bool ParseOneSpeed(const std::string& text, uint64_t& speed) {
  if (text == "unknown") {
    speed = kUnknownSpeed;
    return true;
  }
  return ParseNumber64(text, speed);
}

// <both>, or <receive>:<transmit>; each a number or "unknown".
bool ParseSpeed(const std::string& text, ScriptRow& row) {
  const std::vector<std::string> parts = Split(text, ':');
  if (parts.size() == 1) {
    if (!ParseOneSpeed(parts[0], row.receiveSpeed)) return false;
    row.transmitSpeed = row.receiveSpeed;
    return true;
  }
  return parts.size() == 2 && ParseOneSpeed(parts[0], row.receiveSpeed) && ParseOneSpeed(parts[1], row.transmitSpeed);
}

// Comma-separated: filter, down, virtual, flags=0xNN (the whole byte, so not with the two that
// change a bit of it).
bool ParseAttributes(const std::string& text, ScriptRow& row) {
  bool filter = false, isVirtual = false, exact = false;
  uint8_t flags = 0;
  for (const std::string& word : Split(text, ',')) {
    if (word == "filter") {
      filter = true;
    } else if (word == "down") {
      row.down = true;
    } else if (word == "virtual") {
      isVirtual = true;
    } else if (word.rfind("flags=0x", 0) == 0 && word.size() > 8 && word.size() <= 10 && !exact) {
      // The word has one or two characters after the prefix, so the value fits a byte. A second
      // flags word fails the test above and ends in the refusal below.
      for (size_t i = 8; i < word.size(); ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(word[i]))) return false;
      }
      flags = static_cast<uint8_t>(std::strtoul(word.c_str() + 8, nullptr, 16));
      exact = true;
    } else {
      return false;
    }
  }
  if (exact) {
    if (filter || isVirtual) return false;
    row.flags = flags;
    return true;
  }
  // These two adjust the flags ParseRow has already set from the address, so that must happen
  // first. "down" is a field of its own and can stand beside an exact flags byte.
  if (filter) row.flags |= kFilterInterface;
  if (isVirtual) row.flags &= static_cast<uint8_t>(~kHardwareInterface);
  return true;
}

// <index>/<address>/<in>/<out>/<speed>[/<attributes>]
bool ParseRow(const std::string& text, ScriptRow& row) {
  const std::vector<std::string> parts = Split(text, '/');
  if (parts.size() != 5 && parts.size() != 6) return false;
  if (!ParseNumber(parts[0], row.index) || !ParseAddress(parts[1], row) || !ParseCounter(parts[2], row.in) ||
      !ParseCounter(parts[3], row.out) || !ParseSpeed(parts[4], row)) {
    return false;
  }
  // As the system marks a physical adapter and a loopback.
  row.flags = row.addressLength > 0 ? kHardwareInterface | kConnectorPresent : 0;
  return parts.size() == 5 || ParseAttributes(parts[5], row);
}

bool ParseStep(const std::vector<std::string>& all, ScriptStep& step, std::string& why) {
  // "delay <ms>" and "freeze <ms>" before a step, each at most once, in either order.
  size_t at = 0;
  bool delayed = false, frozen = false;
  // Asking for three words leaves at least one for the verb, so words[0] below exists as long as
  // the caller passes no empty line. "delay 5" alone skips the loop and is reported as bad
  // arguments to "delay".
  while (all.size() - at >= 3 && (all[at] == "delay" || all[at] == "freeze")) {
    const bool delay = all[at] == "delay";
    bool& seen = delay ? delayed : frozen;
    if (seen || !ParseNumber(all[at + 1], delay ? step.delayMs : step.freezeMs)) {
      why = "bad arguments to \"" + all[at] + "\"";
      return false;
    }
    seen = true;
    at += 2;
  }
  const std::vector<std::string> words(all.begin() + static_cast<std::ptrdiff_t>(at), all.end());
  const std::string& verb = words[0];
  if (verb == "offline" && words.size() == 1) {
    if (delayed) {
      why = "an offline step reads no table that could be late";
      return false;
    }
    step.kind = ScriptStep::Kind::Offline;
    return true;
  }
  if (verb == "error" && words.size() == 2 && ParseNumber(words[1], step.error)) {
    step.kind = ScriptStep::Kind::Error;
    return true;
  }
  // A bare "table" is valid and gives a table with no rows.
  if (verb == "table") {
    step.kind = ScriptStep::Kind::Table;
    for (size_t i = 1; i < words.size(); ++i) {
      ScriptRow row;
      if (!ParseRow(words[i], row)) {
        why = "bad row \"" + words[i] + "\"";
        return false;
      }
      step.rows.push_back(row);
    }
    return true;
  }
  uint32_t count = 0;
  ScriptRow row;
  if (verb == "rows" && words.size() == 3 && ParseNumber(words[1], count) && count <= 100000 &&
      ParseRow(words[2], row)) {
    step.kind = ScriptStep::Kind::Table;
    // The copies differ in their index alone: "rows 3" with a row of index 7 gives 7, 8 and 9.
    for (uint32_t i = 0; i < count; ++i) {
      step.rows.push_back(row);
      ++row.index;
    }
    return true;
  }
  // "table" is missing here because its branch above returns in every case.
  const bool known = verb == "offline" || verb == "error" || verb == "rows" || verb == "delay" || verb == "freeze";
  why = known ? "bad arguments to \"" + verb + "\"" : "not a step: \"" + verb + "\"";
  return false;
}

}  // namespace

// Parsing goes on after a bad line, so one run collects the errors of the whole script; callers
// have to look at `errors`, as `steps` simply lacks the bad ones. Blank and comment lines are
// counted too, which keeps the reported numbers equal to those in the text.
Script ParseScript(const std::string& text) {
  Script script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    if (words.empty()) continue;
    ScriptStep step;
    step.line = number;
    std::string why;
    if (ParseStep(words, step, why)) {
      script.steps.push_back(std::move(step));
    } else {
      script.errors.push_back("line " + std::to_string(number) + ": " + why);
    }
  }
  return script;
}

uint64_t ScriptCounter::At(double seconds) const {
  if (perSecond == 0 || !(seconds > 0)) return base;
  return base + static_cast<uint64_t>(static_cast<double>(perSecond) * seconds);
}

ScriptCursor::ScriptCursor(Script script) : script_(std::move(script)) {}

// `number` counts steps from 1, not lines of the script. With a table followed by an offline step,
// successive calls give 1, 2, then 1 again and again, since an offline step is never repeated. The
// reference points into the cursor's own script and lives no longer than that.
const ScriptStep& ScriptCursor::Next(int& number) {
  if (next_ < script_.steps.size()) {
    const size_t taken = next_++;
    if (script_.steps[taken].kind != ScriptStep::Kind::Offline) lastTable_ = static_cast<int>(taken);
    number = static_cast<int>(taken) + 1;
    return script_.steps[taken];
  }
  return Current(number);
}

// Does not advance. An error step counts as the last table too. Before any such step was taken,
// the answer is the cursor's empty step with number 0.
const ScriptStep& ScriptCursor::Current(int& number) const {
  // After an offline step no GetIfTable is expected; should one come, it gets the last table.
  if (lastTable_ < 0) {
    number = 0;
    return empty_;
  }
  number = lastTable_ + 1;
  return script_.steps[lastTable_];
}

}  // namespace netglance::standin
