// What the tray icon shows for one second of traffic: the tick decides it, the shell shows it.
#pragma once

namespace netglance {

enum class ActivityState { Both, ReceiveOnly, SendOnly, Idle };

}  // namespace netglance
