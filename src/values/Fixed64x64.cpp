/*
 * Arithmetic, conversion, rounding and unit scaling for 64.64 fixed-point numbers held in four
 * 32-bit words. Signed multiplication and division take magnitudes, run an unsigned core and
 * negate the result when the signs differ. ScaleByTimeUnit looks a factor up in kUnits and
 * multiplies or divides by it; FromUnitCount, WholeInUnit and SplitByUnit build on it. Scaling and
 * rounding report through an optional status word, which can be passed along a chain of calls and
 * still show the first error.
 */
#include "values/Fixed64x64.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

// Weights of the four words in seconds: 2^-64, 2^-32, 1, 2^32.
constexpr double kWordWeights[4] = {1.0 / 18446744073709551616.0, 1.0 / 4294967296.0, 1.0, 4294967296.0};

void SetStatus(std::int32_t* status, std::int32_t code) {
  if (status != nullptr && *status >= 0) *status = code;
}

struct UnitRow {
  TimeUnitCode code;
  std::int64_t factor;
  bool multiplyToSeconds;  // direction 1 multiplies (else divides)
};

// A factor is units per second below the second and seconds per unit above it, so each stays a
// whole number: 1500 ms / 1000 = 1.5 s, 90 min * 60 = 5400 s.
constexpr UnitRow kUnits[] = {
    {time_unit::kAttosecond, 1000000000000000000LL, false},
    {time_unit::kFemtosecond, 1000000000000000LL, false},
    {time_unit::kPicosecond, 1000000000000LL, false},
    {time_unit::kNanosecond, 1000000000LL, false},
    {time_unit::kTick, 10000000LL, false},
    {time_unit::kMicrosecond, 1000000LL, false},
    {time_unit::kMillisecond, 1000LL, false},
    {time_unit::kSecond, 1, true},
    {time_unit::kMinute, 60, true},
    {time_unit::kHour, 3600, true},
    {time_unit::kDay, 86400, true},
};

// The words of `v` as a magnitude together with its sign.
bool Magnitude(const Fixed64x64& v, Fixed64x64& magnitude) {
  magnitude = v;
  if (!v.IsNegative()) return false;
  // The minimum negates to itself, but its words read as unsigned are 2^63, which is the right
  // magnitude for the unsigned cores.
  magnitude.Negate();
  return true;
}

}  // namespace

// The top word repeats the sign, so -1 fills both whole words with ones and leaves the fraction
// zero.
Fixed64x64::Fixed64x64(std::int32_t whole) : w_{0, 0, std::uint32_t(whole), whole < 0 ? 0xFFFFFFFFu : 0u} {}

Fixed64x64::Fixed64x64(double a, double b) {
  *this = FromDouble(a);
  // Each addend is converted on its own, so bits survive that a sum in double would round off:
  // 2^40 and 2^-40 are both kept.
  Add(FromDouble(b));
}

Fixed64x64 Fixed64x64::FromWhole(std::int64_t whole) {
  Fixed64x64 r;
  r.SetWholePart(whole);
  return r;
}

// The fraction counts upward from `whole` even below zero: whole -2 with fraction 2^63 is -1.5.
Fixed64x64 Fixed64x64::FromParts(std::int64_t whole, std::uint64_t fraction) {
  Fixed64x64 r;
  r.SetWholePart(whole);
  r.SetFractionBits(fraction);
  return r;
}

void Fixed64x64::SetFractionBits(std::uint64_t fraction) {
  w_[0] = std::uint32_t(fraction);
  w_[1] = std::uint32_t(fraction >> 32);
}

void Fixed64x64::SetWholePart(std::int64_t whole) {
  std::uint64_t u = std::uint64_t(whole);
  w_[2] = std::uint32_t(u);
  w_[3] = std::uint32_t(u >> 32);
}

Fixed64x64& Fixed64x64::Add(const Fixed64x64& other) {
  std::uint64_t carry = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint64_t s = std::uint64_t(w_[i]) + other.w_[i] + carry;
    w_[i] = std::uint32_t(s);
    carry = s >> 32;
  }
  return *this;
}

