// The script that the stand-in WININET.DLL and IPHLPAPI.DLL play to the program: one step per
// connection check, each either "offline" or the answer of the table readings that follow it
// (GetIfTable and GetIfTable2 answer from the same rows).
// Portable: no Windows header, so the parser can be read and tried on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace netglance::standin {

// A link speed the system does not know: -1 as the 64-bit fields of MIB_IF_ROW2 hold it.
inline constexpr uint64_t kUnknownSpeed = ~uint64_t{0};

// The bits of MIB_IF_ROW2's InterfaceAndOperStatusFlags byte that rows name.
inline constexpr uint8_t kHardwareInterface = 0x01;
inline constexpr uint8_t kFilterInterface = 0x02;
inline constexpr uint8_t kConnectorPresent = 0x04;

// A byte counter: `base`, plus `perSecond` bytes for every second since the process's first
// table answer, so that a row can play traffic of a known rate whenever the program reads.
struct ScriptCounter {
  uint64_t base = 0;
  uint64_t perSecond = 0;
  uint64_t At(double seconds) const;
  bool operator==(const ScriptCounter&) const = default;
};

struct ScriptRow {
  uint32_t index = 0;
  uint32_t addressLength = 0;
  uint8_t address[8] = {};
  ScriptCounter in;
  ScriptCounter out;
  uint64_t receiveSpeed = 0;   // bits per second, or kUnknownSpeed
  uint64_t transmitSpeed = 0;
  bool down = false;           // operational status down
  uint8_t flags = 0;           // InterfaceAndOperStatusFlags
};

struct ScriptStep {
  enum class Kind { Offline, Error, Table };
  Kind kind = Kind::Table;
  uint32_t error = 0;           // Kind::Error: what GetIfTable and GetIfTable2 return
  std::vector<ScriptRow> rows;  // Kind::Table: what they list, in this order
  uint32_t delayMs = 0;         // how long a table reading of this step takes before it answers
  uint32_t freezeMs = 0;        // how long the connection check holds the thread once let through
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
  // The step that the table readings of this check answer with: the last non-offline step taken.
  const ScriptStep& Current(int& number) const;

 private:
  Script script_;
  size_t next_ = 0;
  int lastTable_ = -1;  // index of the last non-offline step taken, -1 for none
  ScriptStep empty_;
};

}  // namespace netglance::standin
