// Reading the interface table is one capability: IP Helper as the system provides it
// (Win32IpHelper), or a fake in the tests that scripts tables, refusals and errors.
#pragma once

#include <cstdint>

namespace netglance {

// Answers of IpHelper::ReadInterfaceTable: the Windows error codes they are.
inline constexpr uint32_t kIfTableRead = 0;              // NO_ERROR
inline constexpr uint32_t kIfTableBufferTooSmall = 122;  // ERROR_INSUFFICIENT_BUFFER
inline constexpr uint32_t kIpHelperMissing = 126;        // ERROR_MOD_NOT_FOUND
inline constexpr uint32_t kGetIfTableMissing = 127;      // ERROR_PROC_NOT_FOUND

// Takes the table that GetIfTable2 allocated, while it exists.
class IfTable2Reader {
 public:
  // `table` is a MIB_IF_TABLE2 as the system lays it out (if_table.h); it is freed once this
  // returns, so nothing of it may be kept.
  virtual void ReadIfTable2(const uint8_t* table) = 0;

 protected:
  ~IfTable2Reader() = default;
};

class IpHelper {
 public:
  virtual ~IpHelper() = default;
  // One reading of the interface table, the rows in the system's own order, with IP Helper loaded
  // for this reading alone. Where the library has both GetIfTable2 and FreeMibTable (Vista and
  // later), the table is read with them: `reader` gets the table GetIfTable2 allocated, which is
  // freed with FreeMibTable when `reader` returns, and the answer is kIfTableRead; on an error of
  // GetIfTable2 the answer is that error, and nothing was allocated or read. Otherwise it is
  // GetIfTable(table, size, FALSE) and answers GetIfTable's own status: kIfTableRead when the
  // table was written into `table`; kIfTableBufferTooSmall, with the bytes the table needs in
  // *size and nothing written, when *size bytes (or a null table) cannot hold it; any other error
  // as GetIfTable gives it; kGetIfTableMissing when the library has no GetIfTable. Answers
  // kIpHelperMissing when the library cannot be loaded.
  virtual uint32_t ReadInterfaceTable(uint8_t* table, uint32_t* size, IfTable2Reader& reader) = 0;
};

}  // namespace netglance
