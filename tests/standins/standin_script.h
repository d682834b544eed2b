// The script that the stand-in WININET.DLL and IPHLPAPI.DLL play to the program: one step per
// connection check, each either "offline" or the answer of the GetIfTable that follows it.
// Portable: no Windows header, so the parser can be read and tried on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netglance::standin {

struct ScriptRow {
  uint32_t index = 0;
  uint32_t addressLength = 0;
  uint8_t address[8] = {};
  uint32_t inOctets = 0;
  uint32_t outOctets = 0;
  uint32_t speed = 0;
};

struct ScriptStep {
  enum class Kind { Offline, Error, Table };
  Kind kind = Kind::Table;
  uint32_t error = 0;           // Kind::Error: what GetIfTable returns
  std::vector<ScriptRow> rows;  // Kind::Table: what it writes, in this order
  uint32_t delayMs = 0;         // how long the GetIfTable of this step takes before it answers
  int line = 0;                 // line of the script file, for the log
};

struct Script {
  std::vector<ScriptStep> steps;
  // "line N: <why>" for each line that could not be read; such lines are left out.
  std::vector<std::string> errors;
};

// Reads the text of a script file (see README.md for the format).
Script ParseScript(const std::string& text);

// Which step each connection check takes. Each check takes the next step; after the last one
// the last step that is not "offline" repeats for ever (an empty table when there is none).
class ScriptCursor {
 public:
  explicit ScriptCursor(Script script);

  // The step for this connection check, and its number (1-based; 0 for the implied empty table).
  const ScriptStep& Next(int& number);
  // The step that the GetIfTable of this check answers with: the last non-offline step taken.
  const ScriptStep& Current(int& number) const;

 private:
  Script script_;
  size_t next_ = 0;
  int lastTable_ = -1;  // index of the last non-offline step taken, -1 for none
  ScriptStep empty_;
};

}  // namespace netglance::standin