Fixed64x64& Fixed64x64::Subtract(const Fixed64x64& other) {
  std::uint64_t borrow = 0;
  for (int i = 0; i < 4; ++i) {
    std::uint64_t d = std::uint64_t(w_[i]) - other.w_[i] - borrow;
    w_[i] = std::uint32_t(d);
    // A word that drops below zero wraps the 64-bit difference and sets its upper half to ones, so
    // bit 32 is the borrow: 0 - 1 leaves 0xFFFFFFFF and borrows 1.
    borrow = (d >> 32) & 1;
  }
  return *this;
}

Fixed64x64& Fixed64x64::Not() {
  for (auto& w : w_) w = ~w;
  return *this;
}

Fixed64x64& Fixed64x64::Increment() {
  for (auto& w : w_) {
    // Only a word that wrapped to zero passes the carry on.
    if (++w != 0) break;
  }
  return *this;
}

Fixed64x64& Fixed64x64::Negate() { return Not().Increment(); }

Fixed64x64& Fixed64x64::BitAnd(const Fixed64x64& other) {
  for (int i = 0; i < 4; ++i) w_[i] &= other.w_[i];
  return *this;
}

Fixed64x64& Fixed64x64::Shift(int n, bool arithmetic) {
  const std::uint32_t fill = (arithmetic && IsNegative()) ? 0xFFFFFFFFu : 0u;
  if (n == 0) return *this;
  if (n >= 128) {
    w_[0] = w_[1] = w_[2] = w_[3] = fill;
    return *this;
  }
  if (n <= -128) {
    SetZero();
    return *this;
  }
  std::uint32_t out[4];
  if (n > 0) {
    int words = n / 32, bits = n % 32;
    for (int i = 0; i < 4; ++i) {
      int j = i + words;
      std::uint32_t lo = j < 4 ? w_[j] : fill;
      std::uint32_t hi = j + 1 < 4 ? w_[j + 1] : fill;
      // Shifting a 32-bit word by 32 is undefined, so whole-word moves copy the word. For n = 40,
      // words is 1 and bits is 8: out[0] joins w_[1] >> 8 with the low 8 bits of w_[2] on top.
      out[i] = bits == 0 ? lo : (lo >> bits) | (hi << (32 - bits));
    }
  } else {
    int m = -n;
    int words = m / 32, bits = m % 32;
    for (int i = 3; i >= 0; --i) {
      int j = i - words;
      std::uint32_t hi = j >= 0 ? w_[j] : 0u;
      std::uint32_t lo = j - 1 >= 0 ? w_[j - 1] : 0u;
      out[i] = bits == 0 ? hi : (hi << bits) | (lo >> (32 - bits));
    }
  }
  std::memcpy(w_, out, sizeof w_);
  return *this;
}

Fixed64x64 Fixed64x64::MultiplyUnsigned(const Fixed64x64& a, const Fixed64x64& b) {
  std::uint32_t p[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 4; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < 4; ++j) {
      // This cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
      std::uint64_t t = std::uint64_t(a.w_[i]) * b.w_[j] + p[i + j] + carry;
      p[i + j] = std::uint32_t(t);
      carry = t >> 32;
    }
    p[i + 4] = std::uint32_t(carry);
  }
  // Both factors carry a scale of 2^64, so the product carries 2^128; dropping p[0] and p[1]
  // restores the format. The top bit of p[1] is half a unit of the result and decides the
  // rounding.
  Fixed64x64 r(p[5], p[4], p[3], p[2]);
  if ((p[1] & 0x80000000u) != 0) r.Increment();
  return r;
}

Fixed64x64 Fixed64x64::Multiply(const Fixed64x64& a, const Fixed64x64& b) {
  Fixed64x64 ma, mb;
  // The comparison does not short-circuit, so both magnitudes are filled in whatever the signs
  // are.
  bool negative = Magnitude(a, ma) != Magnitude(b, mb);
  Fixed64x64 r = MultiplyUnsigned(ma, mb);
  if (negative) r.Negate();
  return r;
}

