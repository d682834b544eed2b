#include "shell/wininet_connectivity.h"

namespace netglance {

bool WinInetConnectivity::IsOnline() {
  if (!tried_) {
    tried_ = true;
    winInet_ = SystemLibrary(L"wininet.dll");
    getConnectedState_ = winInet_.Find<GetConnectedStateFn>("InternetGetConnectedState");
  }
  if (getConnectedState_ == nullptr) return false;
  DWORD flags = 0;
  return getConnectedState_(&flags, 0) != FALSE;
}

void WinInetConnectivity::Release() {
  tried_ = true;
  getConnectedState_ = nullptr;
  winInet_.reset();
}

}  // namespace netglance
