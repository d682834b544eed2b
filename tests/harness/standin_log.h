// The log the stand-in DLLs write (tests/standins/README.md): one line per call,
// "<ms> <what> <fields...>". Read once a run is over, or whenever a row asks.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace netglance::harness {

class StandinLog {
 public:
  static StandinLog Read(const std::wstring& path);

  const std::vector<std::string>& lines() const { return lines_; }
  // Lines whose text (after the time) contains `what`.
  int Count(const std::string& what) const;
  // The time of each connection check, in milliseconds of the stand-ins' clock.
  std::vector<double> CheckTimes() const;
  // The status line as it read at each connection check (Windows-1251 bytes): check n shows
  // what tick n - 1 left. Nothing for a check that found no window of the program.
  std::vector<std::optional<std::string>> CheckLabels() const;
  // The moments the program got its readings: each table answer that succeeded (GetIfTable or
  // GetIfTable2), in milliseconds of the stand-ins' clock.
  std::vector<double> TableTimes() const;
  // What the program did wrong with the tables GetIfTable2 handed out, one sentence each: a
  // table not freed before the next connection check (or never), one freed twice, a free of
  // anything that was never handed out (what a failed call left in *Table among them).
  std::vector<std::string> TableFaults() const;
  // The recording shell's requests, one word each: "<request>:<icon position>:<answer>", e.g.
  // "add:64:1" (an accepted add of icon 64), "delete:none:1".
  std::vector<std::string> Requests() const;
  // The most icons the recording shell held after any request.
  int MostIconsHeld() const;
  // Lines the script could not be read from.
  std::vector<std::string> ScriptErrors() const;

 private:
  std::vector<std::string> lines_;
};

// The words joined by single spaces: how a row writes the requests it expects.
std::string Joined(const std::vector<std::string>& words);

}  // namespace netglance::harness
