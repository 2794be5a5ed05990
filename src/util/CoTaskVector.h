// Growable array over the COM task allocator. Sizes are guarded, growth is
// to twice the capacity plus one, and a failed growth leaves the array as
// it was.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "kx/pvl/Allocation.h"
#include "kx/pvl/SafeInteger.h"

// Elements sit in one contiguous block: [begin_, end_) is constructed, [end_, cap_) is raw memory,
// and all three pointers are null until storage is first taken. Growth builds a complete new block
// beside the old one and hands it to Adopt, which swaps it in and releases the old one. It
// therefore ends the life of pointers taken from Begin or operator[], while Clear and a shrinking
// Resize keep the block. Indexes are not checked.
template <typename T>
class CoTaskVector {
 public:
  CoTaskVector() noexcept : begin_(nullptr), end_(nullptr), cap_(nullptr) {}
  explicit CoTaskVector(std::uint32_t capacity) : CoTaskVector() {
    if (capacity == 0) return;
    begin_ = end_ = Storage(capacity);
    cap_ = begin_ + capacity;
  }
  ~CoTaskVector() {
    Destroy(begin_, end_);
    kx::pvl::Free(begin_);
  }
  CoTaskVector(const CoTaskVector&) = delete;
  CoTaskVector& operator=(const CoTaskVector&) = delete;

  std::uint32_t Size() const noexcept { return static_cast<std::uint32_t>(end_ - begin_); }
  std::uint32_t Capacity() const noexcept { return static_cast<std::uint32_t>(cap_ - begin_); }
  T& operator[](std::uint32_t index) noexcept { return begin_[index]; }
  const T& operator[](std::uint32_t index) const noexcept { return begin_[index]; }
  T* Begin() noexcept { return begin_; }
  T* End() noexcept { return end_; }
  const T* Begin() const noexcept { return begin_; }
  const T* End() const noexcept { return end_; }

  void PushBack(const T& value) {
    if (end_ != cap_) {
      // The element is constructed before end_ moves, so a copy that throws leaves the size
      // unchanged.
      new (end_) T(value);
      ++end_;
      return;
    }
    std::uint32_t capacity = Capacity();
    // From zero, capacities run 1, 3, 7, 15. From 2^31 up doubling would wrap, so only the guarded
    // plus one remains.
    if (static_cast<std::int32_t>(capacity) >= 0) capacity *= 2;
    capacity = kx::pvl::SafeInteger(capacity).Add(1).Value();
    std::uint32_t size = Size();
    T* block = Storage(capacity);
    std::uint32_t built = 0;
    try {
      for (; built < size; ++built) new (block + built) T(begin_[built]);
      // value may refer to an element of this array, as the old block still stands while it is
      // copied.
      new (block + built) T(value);
    } catch (...) {
      Release(block, block + built);
      throw;
    }
    Adopt(block, size + 1, capacity);
  }

  // Growing takes storage of exactly n elements; shrinking keeps the storage.
  void Resize(std::uint32_t n, const T& fill = T()) {
    std::uint32_t size = Size();
    if (n == size) return;
    if (n < size) {
      Destroy(begin_ + n, end_);
      end_ = begin_ + n;
      return;
    }
    // Spare capacity is not used here, and Adopt sets the capacity to n: with size 2 and capacity
    // 7, Resize(3) leaves capacity 3.
    T* block = Storage(n);
    std::uint32_t built = 0;
    try {
      for (; built < size; ++built) new (block + built) T(begin_[built]);
      for (; built < n; ++built) new (block + built) T(fill);
    } catch (...) {
      Release(block, block + built);
      throw;
    }
    Adopt(block, n, n);
  }

  void Clear() noexcept {
    Destroy(begin_, end_);
    end_ = begin_;
  }

  void Swap(CoTaskVector& other) noexcept {
    std::swap(begin_, other.begin_);
    std::swap(end_, other.end_);
    std::swap(cap_, other.cap_);
  }

 private:
  static T* Storage(std::uint32_t n) {
    // The guarded product keeps a wrapped byte count from yielding a block too small for n
    // elements.
    std::uint32_t bytes = kx::pvl::SafeInteger(n).Mul(static_cast<std::uint32_t>(sizeof(T))).Value();
    return static_cast<T*>(kx::pvl::Allocate(bytes));
  }
  static void Destroy(T* first, T* last) noexcept {
    if (!std::is_trivially_destructible<T>::value)
      for (T* p = first; p != last; ++p) p->~T();
  }
  static void Release(T* first, T* last) noexcept {
    Destroy(first, last);
    kx::pvl::Free(first);
  }
  void Adopt(T* block, std::uint32_t size, std::uint32_t capacity) noexcept {
    T* old = begin_;
    T* oldEnd = end_;
    begin_ = block;
    end_ = block + size;
    cap_ = block + capacity;
    Release(old, oldEnd);
  }

  T* begin_;
  T* end_;
  T* cap_;
};
