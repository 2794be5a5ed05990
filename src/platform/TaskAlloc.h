// The COM task allocator: host, driver and plug-in share it, so a buffer
// one side allocates the other may grow or free.
#pragma once

#include "platform/WinTypes.h"

#if defined(_WIN32)
#include <objbase.h>
#else
#include <cstddef>

LPVOID CoTaskMemAlloc(SIZE_T bytes);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T bytes);
void CoTaskMemFree(LPVOID block);
#endif

namespace platform {

// Test control: after `countdown` further successful task allocations (and
// reallocations), every one fails until the control is reset with -1. Only
// the Linux allocator is ours; on Windows this reports false and does nothing.
bool SetTaskAllocFailure(int countdown);

// Number of task-allocator blocks currently live (Linux only; -1 on Windows).
long TaskAllocLiveBlocks();

}  // namespace platform
