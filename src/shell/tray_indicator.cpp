// The notification-area icon: five lazily extracted icons and the three requests to the shell.
#include "shell/tray_indicator.h"

#include <cstring>

namespace netglance {
namespace {

// The size of the structure's first version: cbSize, hWnd, uID, uFlags, uCallbackMessage,
// hIcon and a 64-byte tip. Every shell since the first one understands it, and it has no
// fields beyond the tip that could be left with meaning by accident.
constexpr DWORD kNotifyDataSize = 88;
static_assert(NOTIFYICONDATAA_V1_SIZE == kNotifyDataSize);

// The icon slots; each row is one icon of netshell.dll, taken by position.
enum Slot : int { kStartUp, kBoth, kSendOnly, kReceiveOnly, kIdle, kSlotCount };
constexpr UINT kSlotPosition[kSlotCount] = {64, 59, 60, 61, 62};

Slot SlotOf(ActivityState state) {
  switch (state) {
    case ActivityState::Both:
      return kBoth;
    case ActivityState::SendOnly:
      return kSendOnly;
    case ActivityState::ReceiveOnly:
      return kReceiveOnly;
    case ActivityState::Idle:
      break;
  }
  return kIdle;
}

// A request with every byte zero but the named fields, so that nothing the shell might read
// (the tip above all) carries stack garbage.
NOTIFYICONDATAA Request(HWND window, UINT flags, UINT callback, HICON icon) {
  NOTIFYICONDATAA data;
  std::memset(&data, 0, sizeof data);
  data.cbSize = kNotifyDataSize;
  data.hWnd = window;
  data.uID = kTrayIconId;
  data.uFlags = flags;
  data.uCallbackMessage = callback;
  data.hIcon = icon;
  return data;
}

class SystemShell final : public TrayShell {
 public:
  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override {
    // The shell only reads the structure; the API merely lacks the const.
    NOTIFYICONDATAA copy = data;
    return Shell_NotifyIconA(message, &copy);
  }
  HICON ExtractNetshellIcon(UINT position) override {
    HICON icon = ExtractIconA(nullptr, "netshell.dll", position);
    // ExtractIconA answers 1, not a handle, for a file that holds no icons at all.
    if (icon == reinterpret_cast<HICON>(1)) return nullptr;
    return icon;
  }
  void DestroyIcon(HICON icon) override { ::DestroyIcon(icon); }
};

// Where the indicator stands with the shell; see the header for the transitions.
enum class Stage {
  kNotAdded,  // AddTrayIndicator has not run yet
  kNever,     // no start-up icon or no owner: no indicator in this run
  kShown,     // the shell accepted our icon and, as far as we know, holds it
  kRefused,   // the shell refused the add (not ready yet, say); a restart broadcast retries
  kGone,      // after a restart broadcast the shell neither took the icon nor held it
  kRemoved,   // RemoveTrayIndicator ran: final
};

}  // namespace

TrayShell& SystemTrayShell() {
  static SystemShell shell;
  return shell;
}

struct TrayIndicator::Impl {
  explicit Impl(TrayShell& s) : shell(s) {}

  // Fills the slot on first need; false when there is no icon at its position.
  bool Fill(Slot slot) {
    if (icons[slot] == nullptr) icons[slot] = shell.ExtractNetshellIcon(kSlotPosition[slot]);
    return icons[slot] != nullptr;
  }

  bool Send(DWORD message, UINT flags, UINT callback, HICON icon) {
    return shell.NotifyIcon(message, Request(owner, flags, callback, icon)) != FALSE;
  }
  bool SendAdd(HICON icon) {
    return Send(NIM_ADD, NIF_MESSAGE | NIF_ICON, kTrayCallbackMessage, icon);
  }
  bool SendChange(HICON icon) { return Send(NIM_MODIFY, NIF_ICON, 0, icon); }

  // The add, from a stage in which the shell does not hold our icon: at start-up, or after a
  // restart broadcast.
  bool AddAgain(Slot slot) {
    if (!SendAdd(icons[slot])) return false;
    stage = Stage::kShown;
    shown = slot;
    return true;
  }

  TrayShell& shell;
  Stage stage = Stage::kNotAdded;
  HWND owner = nullptr;           // the window given to the add; kept for the retries
  HICON icons[kSlotCount] = {};   // owned; destroyed only on removal
  Slot shown = kStartUp;          // the slot whose icon the shell accepted last
};

TrayIndicator::TrayIndicator(TrayShell& shell) : impl_(new Impl(shell)) {}

TrayIndicator::~TrayIndicator() {
  RemoveTrayIndicator();
  delete impl_;
}

bool TrayIndicator::AddTrayIndicator(HWND owner) {
  Impl& s = *impl_;
  if (s.stage != Stage::kNotAdded) return false;
  s.stage = Stage::kNever;
  if (!s.Fill(kStartUp)) return false;
  if (owner == nullptr) return false;
  s.owner = owner;
  s.stage = Stage::kRefused;
  return s.AddAgain(kStartUp);
}

bool TrayIndicator::ShowActivity(ActivityState state) {
  Impl& s = *impl_;
  if (s.stage != Stage::kShown) return false;
  const Slot slot = SlotOf(state);
  if (!s.Fill(slot)) return false;
  // Sent every time, even for the state already shown: the request is the tick's heartbeat
  // and costs the shell nothing.
  const bool accepted = s.SendChange(s.icons[slot]);
  if (accepted) s.shown = slot;
  return accepted;
}

bool TrayIndicator::RestoreTrayIndicator() {
  Impl& s = *impl_;
  switch (s.stage) {
    case Stage::kShown:
      // A shell that really restarted knows nothing of us and takes the add. One that still
      // holds our icon (a broadcast from anyone, or the second of a burst) refuses it as a
      // duplicate, and then accepts the change: the icon is still there and stays ours.
      if (s.SendAdd(s.icons[s.shown]) || s.SendChange(s.icons[s.shown])) return true;
      s.stage = Stage::kGone;
      return false;
    case Stage::kRefused:
      return s.AddAgain(kStartUp);
    case Stage::kGone:
      return s.AddAgain(s.shown);
    case Stage::kNotAdded:
    case Stage::kNever:
    case Stage::kRemoved:
      break;
  }
  return false;
}

void TrayIndicator::RemoveTrayIndicator() {
  Impl& s = *impl_;
  if (s.stage == Stage::kShown) s.Send(NIM_DELETE, 0, 0, nullptr);
  s.stage = Stage::kRemoved;
  // Only now that the shell no longer shows any of them may the icons go.
  for (HICON& icon : s.icons) {
    if (icon != nullptr) s.shell.DestroyIcon(icon);
    icon = nullptr;
  }
  s.shown = kStartUp;
}

bool TrayIndicator::exists() const { return impl_->stage == Stage::kShown; }

}  // namespace netglance
