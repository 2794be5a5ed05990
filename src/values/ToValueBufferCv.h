// A typed value array that remembers its buffer's capacity and reuses the
// buffer for new content of the same type that fits.
#pragma once

#include <cstdint>

#include "values/BasicValueArray.h"

// Five fields: element buffer, flags, data-type code, element count, capacity.
class ToValueBufferCv : public BasicValueArray<true> {
 public:
  ToValueBufferCv() = default;
  ToValueBufferCv(const ToValueBufferCv& other) = default;
  ToValueBufferCv(std::int32_t type, std::int32_t count, const void* data, int adopt)
      : BasicValueArray<true>(type, count, data, adopt) {}
  ToValueBufferCv(std::int32_t type, std::int32_t count, const void* data)
      : BasicValueArray<true>(type, count, data) {}
  // Takes the buffer passed in, Borrowed when `borrowed` is set.
  ToValueBufferCv(std::int32_t type, std::int32_t count, std::int32_t capacity, void* data, bool borrowed) {
    AttachBuffer(type, count, capacity, data, borrowed);
  }

  ToValueBufferCv& operator=(const ToValueBufferCv& other) {
    BasicValueArray<true>::operator=(other);
    return *this;
  }
  using BasicValueArray<true>::operator=;

  bool Attach(std::int32_t type, std::int32_t count, std::int32_t capacity, void* data, bool borrowed) {
    return AttachBuffer(type, count, capacity, data, borrowed);
  }
  std::int32_t GetCapacity() const { return capacity_; }
  void Swap(ToValueBufferCv& other) { BasicValueArray<true>::Swap(other); }
};
