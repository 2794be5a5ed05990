// Wrappers of the COM task allocator, and owners of free-store pointers.
#pragma once

#include <cstdint>
#include <new>

namespace kx {
namespace pvl {

// The allocation failure of the library's buffers.
class BadAllocation : public std::bad_alloc {
 public:
  const char* what() const noexcept override;
};

void* Allocate(std::uint32_t bytes);
void* AllocateNoThrow(std::uint32_t bytes) noexcept;
// On failure the old block is still valid and still owned by the caller.
void* Reallocate(void* block, std::uint32_t bytes);
void* ReallocateNoThrow(void* block, std::uint32_t bytes) noexcept;
void Free(void* block) noexcept;

// Holds a `new`-allocated object while it is filled; Release hands it out.
template <typename T>
class AutoPtr {
 public:
  explicit AutoPtr(T* p = nullptr) noexcept : p_(p) {}
  ~AutoPtr() { delete p_; }
  AutoPtr(const AutoPtr&) = delete;
  AutoPtr& operator=(const AutoPtr&) = delete;

  T* Get() const noexcept { return p_; }
  T* operator->() const noexcept { return p_; }
  T& operator*() const noexcept { return *p_; }
  T* Release() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_;
};

// Holds a `new[]`-allocated array while it is filled; Release hands it out.
template <typename T>
class AutoArray {
 public:
  explicit AutoArray(T* p = nullptr) noexcept : p_(p) {}
  ~AutoArray() { delete[] p_; }
  AutoArray(const AutoArray&) = delete;
  AutoArray& operator=(const AutoArray&) = delete;

  T* Get() const noexcept { return p_; }
  T& operator[](std::size_t i) const noexcept { return p_[i]; }
  T* Release() noexcept {
    T* p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  T* p_;
};

}  // namespace pvl
}  // namespace kx
