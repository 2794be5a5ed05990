// A channel of contiguous values, for sequence attributes with an upper bound.
#pragma once

#include <cstdint>
#include <vector>

#include "store/ToChaSequenceCv.h"

template <typename T>
class ToChaVecCv final : public ToChaSequenceCv<T, std::vector<T>> {
  typedef ToChaSequenceCv<T, std::vector<T>> Base;

 public:
  // `length` default positions, none set; status 81 when they cannot be had.
  ToChaVecCv(std::int32_t length, std::int32_t& status) : Base(length, status) {}

  void DeletingDestructor(unsigned int flags) override {
    if (flags & 1u) {
      delete this;
    } else {
      this->~ToChaVecCv();
    }
  }

  // A negative length answers 14; 0 empties the channel.
  std::int32_t SetLength(std::int32_t length, std::int32_t) override {
    if (length < 0) return cErrOutOfRange;
    if (length == this->GetLength()) return cErrOk;
    return this->Resize(length);
  }

  // Count copies of value, all set.
  std::int32_t Assign(const T& value, std::int32_t count) override {
    if (count < 0) return cErrOutOfRange;
    if (count > MaxChannelLength<T>()) return cErrOutOfMemory;
    if (count == this->GetLength() && std::is_nothrow_copy_assignable<T>::value) {
      std::fill(this->values_.begin(), this->values_.end(), value);
      std::fill(this->flags_.begin(), this->flags_.end(), true);
      return cErrOk;
    }
    return ChannelGuarded([&] {
      std::vector<T> values(static_cast<std::size_t>(count), value);
      std::vector<bool> flags(static_cast<std::size_t>(count), true);
      this->values_.swap(values);
      this->flags_.swap(flags);
      return static_cast<std::int32_t>(cErrOk);
    });
  }

  T* GetData(std::int32_t& status) override {
    status = cErrOk;
    return this->values_.empty() ? nullptr : this->values_.data();
  }

 private:
  ~ToChaVecCv() = default;
};

#define OSTREVO_CHANNEL_EXTERN_VEC(c) extern template class ToChaVecCv<ChannelElement<c>::Type>;
OSTREVO_CHANNEL_CODES(OSTREVO_CHANNEL_EXTERN_VEC)
#undef OSTREVO_CHANNEL_EXTERN_VEC
