// Guarded unsigned 32-bit size arithmetic: an overflow is reported, never wrapped.
#pragma once

#include <cstdint>

namespace kx {
namespace pvl {

namespace detail {
[[noreturn]] void ThrowSizeOverflow(const char* file, int line);
}  // namespace detail

class SafeInteger {
 public:
  explicit SafeInteger(std::uint32_t value = 0) noexcept : value_(value) {}

  std::uint32_t Value() const noexcept { return value_; }

  // The throwing forms leave the value unchanged when they throw OutOfRange.
  SafeInteger& Add(std::uint32_t b) {
    bool overflow;
    AddFlagged(b, overflow);
    if (overflow) detail::ThrowSizeOverflow(__FILE__, __LINE__);
    return *this;
  }
  SafeInteger& Mul(std::uint32_t b) {
    bool overflow;
    MulFlagged(b, overflow);
    if (overflow) detail::ThrowSizeOverflow(__FILE__, __LINE__);
    return *this;
  }
  SafeInteger& TimesTwo() {
    bool overflow;
    TimesTwoFlagged(overflow);
    if (overflow) detail::ThrowSizeOverflow(__FILE__, __LINE__);
    return *this;
  }

  SafeInteger& AddFlagged(std::uint32_t b, bool& overflow) noexcept {
    std::uint32_t sum = value_ + b;
    overflow = sum < value_;
    if (!overflow) value_ = sum;
    return *this;
  }
  SafeInteger& MulFlagged(std::uint32_t b, bool& overflow) noexcept {
    std::uint64_t product = static_cast<std::uint64_t>(value_) * b;
    overflow = (product >> 32) != 0;
    if (!overflow) value_ = static_cast<std::uint32_t>(product);
    return *this;
  }
  SafeInteger& TimesTwoFlagged(bool& overflow) noexcept {
    overflow = (value_ & 0x80000000u) != 0;
    if (!overflow) value_ <<= 1;
    return *this;
  }

 private:
  std::uint32_t value_;
};

// Low 32 bits of a × b; `overflow` tells whether the product needed more.
inline std::uint32_t MulFlagged(std::uint32_t a, std::uint32_t b, bool& overflow) noexcept {
  std::uint64_t product = static_cast<std::uint64_t>(a) * b;
  overflow = (product >> 32) != 0;
  return static_cast<std::uint32_t>(product);
}

}  // namespace pvl
}  // namespace kx