Fixed64x64 Fixed64x64::DivideUnsigned(const Fixed64x64& a, const Fixed64x64& b, Fixed64x64* remainder) {
  // Restoring division of a * 2^64 by b: the dividend's bits are fed into a
  // running remainder one at a time, from its highest set bit down. The
  // running remainder stays below 2b, so one carried top bit suffices.
  const std::uint64_t aHigh = (std::uint64_t(a.w_[3]) << 32) | a.w_[2];
  const std::uint64_t aLow = (std::uint64_t(a.w_[1]) << 32) | a.w_[0];
  const std::uint64_t bHigh = (std::uint64_t(b.w_[3]) << 32) | b.w_[2];
  const std::uint64_t bLow = (std::uint64_t(b.w_[1]) << 32) | b.w_[0];
  if (bHigh == 0 && bLow == 0) {
    if (remainder != nullptr) remainder->SetZero();
    return Fixed64x64(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu);
  }
  std::uint64_t remHigh = 0, remLow = 0, qHigh = 0, qLow = 0;
  int top = 127;
  while (top >= 0 && ((top >= 64 ? aHigh >> (top - 64) : aLow >> top) & 1u) == 0) --top;
  // Bits 64 and up are those of a, the lower 64 are the zeros appended by the scaling. For a = 1.0
  // top is 64 and the loop runs from 128 down; for a = 0 top ends at -1 and only appended zeros
  // are fed in.
  for (int bit = top + 64; bit >= 0; --bit) {
    const bool carryOut = (remHigh >> 63) != 0;
    remHigh = (remHigh << 1) | (remLow >> 63);
    remLow <<= 1;
    const int source = bit - 64;
    if (source >= 0) remLow |= (source >= 64 ? aHigh >> (source - 64) : aLow >> source) & 1u;
    qHigh = (qHigh << 1) | (qLow >> 63);
    qLow <<= 1;
    // A carried-out bit means the remainder exceeds any 128-bit divisor; the subtraction then
    // wraps to the correct value modulo 2^128.
    if (carryOut || remHigh > bHigh || (remHigh == bHigh && remLow >= bLow)) {
      const std::uint64_t borrow = remLow < bLow ? 1 : 0;
      remLow -= bLow;
      remHigh = remHigh - bHigh - borrow;
      qLow |= 1u;
    }
  }
  Fixed64x64 q = FromParts(std::int64_t(qHigh), qLow);
  if (remainder != nullptr) {
    // The running remainder is scaled by a further 2^64, so the reported one is recomputed as a -
    // q * b: 1 / 3 leaves one unit of 2^-64.
    Fixed64x64 r(a);
    r.Subtract(MultiplyUnsigned(q, b));
    *remainder = r;
  }
  return q;
}

Fixed64x64 Fixed64x64::Divide(const Fixed64x64& a, const Fixed64x64& b, Fixed64x64* remainder) {
  // The dividend is tested first below, so 0 / 0 gives 0 and not a saturated value.
  if (a.IsZero() || b.IsZero()) {
    if (remainder != nullptr) remainder->SetZero();
    // No caller divides by zero; the quotient saturates instead of faulting.
    if (a.IsZero()) return Fixed64x64();
    return a.IsNegative() ? Minimum() : Maximum();
  }
  Fixed64x64 ma, mb;
  bool negativeA = Magnitude(a, ma);
  bool negativeB = Magnitude(b, mb);
  Fixed64x64 q = DivideUnsigned(ma, mb, remainder);
  if (negativeA != negativeB) q.Negate();
  if (remainder != nullptr && negativeA) remainder->Negate();
  return q;
}

// The highest differing word decides and equal numbers answer true. Negative values rank above
// positive ones here, as their top bit is set.
bool Fixed64x64::GreaterOrEqualUnsigned(const Fixed64x64& other) const {
  for (int i = 3; i >= 0; --i) {
    if (w_[i] != other.w_[i]) return w_[i] > other.w_[i];
  }
  return true;
}

