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
// reallocations), every one fails until the control is reset with -1. A
// failed reallocation leaves the old block live and unchanged. On Linux the
// allocator is ours; on Windows the first use of either control installs a
// malloc spy over the system allocator for the rest of the process, so it
// governs every module's blocks, and a zero-byte request there never fails.
// Reports false if the control cannot be had (another spy is installed).
bool SetTaskAllocFailure(int countdown);
// True once the countdown has run out: the allocations it let through are
// spent, and the next one fails.
bool TaskAllocFailureReached();

// Number of task-allocator blocks currently live; on Windows, of those
// allocated since the first use of either control. -1 if unavailable.
long TaskAllocLiveBlocks();

}  // namespace platform
