// Runtime services for numbers as text: the user's decimal point, floating-point
// classes, decimal digit strings and printf conversions of one value. One
// implementation for both builds, so that both print and classify alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/WinTypes.h"

namespace platform {

// The first character of the user's default decimal-point text: on Linux from
// the locale that the environment names (looked up again whenever that name
// changes), on Windows from the user's regional settings on every call.
WCHAR GetUserDecimalPoint();
// Makes GetUserDecimalPoint answer `point` until it is called with 0 again, so
// that results do not depend on the machine's locale (tests).
void PinUserDecimalPoint(WCHAR point);

// Floating-point classes with the numbers of the Windows runtime's _fpclass.
enum FloatClass : std::int32_t {
  kFloatSignalingNaN = 0x0001,
  kFloatQuietNaN = 0x0002,
  kFloatNegativeInfinity = 0x0004,
  kFloatNegativeNormal = 0x0008,
  kFloatNegativeSubnormal = 0x0010,
  kFloatNegativeZero = 0x0020,
  kFloatPositiveZero = 0x0040,
  kFloatPositiveSubnormal = 0x0080,
  kFloatPositiveNormal = 0x0100,
  kFloatPositiveInfinity = 0x0200,
};

// Read from the bits, so that a signalling NaN is told apart on every build.
// Inline: the converter's marker tests class every element.
inline FloatClass ClassifyDouble(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const std::uint64_t exponent = (bits >> 52) & 0x7FF;
  const std::uint64_t mantissa = bits & 0xFFFFFFFFFFFFFULL;
  if (exponent == 0x7FF) {
    if (mantissa == 0) return negative ? kFloatNegativeInfinity : kFloatPositiveInfinity;
    return (mantissa >> 51) != 0 ? kFloatQuietNaN : kFloatSignalingNaN;
  }
  if (exponent == 0) {
    if (mantissa == 0) return negative ? kFloatNegativeZero : kFloatPositiveZero;
    return negative ? kFloatNegativeSubnormal : kFloatPositiveSubnormal;
  }
  return negative ? kFloatNegativeNormal : kFloatPositiveNormal;
}

// Room that DecimalDigits needs beyond the digits themselves.
constexpr std::size_t kDecimalDigitsSlack = 16;

// Writes the first `count` (at least 1) significant decimal digits of |x|,
// correctly rounded, as a zero-terminated text into `digits`, which must hold
// count + kDecimalDigitsSlack characters; beyond the 17 digits that tell a
// double apart the digits of its exact binary value follow. `point` receives the
// position of the decimal point: |x| = 0.d1d2... * 10^point (0 for zero). False,
// with nothing written, for an infinity or a NaN.
bool DecimalDigits(double x, std::int32_t count, char* digits, std::int32_t* point);

// One printf conversion of one value into `out` (capacity bytes, always
// zero-terminated when capacity > 0). `spec` holds the flags, width and
// precision without '%' (for 32-bit values also an h or hh modifier), and the
// caller has checked it and the conversion letter against the argument's type.
// Answers the length of the whole text, which may exceed the capacity (then the
// text is cut), or -1.
int PrintInt32(char* out, std::size_t capacity, const char* spec, char conversion, std::int32_t value);
// The platform's own 64-bit length modifier is inserted before the conversion.
int PrintInt64(char* out, std::size_t capacity, const char* spec, char conversion, std::int64_t value);
int PrintDouble(char* out, std::size_t capacity, const char* spec, char conversion, double value);

}  // namespace platform
