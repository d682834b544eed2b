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

// The shell calls the indicator makes. The real one calls Shell_NotifyIconA, ExtractIconW and
// DestroyIcon; the tests record the requests and script the shell's answers.
class TrayShell {
 public:
  virtual ~TrayShell() = default;
  virtual BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) = 0;
  // ExtractIconW(NULL, "<system directory>\\netshell.dll", position); null when there is no
  // icon there.
  virtual HICON ExtractNetshellIcon(UINT position) = 0;
  virtual void DestroyIcon(HICON icon) = 0;
};

// The real shell.
TrayShell& SystemTrayShell();

// The indicator's life: Not added -> Shown (the shell accepted the add) -> Removed (final).
// An add the shell refused leaves it Refused; a restart broadcast after which the shell neither
// takes the icon again nor still holds it leaves it Gone. From either of these, the next
// restart broadcast tries the add again, since a shell that restarts wants its icons anew.
// Without the start-up icon, or without an owner, there is never an indicator in the run.
class TrayIndicator {
 public:
  explicit TrayIndicator(TrayShell& shell) : shell_(shell) {}
  ~TrayIndicator() { RemoveTrayIndicator(); }  // the remove request goes before the icons do
  TrayIndicator(const TrayIndicator&) = delete;
  TrayIndicator& operator=(const TrayIndicator&) = delete;

  // Puts the start-up icon (position 64) into the notification area for `owner`. True when the
  // shell accepted it. Without the start-up icon nothing is sent and there is no indicator.
  // Only the first call sends anything; later calls answer false.
  bool AddTrayIndicator(HWND owner);

  // Shows the icon of `state`. False when there is no indicator, no icon for the state, or the
  // shell refused the change; the icon on display then stays.
  bool ShowActivity(ActivityState state);

  // The "TaskbarCreated" broadcast: a shell announces a new notification area, which may or may
  // not still hold our icon (any program can send the broadcast). While the indicator exists,
  // the add is sent again with the icon shown last; when the shell refuses it as a duplicate,
  // a change with that icon tells whether the shell still holds it. Only when both are refused
  // is the indicator gone. After a refused add, or once gone, the add is tried again. Nothing
  // is sent without the start-up icon, without an owner, or after RemoveTrayIndicator. True
  // when the indicator exists afterwards.
  bool RestoreTrayIndicator();

  // Takes the icon out of the notification area (one remove request, sent only while the shell
  // holds it) and destroys the icons. Final: nothing is sent afterwards.
  void RemoveTrayIndicator();

  bool exists() const { return stage_ == Stage::kShown; }

 private:
  // The icon slots; each is one icon of netshell.dll, taken by position.
  enum Slot : int { kStartUp, kBoth, kSendOnly, kReceiveOnly, kIdle, kSlotCount };

  // Where the indicator stands with the shell; see above for the transitions.
  enum class Stage {
    kNotAdded,  // AddTrayIndicator has not run yet
    kNever,     // no start-up icon or no owner: no indicator in this run
    kShown,     // the shell accepted our icon and, as far as we know, holds it
    kRefused,   // the shell refused the add (not ready yet, say); a restart broadcast retries
    kGone,      // after a restart broadcast the shell neither took the icon nor held it
    kRemoved,   // RemoveTrayIndicator ran: final
  };

  // An icon the shell extracted, destroyed through that shell when it goes.
  class ShellIcon {
   public:
    ShellIcon() = default;
    ~ShellIcon() { reset(); }
    ShellIcon(const ShellIcon&) = delete;
    ShellIcon& operator=(const ShellIcon&) = delete;
    HICON get() const { return icon_; }
    void reset(TrayShell* shell = nullptr, HICON icon = nullptr) {
      if (icon_ != nullptr) shell_->DestroyIcon(icon_);
      shell_ = shell;
      icon_ = icon;
    }

   private:
    TrayShell* shell_ = nullptr;
    HICON icon_ = nullptr;
  };

  static Slot SlotOf(ActivityState state);
  bool Fill(Slot slot);
  bool Send(DWORD message, UINT flags, UINT callback, HICON icon);
  bool SendAdd(HICON icon);
  bool SendChange(HICON icon);
  bool AddAgain(Slot slot);

  TrayShell& shell_;
  Stage stage_ = Stage::kNotAdded;
  HWND owner_ = nullptr;            // the window given to the add; kept for the retries
  Slot shown_ = kStartUp;           // the slot whose icon the shell accepted last
  ShellIcon icons_[kSlotCount];     // filled on first need; emptied only on removal
};

}  // namespace netglance
