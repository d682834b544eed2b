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

  bool SendAdd(HWND owner, HICON icon) {
    return shell.NotifyIcon(NIM_ADD, Request(owner, NIF_MESSAGE | NIF_ICON, kTrayCallbackMessage,
                                             icon)) != FALSE;
  }

  TrayShell& shell;
  HWND window = nullptr;          // set exactly while the shell holds our icon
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
  if (s.window != nullptr) return false;  // already shown; a second add would duplicate it
  if (!s.Fill(kStartUp)) return false;
  if (owner == nullptr) return false;
  if (!s.SendAdd(owner, s.icons[kStartUp])) return false;
  s.window = owner;
  s.shown = kStartUp;
  return true;
}

bool TrayIndicator::ShowActivity(ActivityState state) {
  Impl& s = *impl_;
  if (s.window == nullptr) return false;
  const Slot slot = SlotOf(state);
  if (!s.Fill(slot)) return false;
  // Sent every time, even for the state already shown: the request is the tick's heartbeat
  // and costs the shell nothing.
  const bool accepted =
      s.shell.NotifyIcon(NIM_MODIFY, Request(s.window, NIF_ICON, 0, s.icons[slot])) != FALSE;
  if (accepted) s.shown = slot;
  return accepted;
}

bool TrayIndicator::RestoreTrayIndicator() {
  Impl& s = *impl_;
  if (s.window == nullptr) return false;
  // The new notification area knows nothing of us: add again, with what was on display.
  if (s.SendAdd(s.window, s.icons[s.shown])) return true;
  s.window = nullptr;
  return false;
}

void TrayIndicator::RemoveTrayIndicator() {
  Impl& s = *impl_;
  if (s.window != nullptr) {
    s.shell.NotifyIcon(NIM_DELETE, Request(s.window, 0, 0, nullptr));
    s.window = nullptr;
  }
  // Only now that the shell no longer shows any of them may the icons go.
  for (HICON& icon : s.icons) {
    if (icon != nullptr) s.shell.DestroyIcon(icon);
    icon = nullptr;
  }
  s.shown = kStartUp;
}

bool TrayIndicator::exists() const { return impl_->window != nullptr; }

}  // namespace netglance
