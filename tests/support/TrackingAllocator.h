// A host allocator for value-array buffers that records every live buffer
// with its type and reports misuse: a wrong type on delete, a double free, a
// pointer it never handed out, and buffers left alive.
#pragma once

#include <cstdint>
#include <new>

#include "kx/pvl/Strings.h"
#include "platform/WinTypes.h"
#include "values/HostAllocator.h"

namespace support {

// The host's "CvNew" and "CvDelete". Buffers are zero-filled and a count
// below 1 answers null, as does a type 8 buffer whose empty strings cannot be
// made; type 8 buffers hold constructed empty strings once
// InstallWideStringElements has run.
void* CV_CDECL TrackingCvNew(std::int32_t type, std::int32_t count);
void CV_CDECL TrackingCvDelete(std::int32_t type, void* buffer);

class TrackingAllocator {
 public:
  typedef void (*ElementHook)(void* buffer, std::int32_t count);
  typedef void (*FailureReporter)(const char* message);

  // Buffers currently handed out and not yet deleted.
  static long LiveCount();
  // Misuses reported since the last Reset.
  static long ErrorCount();
  // Calls of TrackingCvNew / TrackingCvDelete since the last Reset.
  static long NewCalls();
  static long DeleteCalls();
  // Frees every live buffer without reporting and clears counters and failures.
  static void Reset();
  // After `countdown` further successful allocations every one answers null,
  // until reset with -1.
  static void FailAfter(int countdown);
  // Default: fails the running gtest. A shared library that carries its own
  // copy of gtest can route the reports elsewhere; null restores the default.
  static void SetFailureReporter(FailureReporter reporter);
  // How type 8 elements are constructed and destroyed.
  static void SetTextElementHooks(ElementHook construct, ElementHook destroy);
};

namespace detail {
// Throws what a string throws when memory runs out, with none left made.
inline void ConstructWideStrings(void* buffer, std::int32_t count) {
  WideString* p = static_cast<WideString*>(buffer);
  std::int32_t made = 0;
  try {
    for (; made < count; ++made) new (p + made) WideString();
  } catch (...) {
    while (made > 0) p[--made].~WideString();
    throw;
  }
}
inline void DestroyWideStrings(void* buffer, std::int32_t count) {
  WideString* p = static_cast<WideString*>(buffer);
  for (std::int32_t i = 0; i < count; ++i) p[i].~WideString();
}
}  // namespace detail

// Inline so that the string code links into the program that uses it.
inline void InstallWideStringElements() {
  TrackingAllocator::SetTextElementHooks(&detail::ConstructWideStrings, &detail::DestroyWideStrings);
}

// A fresh tracking allocator, text elements included, as the host's allocator of value arrays.
inline void UseTrackingHostAllocator() {
  // The hooks first: the reset destroys the texts of blocks an earlier test left.
  InstallWideStringElements();
  TrackingAllocator::Reset();
  BindHostCvAllocators(&TrackingCvNew, &TrackingCvDelete);
}

}  // namespace support
