// Signed 64.64 fixed-point numbers: a 128-bit two's-complement integer
// counting units of 2^-64. Written in 32-bit words so that the 32-bit module
// and the 64-bit builds compute bit for bit the same.
#pragma once

#include <cstdint>

// Time units for scaling: the second, its decimal fractions (second - k for
// 10^-k s) and the minute, hour and day (second + 2, + 4, + 6).
typedef std::int32_t TimeUnitCode;

namespace time_unit {
constexpr TimeUnitCode kSecond = 0x36CAD7C9;
constexpr TimeUnitCode kAttosecond = kSecond - 18;
constexpr TimeUnitCode kFemtosecond = kSecond - 15;
constexpr TimeUnitCode kPicosecond = kSecond - 12;
constexpr TimeUnitCode kNanosecond = kSecond - 9;
constexpr TimeUnitCode kTick = kSecond - 7;  // 100 ns
constexpr TimeUnitCode kMicrosecond = kSecond - 6;
constexpr TimeUnitCode kMillisecond = kSecond - 3;
constexpr TimeUnitCode kMinute = kSecond + 2;
constexpr TimeUnitCode kHour = kSecond + 4;
constexpr TimeUnitCode kDay = kSecond + 6;
}  // namespace time_unit

// Status words of the scaling and rounding routines; a negative status is
// never overwritten, so the first error stays.
constexpr std::int32_t kFixedStatusBadUnit = -50003;
constexpr std::int32_t kFixedStatusOverflow = -50175;

// Rounding modes of RoundToWhole.
enum FixedRoundingMode : std::int32_t {
  kRoundNearestEven = 1,
  kRoundTowardZero = 2,
  kRoundUp = 3,
  kRoundDown = 4,
};

class Fixed64x64 {
 public:
  Fixed64x64() : w_{0, 0, 0, 0} {}
  explicit Fixed64x64(std::int32_t whole);
  explicit Fixed64x64(std::uint32_t whole) : w_{0, 0, whole, 0} {}
  // A signed 64-bit whole number given as its two halves.
  Fixed64x64(std::int32_t wholeHigh, std::uint32_t wholeLow) : w_{0, 0, wholeLow, std::uint32_t(wholeHigh)} {}
  // The four words, most significant first.
  Fixed64x64(std::uint32_t w3, std::uint32_t w2, std::uint32_t w1, std::uint32_t w0) : w_{w0, w1, w2, w3} {}
  explicit Fixed64x64(double x) { *this = FromDouble(x); }
  Fixed64x64(double a, double b);

  static Fixed64x64 FromWhole(std::int64_t whole);
  static Fixed64x64 FromParts(std::int64_t whole, std::uint64_t fraction);
  static Fixed64x64 Minimum() { return Fixed64x64(0x80000000u, 0, 0, 0); }
  static Fixed64x64 Maximum() { return Fixed64x64(0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu); }
  // The count of a unit as whole part, scaled back to seconds.
  static Fixed64x64 FromUnitCount(std::int64_t count, TimeUnitCode unit, std::int32_t* status);

  // Truncates toward zero at 2^-64. Infinities, NaN and magnitudes at or
  // beyond 2^63 saturate at the minimum (sign set) or the maximum.
  static Fixed64x64 FromDouble(double x);
  double ToDouble() const;
  // The rest above the floor, in [0, 1); a rest within 2^-52 of one is 0.
  double GetFraction() const;

  std::uint32_t Word(int index) const { return w_[index & 3]; }
  std::uint64_t FractionBits() const { return (std::uint64_t(w_[1]) << 32) | w_[0]; }
  std::int64_t WholePart() const { return std::int64_t((std::uint64_t(w_[3]) << 32) | w_[2]); }
  void SetFractionBits(std::uint64_t fraction);
  void SetWholePart(std::int64_t whole);

  void SetZero() { w_[0] = w_[1] = w_[2] = w_[3] = 0; }
  void SetMinimum() { *this = Minimum(); }
  bool IsZero() const { return (w_[0] | w_[1] | w_[2] | w_[3]) == 0; }
  bool IsNegative() const { return (w_[3] & 0x80000000u) != 0; }
  bool LowestWholeBit() const { return (w_[2] & 1u) != 0; }

