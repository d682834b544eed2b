#include "standin_script.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace netglance::standin {
namespace {

bool ParseNumber(const std::string& text, uint32_t& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || parsed > 0xFFFFFFFFull) return false;
  value = static_cast<uint32_t>(parsed);
  return true;
}

// "-" for no address, or 1 to 8 hexadecimal bytes joined by "-".
bool ParseAddress(const std::string& text, ScriptRow& row) {
  if (text == "-") {
    row.addressLength = 0;
    return true;
  }
  uint32_t count = 0;
  size_t at = 0;
  while (true) {
    const size_t dash = text.find('-', at);
    const std::string byte = text.substr(at, dash == std::string::npos ? std::string::npos : dash - at);
    if (count == 8 || byte.empty() || byte.size() > 2) return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(byte.c_str(), &end, 16);
    if (*end != '\0') return false;
    row.address[count++] = static_cast<uint8_t>(value);
    if (dash == std::string::npos) break;
    at = dash + 1;
  }
  row.addressLength = count;
  return true;
}

// <index>/<address>/<in>/<out>/<speed>
bool ParseRow(const std::string& text, ScriptRow& row) {
  std::vector<std::string> parts;
  size_t at = 0;
  while (true) {
    const size_t slash = text.find('/', at);
    parts.push_back(text.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return parts.size() == 5 && ParseNumber(parts[0], row.index) && ParseAddress(parts[1], row) &&
         ParseNumber(parts[2], row.inOctets) && ParseNumber(parts[3], row.outOctets) &&
         ParseNumber(parts[4], row.speed);
}

bool ParseStep(const std::vector<std::string>& words, ScriptStep& step, std::string& why) {
  const std::string& verb = words[0];
  // "delay <ms> <step>": the same step, answered that much later.
  if (verb == "delay" && words.size() >= 3 && ParseNumber(words[1], step.delayMs)) {
    const std::vector<std::string> rest(words.begin() + 2, words.end());
    return rest[0] != "delay" && rest[0] != "offline" && ParseStep(rest, step, why);
  }
  if (verb == "offline" && words.size() == 1) {
    step.kind = ScriptStep::Kind::Offline;
    return true;
  }
  if (verb == "error" && words.size() == 2 && ParseNumber(words[1], step.error)) {
    step.kind = ScriptStep::Kind::Error;
    return true;
  }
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
    for (uint32_t i = 0; i < count; ++i) {
      step.rows.push_back(row);
      ++row.index;
    }
    return true;
  }
  why = "not a step: \"" + verb + "\"";
  return false;
}

}  // namespace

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
    std::string why = "bad arguments to \"" + words[0] + "\"";
    if (ParseStep(words, step, why)) {
      script.steps.push_back(std::move(step));
    } else {
      script.errors.push_back("line " + std::to_string(number) + ": " + why);
    }
  }
  return script;
}

ScriptCursor::ScriptCursor(Script script) : script_(std::move(script)) {}

const ScriptStep& ScriptCursor::Next(int& number) {
  if (next_ < script_.steps.size()) {
    const size_t taken = next_++;
    if (script_.steps[taken].kind != ScriptStep::Kind::Offline) lastTable_ = static_cast<int>(taken);
    number = static_cast<int>(taken) + 1;
    return script_.steps[taken];
  }
  return Current(number);
}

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
