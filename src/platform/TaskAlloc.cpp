#include "platform/TaskAlloc.h"

#if !defined(_WIN32)
#include <cstdlib>

namespace {
int g_failCountdown = -1;
long g_liveBlocks = 0;

bool ShouldFail() {
  if (g_failCountdown < 0) return false;
  if (g_failCountdown == 0) return true;
  --g_failCountdown;
  return false;
}
}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T bytes) {
  if (ShouldFail()) return nullptr;
  // A zero-byte request still yields a distinct block, as on Windows.
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  if (block) ++g_liveBlocks;
  return block;
}

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes) {
  if (block == nullptr) return CoTaskMemAlloc(bytes);
  if (ShouldFail()) return nullptr;
  // Never realloc to 0 bytes: that would free the block behind our back.
  return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void CoTaskMemFree(LPVOID block) {
  if (block == nullptr) return;
  --g_liveBlocks;
  std::free(block);
}

namespace platform {
bool SetTaskAllocFailure(int countdown) {
  g_failCountdown = countdown;
  return true;
}
long TaskAllocLiveBlocks() { return g_liveBlocks; }
}  // namespace platform

#else

namespace platform {
bool SetTaskAllocFailure(int) { return false; }
long TaskAllocLiveBlocks() { return -1; }
}  // namespace platform

#endif
