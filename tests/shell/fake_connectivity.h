// A connection state for a program in a test: online unless told otherwise, and, like WinINet
// once the program has released it, never online again after Release.
#pragma once

#include "shell/connectivity.h"

namespace netglance::testing {

class FakeConnectivity final : public Connectivity {
 public:
  bool IsOnline() override {
    ++checks;
    return online && !released;
  }
  void Release() override { released = true; }

  bool online = true;
  int checks = 0;
  bool released = false;
};

}  // namespace netglance::testing
