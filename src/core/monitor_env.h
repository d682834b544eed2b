// What the once-a-second tick needs from the outside world. The program passes the real
// Windows side; the tests pass a fake that scripts connectivity, samples and failures and
// records what the tick shows.
#pragma once

#include "core/traffic_types.h"

namespace netglance {

class MonitorEnv {
 public:
  virtual ~MonitorEnv() = default;

  // True when the system reports an Internet connection.
  virtual bool IsOnline() = 0;

  // Fills `totals` with the current sums and returns true, or returns false and leaves `totals`
  // untouched when no sample can be had.
  virtual bool SampleInterfaceTotals(InterfaceTotals& totals) = 0;

  // Shows the activity of the last second in the tray icon.
  virtual void ShowActivity(ActivityState state) = 0;

  // Shows `text`, zero-terminated Windows-1251, in the status line.
  virtual void SetStatusText(const char* text) = 0;
};

}  // namespace netglance