Fixed64x64 Fixed64x64::FromDouble(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = (bits >> 63) != 0;
  const int e = int((bits >> 52) & 0x7FF);
  // At or beyond 2^63 s the shifted significand no longer fits: saturate
  // like an infinity instead of wrapping to an unrelated value.
  if (e == 2047 || e >= 1023 + 63) return negative ? Minimum() : Maximum();
  // The implicit leading one is added even for zero and subnormals; their exponent field of 0
  // makes the shift below 1011, which clears every bit.
  const std::uint64_t m = (bits & 0x000FFFFFFFFFFFFFull) | (1ull << 52);
  Fixed64x64 r(0u, 0u, std::uint32_t(m >> 32), std::uint32_t(m));
  // The value is m * 2^(e - 1075), or m * 2^(e - 1011) in units of 2^-64. For 1.0, e is 1023 and
  // 2^52 moves left by 12 to 2^64. Negating only afterwards makes the cut go toward zero.
  r.Shift(1011 - e, false);
  if (negative) r.Negate();
  return r;
}

double Fixed64x64::ToDouble() const {
  Fixed64x64 m;
  bool negative = Magnitude(*this, m);
  // Adding from the smallest word up lets the low bits combine before they meet the large ones.
  double sum = ((m.w_[0] * kWordWeights[0] + m.w_[1] * kWordWeights[1]) + m.w_[2] * kWordWeights[2]) +
               m.w_[3] * kWordWeights[3];
  return negative ? -sum : sum;
}

double Fixed64x64::GetFraction() const {
  // For the second this is the distance above the floor, so -1.25 gives 0.75. Conversion to double
  // can round a fraction just under one up to 1.0, hence the tests that follow.
  double f = SplitByUnit(time_unit::kSecond, nullptr).ToDouble();
  if (f >= 1.0) return 0.0;
  if (std::fabs(f - 1.0) <= std::fmax(1.0, std::fabs(f)) * DBL_EPSILON) return 0.0;
  return f;
}

void ScaleByTimeUnit(std::int32_t direction, TimeUnitCode unit, Fixed64x64& value, std::int32_t* status) {
  if (unit == time_unit::kSecond) return;
  std::int64_t factor = 1;
  bool multiply = false;
  bool found = false;
  for (const UnitRow& row : kUnits) {
    if (row.code == unit) {
      factor = row.factor;
      multiply = row.multiplyToSeconds;
      found = true;
      break;
    }
  }
  // An unknown unit goes on with factor 1, which leaves the value unchanged.
  if (!found) SetStatus(status, kFixedStatusBadUnit);
  // Seconds to units is the inverse operation: 1.5 s in milliseconds is 1.5 * 1000 = 1500.
  if (direction == 2) multiply = !multiply;
  const Fixed64x64 f = Fixed64x64::FromWhole(factor);
  if (multiply) {
    bool wasNegative = value.IsNegative();
    value = Fixed64x64::Multiply(value, f);
    if (value.IsNegative() != wasNegative) SetStatus(status, kFixedStatusOverflow);
  } else {
    value = Fixed64x64::Divide(value, f);
  }
}

Fixed64x64 Fixed64x64::FromUnitCount(std::int64_t count, TimeUnitCode unit, std::int32_t* status) {
  Fixed64x64 r = FromWhole(count);
  ScaleByTimeUnit(1, unit, r, status);
  return r;
}

