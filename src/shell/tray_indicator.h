// The notification-area icon that shows, once a second, whether data was received, sent, both
// or neither. Its icons come from the system's netshell.dll, taken by position.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include "core/traffic_types.h"

namespace netglance {

// The tray icon's identifier on its window, and the message the shell sends for mouse activity.
inline constexpr UINT kTrayIconId = 1;
inline constexpr UINT kTrayCallbackMessage = 12501;

// The shell calls the indicator makes. The real one calls Shell_NotifyIconA, ExtractIconA and
// DestroyIcon; the tests record the requests and script the shell's answers.
class TrayShell {
 public:
  virtual ~TrayShell() = default;
  virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) = 0;
  // ExtractIconA(NULL, "netshell.dll", position); null when there is no icon there.
  virtual HICON ExtractNetshellIcon(UINT position) = 0;
  virtual void DestroyIcon(HICON icon) = 0;
};

// The real shell.
TrayShell& SystemTrayShell();

class TrayIndicator {
 public:
  explicit TrayIndicator(TrayShell& shell);
  ~TrayIndicator();  // removes the icon if it is still shown, and destroys the icons
  TrayIndicator(const TrayIndicator&) = delete;
  TrayIndicator& operator=(const TrayIndicator&) = delete;

  // Puts the start-up icon (position 64) into the notification area for `owner`. True when the
  // shell accepted it. Without the start-up icon nothing is sent and there is no indicator.
  // While the indicator exists a further call sends nothing and answers false.
  bool AddTrayIndicator(HWND owner);

  // Shows the icon of `state`. False when there is no indicator, no icon for the state, or the
  // shell refused the change; the icon on display then stays.
  bool ShowActivity(ActivityState state);

  // The shell's notification area was re-created (the "TaskbarCreated" broadcast): adds the
  // icon again, with the icon shown last, if the shell had accepted it before.
  bool RestoreTrayIndicator();

  // Takes the icon out of the notification area and destroys the icons.
  void RemoveTrayIndicator();

  bool exists() const;

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace netglance
