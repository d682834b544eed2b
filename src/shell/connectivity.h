// Whether the machine has an Internet connection is one capability: WinINet as the system
// provides it (WinInetConnectivity), or a fake in the tests that scripts the answers.
#pragma once

namespace netglance {

class Connectivity {
 public:
  virtual ~Connectivity() = default;

  // True when the system reports an Internet connection; false when it reports none, or cannot
  // be asked.
  virtual bool IsOnline() = 0;

  // At shutdown: gives back whatever the checks took. Final: every answer afterwards is false,
  // and nothing is taken again.
  virtual void Release() = 0;
};

}  // namespace netglance
