// A notification area in memory that answers as a real one does: it holds icons by (hWnd, uID),
// refuses an add for a pair it already holds and a change or remove for one it does not hold,
// and refuses everything while it is not running (a program started at log-on, before the
// shell). It records every request byte for byte, with whether its window still existed, and
// scripts which positions of "netshell.dll" have icons.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/tray_indicator.h"

namespace netglance::testing {

struct SentRequest {
  DWORD message;
  std::vector<uint8_t> bytes;  // the whole structure as the shell would see it
  bool accepted;
  bool windowExisted;          // IsWindow(hWnd) at the moment of the request
};

class FakeTrayShell final : public TrayShell {
 public:
  using Key = std::pair<HWND, UINT>;

  BOOL NotifyIcon(DWORD message, const NOTIFYICONDATAA& data) override {
    const Key key{data.hWnd, data.uID};
    const bool holds = held.count(key) != 0;
    bool accepted = false;
    if (running) {
      switch (message) {
        case NIM_ADD:
          accepted = !holds;
          if (accepted) held.insert(key);
          break;
        case NIM_MODIFY:
          accepted = holds;
          break;
        case NIM_DELETE:
          accepted = holds;
          held.erase(key);
          break;
      }
    }
    if (accepted && message != NIM_DELETE) iconOn[key] = data.hIcon;
    maxHeld = std::max(maxHeld, held.size());
    const auto* raw = reinterpret_cast<const uint8_t*>(&data);
    sent.push_back({message, std::vector<uint8_t>(raw, raw + sizeof data), accepted,
                    IsWindow(data.hWnd) != FALSE});
    log.push_back("notify " + std::to_string(message));
    // The shell must never be shown an icon that is already gone.
    if (data.hIcon != nullptr && live.count(data.hIcon) == 0) {
      ADD_FAILURE() << "request with an icon that is not live";
    }
    return accepted ? TRUE : FALSE;
  }
  HICON ExtractNetshellIcon(UINT position) override {
    ++attempts[position];
    log.push_back("extract " + std::to_string(position));
    if (positions.count(position) == 0) return nullptr;
    HICON icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x1000 + 4 * next++));
    live.insert(icon);
    iconAt[icon] = position;
    maxLive = std::max(maxLive, live.size());
    return icon;
  }
  void DestroyIcon(HICON icon) override {
    log.push_back("destroy");
    if (live.erase(icon) == 0) ADD_FAILURE() << "destroyed an icon that is not live";
    ++destroyed;
  }

  // The shell restarts: its new notification area holds nothing.
  void Restart() { held.clear(); }

  int Count(DWORD message) const {
    return static_cast<int>(std::count_if(sent.begin(), sent.end(),
                                          [&](const SentRequest& s) { return s.message == message; }));
  }
  // The icon handle of the first extraction of `position`; null when there was none.
  HICON IconOf(UINT position) const {
    for (const auto& [icon, at] : iconAt) {
      if (at == position) return icon;
    }
    return nullptr;
  }
  // The position whose icon the shell shows for (window, uID 1); 0 when it holds none.
  UINT ShownPosition(HWND window) const {
    const Key key{window, kTrayIconId};
    if (held.count(key) == 0) return 0;
    const auto at = iconAt.find(iconOn.at(key));
    return at == iconAt.end() ? 0 : at->second;
  }

  bool running = true;
  std::set<UINT> positions = {59, 60, 61, 62, 64};  // where "netshell.dll" has icons
  std::set<Key> held;
  std::map<Key, HICON> iconOn;
  size_t maxHeld = 0;
  std::vector<SentRequest> sent;
  std::vector<std::string> log;
  std::map<UINT, int> attempts;
  std::set<HICON> live;
  std::map<HICON, UINT> iconAt;
  size_t maxLive = 0;
  int destroyed = 0;
  int next = 0;
};

}  // namespace netglance::testing