void Fixed64x64::RoundToWhole(std::int32_t mode, const Fixed64x64& maximum, const Fixed64x64& minimum,
                              std::int32_t* status) {
  const bool negative = IsNegative();
  const std::uint64_t fraction = FractionBits();
  // Truncation toward zero and the distance to it, in units of 2^-64.
  Fixed64x64 t = FromWhole(WholePart());
  std::uint64_t d = fraction;
  // The whole part is the floor, so a negative value with a fraction moves up by one: -1.25 is
  // stored as -2 and 0.75, giving t = -1 and d = 0.25.
  if (negative && fraction != 0) {
    t.Add(Fixed64x64(1));
    d = 0 - fraction;
  }
  const std::uint64_t half = 1ull << 63;
  bool away = false;
  switch (mode) {
    case kRoundNearestEven:
      // An exact half goes to the even neighbour: 2.5 becomes 2, 3.5 becomes 4.
      away = d > half || (d == half && t.LowestWholeBit());
      break;
    case kRoundTowardZero:
      *this = t;
      // Truncation never moves away from zero, so it needs no test for wrapping.
      if (*this > maximum || *this < minimum) SetStatus(status, kFixedStatusOverflow);
      return;
    case kRoundUp:
      // Up means toward plus infinity: 1.25 becomes 2 but -1.25 becomes -1. kRoundDown mirrors
      // this.
      away = !negative && d != 0;
      break;
    case kRoundDown:
      away = negative && d != 0;
      break;
    default:
      // An unknown mode still truncates, because `away` stays false.
      SetStatus(status, kFixedStatusBadUnit);
      break;
  }
  if (away) {
    if (negative) {
      t.Subtract(Fixed64x64(1));
    } else {
      t.Add(Fixed64x64(1));
    }
  }
  // A sign unlike the value's own means the step away from zero wrapped; a
  // negative value whose rounding reaches zero has not overflowed.
  if (!t.IsZero() && t.IsNegative() != negative) SetStatus(status, kFixedStatusOverflow);
  *this = t;
  // A result out of range is stored as it is, not clamped; only the status tells.
  if (*this > maximum || *this < minimum) SetStatus(status, kFixedStatusOverflow);
}

std::int64_t Fixed64x64::WholeInUnit(TimeUnitCode unit, std::int32_t mode, std::int32_t* status) const {
  std::int32_t local = 0;
  if (status == nullptr) status = &local;
  Fixed64x64 v(*this);
  ScaleByTimeUnit(2, unit, v, status);
  // The limits are 2^63 - 1 and -2^63, the full range of the returned integer.
  v.RoundToWhole(mode, Fixed64x64(0x7FFFFFFFu, 0xFFFFFFFFu, 0u, 0u), Fixed64x64(0x80000000u, 0u, 0u, 0u),
                 status);
  return v.WholePart();
}

Fixed64x64 Fixed64x64::SplitByUnit(TimeUnitCode unit, std::int32_t* status) const {
  // The mask leaves the rest above the floor, while the other units truncate toward zero and keep
  // the value's sign: -61 s split by the minute gives -1, but -1.25 s split by the second gives
  // 0.75.
  if (unit == time_unit::kSecond) {
    Fixed64x64 r(*this);
    return r.BitAnd(Fixed64x64(0u, 0u, 0xFFFFFFFFu, 0xFFFFFFFFu));
  }
  std::int64_t count = WholeInUnit(unit, kRoundTowardZero, status);
  Fixed64x64 whole = FromWhole(count);
  ScaleByTimeUnit(1, unit, whole, status);
  Fixed64x64 r(*this);
  return r.Subtract(whole);
}

std::int32_t Fixed64x64::CombineStatus(std::int32_t first, std::int32_t second) {
  if (first < 0) return first;
  if (first == 0) return second;
  return second < 0 ? second : first;
}

// Ranges that merely touch, such as [1, 2] and [2, 3], overlap.
bool Fixed64x64::RangesOverlap(const Fixed64x64& a1, const Fixed64x64& a2, const Fixed64x64& b1,
                               const Fixed64x64& b2) {
  return a1 <= b2 && b1 <= a2;
}

bool Fixed64x64::UnorderedRangesOverlap(const Fixed64x64& a1, const Fixed64x64& a2, const Fixed64x64& b1,
                                        const Fixed64x64& b2) {
  const Fixed64x64& aLow = a1 < a2 ? a1 : a2;
  const Fixed64x64& aHigh = a1 < a2 ? a2 : a1;
  const Fixed64x64& bLow = b1 < b2 ? b1 : b2;
  const Fixed64x64& bHigh = b1 < b2 ? b2 : b1;
  return RangesOverlap(aLow, aHigh, bLow, bHigh);
}
