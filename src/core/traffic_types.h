// Types shared by the monitor core, the interface counters and the desktop shell.
#pragma once

#include "core/interface_sample.h"

namespace netglance {

// What the tray icon shows for one second of traffic.
enum class ActivityState { Both, ReceiveOnly, SendOnly, Idle };

}  // namespace netglance
