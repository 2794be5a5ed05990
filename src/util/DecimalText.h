// Decimal text to 64-bit floats without the runtime's locale. The exponent
// may be written with e, E, d or D; at most 17 significant digits are kept
// and scaled through a table of 64-bit powers of ten. Nothing is reported:
// text without a number gives 0.0.
#pragma once

#include <cstdint>

// Zero-terminated wide text; a null text gives 0.0.
double ParseDouble(const unsigned short* text);
// The same on narrow text.
double ParseDoubleNarrow(const char* text);
// As ParseDouble; sets *end (when end is not null) to the first unit after
// the number, or to the start of the text when there is no number, or to
// null for a null text.
double ParseDoubleWithEnd(const unsigned short* text, const unsigned short** end);
// digits (values 0 to 9, most significant first) x 10^exponent, non-negative.
// Digits beyond the 17th count only as a power of ten.
double ParseDecimalCore(const unsigned char* digits, int count, int exponent);

namespace decimal_detail {

// A power of ten as mantissa x 2^(exponent - 64), the mantissa's top bit set
// and rounded to nearest.
struct PowerOfTen {
  std::uint64_t mantissa;
  std::int16_t exponent;
};

// 10^1 to 10^27.
extern const PowerOfTen kSmallPowers[27];
// 10^(28k - 1) for k = 1 to 11.
extern const PowerOfTen kLargePowers[11];
// 10^(-28k) for k = 1 to 13.
extern const PowerOfTen kNegativePowers[13];

}  // namespace decimal_detail
