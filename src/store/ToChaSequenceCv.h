// What the vector and block channels share: values in a container with
// constant-time positions, and a flag array of the same length.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "store/ToChaBaseCv.h"
#include "values/StatusCodes.h"

template <typename T, typename Values>
class ToChaSequenceCv : public ToChaAbsCv<T> {
 public:
  std::int32_t CountValid() override {
    return static_cast<std::int32_t>(std::count(flags_.begin(), flags_.end(), true));
  }

  std::int32_t GetLength() override { return static_cast<std::int32_t>(values_.size()); }

  std::int32_t SetValue(std::int32_t position, T value) override {
    if (position < 1) return cErrOutOfRange;
    if (position > GetLength()) {
      std::int32_t code = Resize(position);
      if (code != cErrOk) return code;
    }
    values_[position - 1] = std::move(value);
    flags_[position - 1] = true;
    return cErrOk;
  }

  std::int32_t GetValue(std::int32_t position, T& value) override {
    if (!InRange(position)) return cErrOutOfRange;
    if (!flags_[position - 1]) return cErrValueNotSet;
    return ChannelGuarded([&] {
      value = values_[position - 1];
      return cErrOk;
    });
  }

  std::int32_t SetValues(std::int32_t start, std::int32_t count, const T* buffer) override {
    if (start < 1) return cErrOutOfRange;
    const std::int64_t last = static_cast<std::int64_t>(start) + count - 1;
    if (last > 0x7FFFFFFF) return cErrOutOfRange;
    if (count < 1) return cErrOk;
    return ChannelGuarded([&] {
      // Elements whose copy can fail are copied first, so that a failure
      // leaves the channel as it was.
      std::vector<T> copies;
      if constexpr (!std::is_nothrow_copy_assignable<T>::value) copies.assign(buffer, buffer + count);
      if (last > GetLength()) {
        std::int32_t code = Resize(last);
        if (code != cErrOk) return code;
      }
      const std::size_t first = static_cast<std::size_t>(start - 1);
      for (std::int32_t i = 0; i < count; ++i) {
        if constexpr (std::is_nothrow_copy_assignable<T>::value) {
          values_[first + i] = buffer[i];
        } else {
          values_[first + i] = std::move(copies[i]);
        }
        flags_[first + i] = true;
      }
      return static_cast<std::int32_t>(cErrOk);
    });
  }

  std::int32_t GetValues(std::int32_t start, std::int32_t count, T* buffer) override {
    if (start < 1 || static_cast<std::int64_t>(start) + count - 1 > GetLength()) return cErrOutOfRange;
    if (count < 1) return cErrOk;
    return ChannelGuarded([&] {
      const std::size_t first = static_cast<std::size_t>(start - 1);
      for (std::int32_t i = 0; i < count; ++i) {
        if (this->IsReference() && !flags_[first + i]) {
          buffer[i] = T();
        } else {
          buffer[i] = values_[first + i];
        }
      }
      return static_cast<std::int32_t>(cErrOk);
    });
  }

  std::int32_t IsValid(std::int32_t position) override { return InRange(position) && flags_[position - 1]; }

  void SetInvalid(std::int32_t position) override {
    if (InRange(position)) flags_[position - 1] = false;
  }

  void SetValid(std::int32_t position) override {
    if (InRange(position)) flags_[position - 1] = true;
  }

 protected:
  // Reports 81 through status when the arrays cannot be made that long.
  ToChaSequenceCv(std::int32_t length, std::int32_t& status) {
    status = length > 0 ? Resize(length) : cErrOk;
  }
  ~ToChaSequenceCv() = default;

  bool InRange(std::int32_t position) const {
    return position >= 1 && static_cast<std::size_t>(position) <= values_.size();
  }

  // Both arrays exactly `length` long, new positions default and not set;
  // 81, with nothing changed, when they cannot be made that long.
  std::int32_t Resize(std::int64_t length) {
    if (length > MaxChannelLength<T>()) return cErrOutOfMemory;
    const std::size_t n = static_cast<std::size_t>(length);
    const std::size_t old = values_.size();
    if (n <= old) {
      values_.resize(n);
      flags_.resize(n);
      return cErrOk;
    }
    return ChannelGuarded([&] {
      if (n == old + 1) {
        // Writing one past the end, the common way to fill a channel.
        values_.emplace_back();
        try {
          flags_.push_back(false);
        } catch (...) {
          values_.pop_back();
          throw;
        }
        return static_cast<std::int32_t>(cErrOk);
      }
      values_.resize(n);
      try {
        flags_.resize(n, false);
      } catch (...) {
        values_.resize(old);
        throw;
      }
      return static_cast<std::int32_t>(cErrOk);
    });
  }

  Values values_;
  std::vector<bool> flags_;
};
