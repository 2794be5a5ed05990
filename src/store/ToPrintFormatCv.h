// Callers' printf-style formats for one value. A format comes from outside (the
// model's options, a converter's format text), so it is checked before it
// reaches the runtime's printf: literal text, "%%", and exactly one conversion
// that fits the value's type.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"

class ToPrintFormatCv {
 public:
  // Each answers 0 with the printed text in `out`, or 20 with `out` unchanged.
  // 32-bit integers: d i o u x X, with no length modifier or h, hh, l, I32.
  static std::int32_t Print(WideString& out, const WideString& format, std::int32_t value);
  // 64-bit integers: d i o u x X with ll or I64.
  static std::int32_t Print(WideString& out, const WideString& format, std::int64_t value);
  // As the signed form; d and i print the unsigned value, so that values of 2^63
  // and above keep it.
  static std::int32_t Print(WideString& out, const WideString& format, std::uint64_t value);
  // 64-bit floats: f F e E g G a A, with no length modifier or l.
  static std::int32_t Print(WideString& out, const WideString& format, double value);

  // Whether the text holds a '%' anywhere, which makes a format text a print format.
  static bool IsPrintFormat(const WideString& format);

 private:
  enum class Argument { kInt32, kInt64, kUInt64, kDouble };
  struct Conversion;
  static bool Parse(const WideString& format, Argument argument, Conversion& out);
  template <typename T>
  static std::int32_t PrintValue(WideString& out, const WideString& format, Argument argument, T value);
};
