/*
 * Turns the log of a run into counts, times and sentences that a test can compare. Read keeps the
 * non-empty lines in file order, and each query scans them afresh, so queries share nothing but
 * those lines and can be asked in any order. A query first cuts off the time stamp with TextOf;
 * those that need fields then split the rest with Words and pick values with Field. Position in
 * the log stands for time: TableFaults numbers the connection checks as it meets them and follows
 * each table from hand-out to free.
 */
#include "standin_log.h"

#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "build_tree.h"

namespace netglance::harness {
namespace {

// The line without its time stamp.
std::string TextOf(const std::string& line) {
  // "12.5 online label=none" gives "online label=none". A line without a space gives an empty
  // text, which matches no prefix and yields no words.
  const size_t space = line.find(' ');
  return space == std::string::npos ? std::string() : line.substr(space + 1);
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The value of "<key>=<value>" among the words; empty when there is none.
std::string Field(const std::vector<std::string>& words, const std::string& key) {
  for (const std::string& word : words) {
    // The match must start the word and include the equals sign, so key "held" does not pick up a
    // word such as "withheld=3". The first match wins, and a field with an empty value looks the
    // same as a missing one.
    if (word.rfind(key + "=", 0) == 0) return word.substr(key.size() + 1);
  }
  return {};
}

}  // namespace

StandinLog StandinLog::Read(const std::wstring& path) {
  StandinLog log;
  std::istringstream in(ReadWholeFile(path));
  for (std::string line; std::getline(in, line);) {
    // getline cuts at the newline only. Dropping the carriage return keeps it out of the texts
    // handed back, and makes a blank CRLF line count as empty below.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) log.lines_.push_back(line);
  }
  return log;
}

int StandinLog::Count(const std::string& what) const {
  int count = 0;
  // The comparison adds 0 or 1, so a line counts once however often it contains the text.
  for (const std::string& line : lines_) count += TextOf(line).find(what) != std::string::npos;
  return count;
}

std::vector<double> StandinLog::CheckTimes() const {
  std::vector<double> times;
  for (const std::string& line : lines_) {
    // strtod stops at the space after the time stamp, so the whole line can be passed.
    if (TextOf(line).rfind("online ", 0) == 0) times.push_back(std::strtod(line.c_str(), nullptr));
  }
  return times;
}

std::vector<std::optional<std::string>> StandinLog::CheckLabels() const {
  std::vector<std::optional<std::string>> labels;
  for (const std::string& line : lines_) {
    const std::vector<std::string> words = Words(TextOf(line));
    if (words.empty() || words[0] != "online") continue;
    std::optional<std::string> label;
    for (const std::string& word : words) {
      if (word.rfind("label=", 0) != 0 || word == "label=none") continue;
      const std::string hex = word.substr(6);
      std::string bytes;
      // Two hex digits make one byte: "cae1" becomes the bytes ca and e1. A single digit left at
      // the end is ignored. An empty value still sets the label, to an empty string, which stays
      // distinct from no label at all.
      for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16));
      }
      label = bytes;
    }
    labels.push_back(label);
  }
  return labels;
}

std::vector<double> StandinLog::TableTimes() const {
  std::vector<double> times;
  for (const std::string& line : lines_) {
    const std::vector<std::string> words = Words(TextOf(line));
    if (words.empty() || (words[0] != "getiftable" && words[0] != "getiftable2")) continue;
    if (Field(words, "status") == "0") times.push_back(std::strtod(line.c_str(), nullptr));
  }
  return times;
}

std::vector<std::string> StandinLog::TableFaults() const {
  std::vector<std::string> faults;
  std::map<std::string, int> held;     // table -> the check after which it was handed out
  // A table moves from held to late when a check passes before its free, and from either to freed.
  // A new hand-out of the same address takes it back to held.
  std::set<std::string> late, freed, leftByFailures;
  int check = 0;
  auto after = [&check] { return " (after check " + std::to_string(check) + ")"; };
  for (const std::string& line : lines_) {
    const std::vector<std::string> words = Words(TextOf(line));
    if (words.empty()) continue;
    if (words[0] == "online") {
      ++check;
      // With a hand-out after check 1 and no free, the check that raises the count to 2 reports
      // it. The table then waits in late, so its eventual free is accepted without a second fault,
      // and the loop at the end does not report it again.
      for (const auto& [table, at] : held) {
        faults.push_back("the table " + table + " handed out after check " + std::to_string(at) +
                         " was not freed before check " + std::to_string(check));
        late.insert(table);
      }
      held.clear();
    } else if (words[0] == "getiftable2") {
      const std::string table = Field(words, "table");
      if (Field(words, "status") == "0") {
        held[table] = check;
        late.erase(table);
        freed.erase(table);  // the heap may give an address again once it was freed
      } else if (table != "none") {
        leftByFailures.insert(table);
      }
    } else if (words[0] == "freemibtable") {
      const std::string table = Field(words, "table");
      // The order of these tests matters: an address may be in leftByFailures from an earlier call
      // and still have been handed out properly since, so a live table is looked for first.
      if (held.erase(table) == 1 || late.erase(table) == 1) {
        freed.insert(table);
      } else if (freed.count(table) != 0) {
        faults.push_back("the table " + table + " was freed a second time" + after());
      } else if (leftByFailures.count(table) != 0) {
        faults.push_back("FreeMibTable of " + table + ", which a failed GetIfTable2 left in *Table" + after());
      } else {
        faults.push_back("FreeMibTable of " + table + ", which GetIfTable2 never handed out" + after());
      }
    }
  }
  for (const auto& [table, at] : held) {
    faults.push_back("the table " + table + " handed out after check " + std::to_string(at) + " was never freed");
  }
  return faults;
}

std::vector<std::string> StandinLog::Requests() const {
  std::vector<std::string> requests;
  for (const std::string& line : lines_) {
    const std::vector<std::string> words = Words(TextOf(line));
    if (words.size() < 2 || words[0] != "notify") continue;
    std::string answer = "?";
    // The answer is the word after the last arrow; it stays "?" when there is no arrow or nothing
    // follows it.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "->") answer = words[i + 1];
    }
    const std::string icon = Field(words, "icon");
    requests.push_back(words[1] + ":" + (icon.empty() ? "?" : icon) + ":" + answer);
  }
  return requests;
}

int StandinLog::MostIconsHeld() const {
  int most = 0;
  for (const std::string& line : lines_) {
    const std::vector<std::string> words = Words(TextOf(line));
    if (words.empty() || words[0] != "notify") continue;
    // A missing field reads as 0 and so cannot raise the maximum.
    const int held = std::atoi(Field(words, "held").c_str());
    if (held > most) most = held;
  }
  return most;
}

std::vector<std::string> StandinLog::ScriptErrors() const {
  std::vector<std::string> errors;
  for (const std::string& line : lines_) {
    if (TextOf(line).rfind("script error ", 0) == 0) errors.push_back(TextOf(line));
  }
  return errors;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

}  // namespace netglance::harness
