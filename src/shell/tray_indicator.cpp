// The notification-area icon: five lazily extracted icons and the three requests to the shell.
#include "shell/tray_indicator.h"

#include <cstring>
#include <string>

#include "counters/system_directory.h"

namespace netglance {
namespace {

// The size of the structure's first version: cbSize, hWnd, uID, uFlags, uCallbackMessage,
// hIcon and a 64-byte tip. Every shell since the first one understands it, and it has no
// fields beyond the tip that could be left with meaning by accident.
constexpr DWORD kNotifyDataSize = 88;
static_assert(NOTIFYICONDATAA_V1_SIZE == kNotifyDataSize);

// The position in netshell.dll of each slot's icon, in the order of TrayIndicator::Slot: start-up,
// both, send only, receive only, idle.
constexpr UINT kSlotPosition[] = {64, 59, 60, 61, 62};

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
    // By full path: a bare name is looked for beside the exe and in the current directory first.
    const std::wstring path = SystemFilePath(L"netshell.dll");
    if (path.empty()) return nullptr;
    HICON icon = ExtractIconW(nullptr, path.c_str(), position);
    // ExtractIconW answers 1, not a handle, for a file that holds no icons at all.
    if (icon == reinterpret_cast<HICON>(1)) return nullptr;
    return icon;
  }
  void DestroyIcon(HICON icon) override { ::DestroyIcon(icon); }
};

}  // namespace

TrayShell& SystemTrayShell() {
  static SystemShell shell;
  return shell;
}

TrayIndicator::Slot TrayIndicator::SlotOf(ActivityState state) {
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

// Fills the slot on first need; false when there is no icon at its position.
bool TrayIndicator::Fill(Slot slot) {
  if (icons_[slot].get() == nullptr) icons_[slot].reset(&shell_, shell_.ExtractNetshellIcon(kSlotPosition[slot]));
  return icons_[slot].get() != nullptr;
}

bool TrayIndicator::Send(DWORD message, UINT flags, UINT callback, HICON icon) {
  return shell_.NotifyIcon(message, Request(owner_, flags, callback, icon)) != FALSE;
}

bool TrayIndicator::SendAdd(HICON icon) { return Send(NIM_ADD, NIF_MESSAGE | NIF_ICON, kTrayCallbackMessage, icon); }

bool TrayIndicator::SendChange(HICON icon) { return Send(NIM_MODIFY, NIF_ICON, 0, icon); }

// The add, from a stage in which the shell does not hold our icon: at start-up, or after a
// restart broadcast.
bool TrayIndicator::AddAgain(Slot slot) {
  if (!SendAdd(icons_[slot].get())) return false;
  stage_ = Stage::kShown;
  shown_ = slot;
  return true;
}

bool TrayIndicator::AddTrayIndicator(HWND owner) {
  if (stage_ != Stage::kNotAdded) return false;
  stage_ = Stage::kNever;
  if (!Fill(kStartUp)) return false;
  if (owner == nullptr) return false;
  owner_ = owner;
  stage_ = Stage::kRefused;
  return AddAgain(kStartUp);
}

bool TrayIndicator::ShowActivity(ActivityState state) {
  if (stage_ != Stage::kShown) return false;
  const Slot slot = SlotOf(state);
  if (!Fill(slot)) return false;
  // Sent every time, even for the state already shown: the request is the tick's heartbeat
  // and costs the shell nothing.
  const bool accepted = SendChange(icons_[slot].get());
  if (accepted) shown_ = slot;
  return accepted;
}

bool TrayIndicator::RestoreTrayIndicator() {
  switch (stage_) {
    case Stage::kShown:
      // A shell that really restarted knows nothing of us and takes the add. One that still
      // holds our icon (a broadcast from anyone, or the second of a burst) refuses it as a
      // duplicate, and then accepts the change: the icon is still there and stays ours.
      if (SendAdd(icons_[shown_].get()) || SendChange(icons_[shown_].get())) return true;
      stage_ = Stage::kGone;
      return false;
    case Stage::kRefused:
      return AddAgain(kStartUp);
    case Stage::kGone:
      return AddAgain(shown_);
    case Stage::kNotAdded:
    case Stage::kNever:
    case Stage::kRemoved:
      break;
  }
  return false;
}

void TrayIndicator::RemoveTrayIndicator() {
  if (stage_ == Stage::kShown) Send(NIM_DELETE, 0, 0, nullptr);
  stage_ = Stage::kRemoved;
  // Only now that the shell no longer shows any of them may the icons go.
  for (ShellIcon& icon : icons_) icon.reset();
  shown_ = kStartUp;
}

}  // namespace netglance
