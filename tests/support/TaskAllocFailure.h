// Fails every task allocation from the n-th on while the guard lives.
#pragma once

#include "platform/TaskAlloc.h"

namespace support {

class FailingFrom {
 public:
  explicit FailingFrom(int n) : active_(platform::SetTaskAllocFailure(n)) {}
  ~FailingFrom() { platform::SetTaskAllocFailure(-1); }
  FailingFrom(const FailingFrom&) = delete;
  FailingFrom& operator=(const FailingFrom&) = delete;
  // False where the task allocator cannot be controlled.
  bool Active() const { return active_; }
  // Whether every allocation the guard let through is spent (the next one fails).
  static bool Reached() { return platform::TaskAllocFailureReached(); }
  // Whether the task allocator can be controlled here at all.
  static bool Available() { return FailingFrom(-1).Active(); }

 private:
  bool active_;
};

}  // namespace support
