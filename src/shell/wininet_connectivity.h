// The connection state as Windows reports it: WinINet's InternetGetConnectedState.
#pragma once

#include <windows.h>

#include "shell/connectivity.h"
#include "system/system_library.h"

namespace netglance {

class WinInetConnectivity final : public Connectivity {
 public:
  // Online when InternetGetConnectedState answers non-zero. WinINet is loaded at the first
  // check, from the system directory by its full path, and stays until Release; without the
  // library or the function every answer is false, and the load is not tried again. The program
  // does not import it: an imported DLL that is not one of the system's KnownDLLs is looked for
  // beside the exe first, and its code would run before WinMain.
  bool IsOnline() override;
  // Frees WinINet, which is never loaded again.
  void Release() override;

 private:
  using GetConnectedStateFn = BOOL(WINAPI*)(DWORD* flags, DWORD reserved);

  bool tried_ = false;
  SystemLibrary winInet_;
  GetConnectedStateFn getConnectedState_ = nullptr;  // from winInet_, while it is loaded
};

}  // namespace netglance