  // Wrap modulo 2^128 without a report.
  Fixed64x64& Add(const Fixed64x64& other);
  Fixed64x64& Subtract(const Fixed64x64& other);
  Fixed64x64& Negate();  // the minimum stays the minimum
  Fixed64x64& Not();
  Fixed64x64& Increment();
  Fixed64x64& BitAnd(const Fixed64x64& other);

  // n > 0 towards the least significant bit (filling with ones when
  // `arithmetic` and negative), n < 0 towards the most significant bit.
  Fixed64x64& Shift(int n, bool arithmetic);
  Fixed64x64& ShiftRight(int n) { return Shift(n & 127, true); }
  Fixed64x64& ShiftLeft(int n) { return Shift(-n, false); }

  // Bits 64 to 191 of the 256-bit product, halves rounded away from zero;
  // higher bits are lost.
  static Fixed64x64 Multiply(const Fixed64x64& a, const Fixed64x64& b);
  static Fixed64x64 MultiplyUnsigned(const Fixed64x64& a, const Fixed64x64& b);
  // Quotient truncated toward zero at 2^-64; the remainder takes the sign of
  // the dividend. A zero divisor saturates the signed quotient at the
  // dividend's sign (all bits set in the unsigned core).
  static Fixed64x64 Divide(const Fixed64x64& a, const Fixed64x64& b, Fixed64x64* remainder = nullptr);
  static Fixed64x64 DivideUnsigned(const Fixed64x64& a, const Fixed64x64& b, Fixed64x64* remainder = nullptr);

  // Unsigned comparison of the top word, then the rest.
  bool GreaterOrEqualUnsigned(const Fixed64x64& other) const;

  // In place: rounds to a whole number by `mode`, reporting through `status`
  // a result outside [minimum, maximum] or an unknown mode.
  void RoundToWhole(std::int32_t mode, const Fixed64x64& maximum, const Fixed64x64& minimum,
                    std::int32_t* status);
  std::int64_t WholeInUnit(TimeUnitCode unit, std::int32_t mode, std::int32_t* status) const;
  // The part below one whole unit, in seconds.
  Fixed64x64 SplitByUnit(TimeUnitCode unit, std::int32_t* status) const;

  // A negative first status wins; a zero one gives the second; a positive one
  // gives the second only when that is negative.
  static std::int32_t CombineStatus(std::int32_t first, std::int32_t second);

  // Closed ranges [a1, a2] and [b1, b2]; the second form orders each range's ends first.
  static bool RangesOverlap(const Fixed64x64& a1, const Fixed64x64& a2, const Fixed64x64& b1,
                            const Fixed64x64& b2);
  static bool UnorderedRangesOverlap(const Fixed64x64& a1, const Fixed64x64& a2, const Fixed64x64& b1,
                                     const Fixed64x64& b2);

  friend bool operator==(const Fixed64x64& a, const Fixed64x64& b) {
    return a.w_[0] == b.w_[0] && a.w_[1] == b.w_[1] && a.w_[2] == b.w_[2] && a.w_[3] == b.w_[3];
  }
  friend bool operator!=(const Fixed64x64& a, const Fixed64x64& b) { return !(a == b); }
  friend bool operator<(const Fixed64x64& a, const Fixed64x64& b) {
    std::int64_t wa = a.WholePart(), wb = b.WholePart();
    return wa != wb ? wa < wb : a.FractionBits() < b.FractionBits();
  }
  friend bool operator>(const Fixed64x64& a, const Fixed64x64& b) { return b < a; }
  friend bool operator<=(const Fixed64x64& a, const Fixed64x64& b) { return !(b < a); }
  friend bool operator>=(const Fixed64x64& a, const Fixed64x64& b) { return !(a < b); }
  friend Fixed64x64 operator+(Fixed64x64 a, const Fixed64x64& b) { return a.Add(b); }
  friend Fixed64x64 operator-(Fixed64x64 a, const Fixed64x64& b) { return a.Subtract(b); }
  friend Fixed64x64 operator&(Fixed64x64 a, const Fixed64x64& b) { return a.BitAnd(b); }
  Fixed64x64 operator-() const {
    Fixed64x64 r(*this);
    return r.Negate();
  }

 protected:
  std::uint32_t w_[4];  // w_[0] least significant
};

// Scales `value` by a time unit in place: direction 1 unit count to seconds,
// 2 seconds to unit count (any other direction as 1).
void ScaleByTimeUnit(std::int32_t direction, TimeUnitCode unit, Fixed64x64& value, std::int32_t* status);
