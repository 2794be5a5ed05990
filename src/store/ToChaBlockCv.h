// A segmented channel, for unbounded sequence attributes: growing never
// moves stored values, and positions are reached in constant time.
#pragma once

#include <cstdint>
#include <deque>

#include "store/ToChaSequenceCv.h"

template <typename T>
class ToChaBlockCv final : public ToChaSequenceCv<T, std::deque<T>> {
  typedef ToChaSequenceCv<T, std::deque<T>> Base;

 public:
  // `length` default positions, none set; status 81 when they cannot be had.
  ToChaBlockCv(std::int32_t length, std::int32_t& status) : Base(length, status) {}

  void DeletingDestructor(unsigned int flags) override {
    if (flags & 1u) {
      delete this;
    } else {
      this->~ToChaBlockCv();
    }
  }

  // A length below 1 answers 14: a block channel is never emptied this way,
  // which the value store relies on.
  std::int32_t SetLength(std::int32_t length, std::int32_t) override {
    if (length < 1) return cErrOutOfRange;
    if (length == this->GetLength()) return cErrOk;
    return this->Resize(length);
  }

  // Block channels cannot be filled.
  std::int32_t Assign(const T&, std::int32_t) override { return cErrNotSupported; }

  // The first element only: the segments are not contiguous.
  T* GetData(std::int32_t& status) override {
    status = cErrOk;
    return this->values_.empty() ? nullptr : &this->values_.front();
  }

 private:
  ~ToChaBlockCv() = default;
};

#define OSTREVO_CHANNEL_EXTERN_BLOCK(c) extern template class ToChaBlockCv<ChannelElement<c>::Type>;
OSTREVO_CHANNEL_CODES(OSTREVO_CHANNEL_EXTERN_BLOCK)
#undef OSTREVO_CHANNEL_EXTERN_BLOCK
