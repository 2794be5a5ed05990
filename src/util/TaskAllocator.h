// The COM task allocator behind standard containers and small objects, so that the store's instance
// and name-map structures share one allocator with its strings and buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "kx/pvl/Allocation.h"

template <typename T>
class TaskAllocator {
 public:
  typedef T value_type;

  TaskAllocator() noexcept = default;
  template <typename U>
  TaskAllocator(const TaskAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    // The allocator takes 32-bit sizes.
    if (n > 0xFFFFFFFFu / sizeof(T)) throw kx::pvl::BadAllocation();
    return static_cast<T*>(kx::pvl::Allocate(static_cast<std::uint32_t>(n * sizeof(T))));
  }
  void deallocate(T* p, std::size_t) noexcept { kx::pvl::Free(p); }

  template <typename U>
  bool operator==(const TaskAllocator<U>&) const noexcept {
    return true;
  }
  template <typename U>
  bool operator!=(const TaskAllocator<U>&) const noexcept {
    return false;
  }
};

// A base whose objects come from the task allocator; the plain new throws std::bad_alloc, the
// nothrow new answers null.
struct TaskAllocated {
  static void* operator new(std::size_t bytes) { return Allocate(bytes, false); }
  static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return Allocate(bytes, true); }
  static void operator delete(void* block) noexcept { kx::pvl::Free(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { kx::pvl::Free(block); }

 private:
  static void* Allocate(std::size_t bytes, bool nothrow) {
    void* block = bytes <= 0xFFFFFFFFu ? kx::pvl::AllocateNoThrow(static_cast<std::uint32_t>(bytes)) : nullptr;
    if (block == nullptr && !nothrow) throw kx::pvl::BadAllocation();
    return block;
  }
};
