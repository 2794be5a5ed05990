// A channel of one value, for attributes whose sequence flag is 0. Its
// length is always 1.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "store/ToChaBaseCv.h"

template <typename T>
class ToChaOneCv final : public ToChaAbsCv<T> {
 public:
  // No value: the flag is 0. The element itself is made by the first write,
  // so that a channel of a text costs no buffer until it holds one; until
  // then it reads as a default element (zero, none, empty or unset).
  ToChaOneCv() noexcept : set_(0), made_(false) {}
  // Takes the other's element; the channel holder moves channels made in its
  // own room this way.
  ToChaOneCv(ToChaOneCv&& other) noexcept : set_(other.set_), made_(other.made_) {
    if (made_) new (&value_) T(std::move(other.value_));
  }

  void DeletingDestructor(unsigned int flags) override {
    if (flags & 1u) {
      delete this;
    } else {
      this->~ToChaOneCv();
    }
  }

  std::int32_t CountValid() override { return set_ != 0; }
  std::int32_t GetLength() override { return 1; }

  // Length 0 clears the value; any other length changes nothing.
  std::int32_t SetLength(std::int32_t length, std::int32_t) override {
    if (length == 0) set_ = 0;
    return cErrOk;
  }

  std::int32_t Assign(const T&, std::int32_t) override { return cErrNotSupported; }

  std::int32_t SetValue(std::int32_t position, T value) override {
    if (position != 1) return cErrOutOfRange;
    Keep(std::move(value));
    set_ = 1;
    return cErrOk;
  }

  std::int32_t GetValue(std::int32_t position, T& value) override {
    if (position != 1) return cErrOutOfRange;
    if (set_ == 0) return cErrValueNotSet;
    return ChannelGuarded([&] {
      CopyOut(value);
      return static_cast<std::int32_t>(cErrOk);
    });
  }

  std::int32_t SetValues(std::int32_t start, std::int32_t count, const T* buffer) override {
    if (start != 1 || count != 1) return cErrOutOfRange;
    return ChannelGuarded([&] {
      T copy(buffer[0]);
      Keep(std::move(copy));
      set_ = 1;
      return static_cast<std::int32_t>(cErrOk);
    });
  }

  std::int32_t GetValues(std::int32_t start, std::int32_t count, T* buffer) override {
    if (start != 1 || count != 1) return cErrOutOfRange;
    return ChannelGuarded([&] {
      if (set_ != 0) {
        CopyOut(buffer[0]);
      } else if (this->IsReference()) {
        buffer[0] = T();
      }
      return static_cast<std::int32_t>(cErrOk);
    });
  }

  std::int32_t IsValid(std::int32_t position) override { return position == 1 && set_ != 0; }
  // Whatever the position: the channel has only the one value.
  void SetInvalid(std::int32_t) override { set_ = 0; }
  void SetValid(std::int32_t) override { set_ = 1; }

 private:
  ~ToChaOneCv() {
    if (made_) value_.~T();
  }

  void Keep(T&& value) noexcept {
    static_assert(std::is_nothrow_move_constructible<T>::value && std::is_nothrow_move_assignable<T>::value,
                  "elements move without failing");
    if (made_) {
      value_ = std::move(value);
    } else {
      new (&value_) T(std::move(value));
      made_ = true;
    }
  }

  // May throw std::bad_alloc for a text.
  void CopyOut(T& out) const {
    if (made_) {
      out = value_;
    } else {
      out = T();
    }
  }

  union {
    T value_;
  };
  std::int16_t set_;
  // Whether value_ holds an element.
  bool made_;
};

#define OSTREVO_CHANNEL_EXTERN_ONE(c) extern template class ToChaOneCv<ChannelElement<c>::Type>;
OSTREVO_CHANNEL_CODES(OSTREVO_CHANNEL_EXTERN_ONE)
#undef OSTREVO_CHANNEL_EXTERN_ONE
