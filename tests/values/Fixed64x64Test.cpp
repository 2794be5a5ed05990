/*
 * Checks a signed 128-bit fixed-point number that holds a whole part and 64 fraction bits added to
 * it, so -1.5 is stored as -2 and one half. Hand-picked cases fix how conversion, shifting,
 * rounding, scaling and error statuses behave at their limits. Where the compiler has a native
 * 128-bit integer, raw words are carried into it and the same operations are repeated there, which
 * gives an expected value that does not rest on the class itself. Other compilers run a short list
 * of fixed results instead.
 */
#include "values/Fixed64x64.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

Fixed64x64 Make(std::int64_t whole, std::uint64_t fraction) { return Fixed64x64::FromParts(whole, fraction); }

// Bits below 2^-64 are cut from the magnitude, which is why -2^-65 becomes zero and not -1 with a
// fraction full of ones. Out-of-range input goes to the limit on its own side, and a NaN follows
// its sign bit.
TEST(Fixed64x64, FromDoubleTruncatesTowardZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double x;
    Fixed64x64 expected;
  } cases[] = {
      {"1.5", 1.5, Make(1, 0x8000000000000000ull)},
      {"-1.5", -1.5, Make(-2, 0x8000000000000000ull)},
      {"-0.25 is floor -1 and rest 0.75", -0.25, Make(-1, 0xC000000000000000ull)},
      {"2^-64", std::ldexp(1.0, -64), Make(0, 1)},
      {"2^-65 drops", std::ldexp(1.0, -65), Fixed64x64()},
      {"-2^-65 drops", -std::ldexp(1.0, -65), Fixed64x64()},
      {"zero", 0.0, Fixed64x64()},
      {"negative zero", -0.0, Fixed64x64()},
      {"subnormal", 4.9e-324, Fixed64x64()},
      {"largest below 2^63", std::ldexp(1.0, 63) - 1024.0, Make(0x7FFFFFFFFFFFFC00LL, 0)},
      {"-2^63 is the minimum", -std::ldexp(1.0, 63), Fixed64x64::Minimum()},
      {"+inf", inf, Fixed64x64::Maximum()},
      {"-inf", -inf, Fixed64x64::Minimum()},
      {"NaN", nan, Fixed64x64::Maximum()},
      {"-NaN", -nan, Fixed64x64::Minimum()},
      {"2^63 saturates", std::ldexp(1.0, 63), Fixed64x64::Maximum()},
      {"2^100 saturates", std::ldexp(1.0, 100), Fixed64x64::Maximum()},
      {"2^116 saturates", std::ldexp(1.0, 116), Fixed64x64::Maximum()},
      {"-2^70 saturates", -std::ldexp(1.0, 70), Fixed64x64::Minimum()},
      {"-1e300 saturates", -1e300, Fixed64x64::Minimum()},
  };
  for (const Case& c : cases) {
    Fixed64x64 v = Fixed64x64::FromDouble(c.x);
    EXPECT_EQ(v.WholePart(), c.expected.WholePart()) << c.what;
    EXPECT_EQ(v.FractionBits(), c.expected.FractionBits()) << c.what;
  }
  // The two doubles are added: 0.25 + 1.5 = 1.75, stored as 1 and 0xC000000000000000.
  EXPECT_EQ(Fixed64x64(0.25, 1.5), Make(1, 0xC000000000000000ull));
}

TEST(Fixed64x64, ToDoubleAndFraction) {
  EXPECT_EQ(Fixed64x64::Minimum().ToDouble(), -std::ldexp(1.0, 63));
  EXPECT_EQ(Make(0, 1).ToDouble(), std::ldexp(1.0, -64));
  EXPECT_EQ(Make(-2, 0x8000000000000000ull).ToDouble(), -1.5);
  // The fraction is the distance above the floor, so it is not negative even for a negative
  // number: -0.25 = -1 + 0.75.
  EXPECT_EQ(Fixed64x64(-0.25).GetFraction(), 0.75);
  EXPECT_EQ(Make(7, 0xFFFFFFFFFFFFFFFFull).GetFraction(), 0.0);
  // Within 2^-52 of one counts as 0; just outside it stays.
  EXPECT_EQ(Make(0, 0xFFFFFFFFFFFFF000ull).GetFraction(), 0.0);
  // 0xE000 in the low digits is 0x2000 = 2^13 units short of a full 2^64, so the distance to one
  // is 2^13 / 2^64 = 2^-51.
  EXPECT_EQ(Make(0, 0xFFFFFFFFFFFFE000ull).GetFraction(), 1.0 - std::ldexp(1.0, -51));
  // Each of these values needs few enough bits to be exact in a double, so the way there and back
  // can be compared with plain equality.
  for (double x : {0.0, 1.0, -1.0, 1234.5625, -98765.125, 6e10, -3e15}) {
    EXPECT_EQ(Fixed64x64::FromDouble(x).ToDouble(), x) << x;
  }
}

// A positive count moves bits right and a negative one left. The flag chooses whether a right
// shift fills with copies of the sign bit or with zeros.
TEST(Fixed64x64, ShiftDirectionsAndFill) {
  Fixed64x64 minusOne(-1);
  Fixed64x64 v = minusOne;
  v.Shift(200, true);
  // Once every original bit is gone, sign fill leaves all ones. That is -2^-64, the smallest step
  // below zero, and not -1.
  EXPECT_EQ(v, Fixed64x64(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu));
  v = minusOne;
  v.Shift(-128, true);
  EXPECT_TRUE(v.IsZero());
  v = minusOne;
  v.Shift(200, false);
  EXPECT_TRUE(v.IsZero());
  v = Fixed64x64(1);
  v.Shift(1, false);
  EXPECT_EQ(v, Make(0, 0x8000000000000000ull));
  v.Shift(-3, false);
  EXPECT_EQ(v, Make(4, 0));
  // The set bit of 4 is bit 66 of the 128, and 66 + 62 = 128 is one place past the top bit 127.
  v.Shift(-62, false);  // bits beyond the top are lost
  EXPECT_EQ(v, Fixed64x64());
  v = Fixed64x64(0x80000000u, 0u, 0u, 0u);
  v.Shift(33, true);
  // The sign bit moves from bit 127 to 127 - 33 = 94 and the fill covers 127 to 95, so the second
  // word keeps its two top bits, 0xC0000000.
  EXPECT_EQ(v, Fixed64x64(0xFFFFFFFFu, 0xC0000000u, 0u, 0u));
  v = Fixed64x64(0x12345678u, 0x9ABCDEF0u, 0x0FEDCBA9u, 0x87654321u);
  // This differs from Shift, where a count of 128 or more pushes out the whole value: here 132
  // acts as 4.
  v.ShiftRight(128 + 4);  // the count is taken modulo 128
  EXPECT_EQ(v, Fixed64x64(0x01234567u, 0x89ABCDEFu, 0x00FEDCBAu, 0x98765432u));
  v.ShiftLeft(4);
  EXPECT_EQ(v, Fixed64x64(0x12345678u, 0x9ABCDEF0u, 0x0FEDCBA9u, 0x87654320u));
}

TEST(Fixed64x64, ArithmeticCases) {
  const Fixed64x64 tiny = Make(0, 1);
  const Fixed64x64 half(0.5);
  EXPECT_EQ(Fixed64x64::Multiply(tiny, half), tiny);  // half a unit rounds away from zero
  // Rounding works on the magnitude and the sign is put on afterwards, so the result mirrors the
  // positive case.
  EXPECT_EQ(Fixed64x64::Multiply(-tiny, half), -tiny);
  EXPECT_EQ(Fixed64x64::Multiply(Fixed64x64(-3), Fixed64x64(2.5)), Fixed64x64(-7.5));
  Fixed64x64 rem;
  Fixed64x64 third = Fixed64x64::Divide(Fixed64x64(1), Fixed64x64(3), &rem);
  EXPECT_EQ(third, Make(0, 0x5555555555555555ull));
  // Quotients are truncated toward zero, so dividing -1 by 3 gives exactly the negated third and
  // not a value one unit lower.
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(-1), Fixed64x64(3)), -third);
  // The remainder is what the 64 fraction bits of the quotient leave over, not an integer
  // remainder. -7 / 2 is exactly -3.5, so nothing is left.
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(-7), Fixed64x64(2), &rem), Fixed64x64(-3.5));
  EXPECT_TRUE(rem.IsZero());
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(), Fixed64x64(5), &rem), Fixed64x64());
  // A zero divisor is answered with the limit on the dividend's side and a zero remainder.
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(3), Fixed64x64(), &rem), Fixed64x64::Maximum());
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(-3), Fixed64x64(), &rem), Fixed64x64::Minimum());
  EXPECT_TRUE(rem.IsZero());
  Fixed64x64 m = Fixed64x64::Minimum();
  // The range has no positive counterpart for the minimum, so negating it wraps back to the same
  // bits.
  EXPECT_EQ(m.Negate(), Fixed64x64::Minimum());
  Fixed64x64 w = Fixed64x64::Maximum();
  EXPECT_EQ(w.Add(tiny), Fixed64x64::Minimum());  // wraps without a report
  // A negative first status wins over whatever follows. Otherwise a negative second one replaces
  // it, even when the first is a positive value such as 3.
  EXPECT_EQ(Fixed64x64::CombineStatus(-1, -5), -1);
  EXPECT_EQ(Fixed64x64::CombineStatus(0, -5), -5);
  EXPECT_EQ(Fixed64x64::CombineStatus(3, 0), 3);
  EXPECT_EQ(Fixed64x64::CombineStatus(3, -5), -5);
  // Both ends belong to a range, so 1..3 and 3..4 overlap in the single point 3.
  EXPECT_TRUE(Fixed64x64::RangesOverlap(Fixed64x64(1), Fixed64x64(3), Fixed64x64(3), Fixed64x64(4)));
  EXPECT_FALSE(Fixed64x64::RangesOverlap(Fixed64x64(1), Fixed64x64(2), Fixed64x64(3), Fixed64x64(4)));
  // The ends may come in either order: 3,1 and 4,2 are taken as 1..3 and 2..4.
  EXPECT_TRUE(Fixed64x64::UnorderedRangesOverlap(Fixed64x64(3), Fixed64x64(1), Fixed64x64(4), Fixed64x64(2)));
}

TEST(Fixed64x64, ComparisonsOrderWholeThenFraction) {
  // The list must stay strictly ascending, because the loops use the index order as the expected
  // answer. Make(-1, 1) lies just above -1, and a fraction of all ones must compare as a large
  // unsigned number, not as a negative one.
  std::vector<Fixed64x64> ordered = {
      Fixed64x64::Minimum(),          Fixed64x64(-2), Make(-1, 0),          Make(-1, 1), Fixed64x64(0),
      Make(0, 0xFFFFFFFFFFFFFFFFull), Fixed64x64(1),  Fixed64x64::Maximum()};
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    for (std::size_t j = 0; j < ordered.size(); ++j) {
      EXPECT_EQ(ordered[i] < ordered[j], i < j) << i << " " << j;
      EXPECT_EQ(ordered[i] <= ordered[j], i <= j) << i << " " << j;
      EXPECT_EQ(ordered[i] == ordered[j], i == j) << i << " " << j;
      EXPECT_EQ(ordered[i] >= ordered[j], i >= j) << i << " " << j;
    }
  }
}

TEST(Fixed64x64, ScaleByTimeUnit) {
  std::int32_t status = 0;
  Fixed64x64 v(1500);
  // Direction 1 turns a count of units into seconds, and direction 2 turns seconds into a count of
  // units.
  ScaleByTimeUnit(1, time_unit::kMillisecond, v, &status);
  EXPECT_EQ(v, Fixed64x64(1.5));
  v = Fixed64x64(2);
  ScaleByTimeUnit(1, time_unit::kMinute, v, &status);
  EXPECT_EQ(v, Fixed64x64(120));
  v = Fixed64x64(7200);
  ScaleByTimeUnit(2, time_unit::kHour, v, &status);
  EXPECT_EQ(v, Fixed64x64(2));
  v = Fixed64x64(3);
  ScaleByTimeUnit(7, time_unit::kDay, v, &status);  // other directions count as 1
  EXPECT_EQ(v, Fixed64x64(259200));
  EXPECT_EQ(status, 0);

  v = Fixed64x64(5);
  // An unknown unit sets the status and leaves the value as it was.
  ScaleByTimeUnit(1, 12345, v, &status);
  EXPECT_EQ(v, Fixed64x64(5));
  EXPECT_EQ(status, kFixedStatusBadUnit);

  status = 0;
  v = Fixed64x64(std::int32_t(0x7FFFFFFF));
  v.Shift(-30, false);  // about 2^61 s
  // 2^61 seconds times 1000 is about 2^71 milliseconds, beyond the whole part's limit of 2^63.
  ScaleByTimeUnit(2, time_unit::kMillisecond, v, &status);
  EXPECT_EQ(status, kFixedStatusOverflow);

  status = -1;
  v = Fixed64x64(5);
  ScaleByTimeUnit(1, 12345, v, &status);
  EXPECT_EQ(status, -1);  // the first error stays
}

TEST(Fixed64x64, RoundingAndUnits) {
  // Ties are decided on the floor. -2.5 is stored as -3 and one half, and since -3 is odd it steps
  // up to -2; -1.5 is stored as -2 and one half, and the even -2 stays.
  struct Case {
    double value;
    std::int32_t mode;
    std::int64_t expected;
  } cases[] = {
      {2.5, kRoundNearestEven, 2},   {3.5, kRoundNearestEven, 4},
      {-1.5, kRoundNearestEven, -2}, {-2.5, kRoundNearestEven, -2},
      {2.75, kRoundNearestEven, 3},  {-0.5, kRoundNearestEven, 0},
      {-1.5, kRoundUp, -1},          {1.25, kRoundUp, 2},
      {-1.5, kRoundDown, -2},        {1.75, kRoundDown, 1},
      {-1.75, kRoundTowardZero, -1}, {1.75, kRoundTowardZero, 1},
      {-0.25, kRoundUp, 0},          {-0.75, kRoundNearestEven, -1},
      {-0.5, kRoundDown, -1},
  };
  for (const Case& c : cases) {
    std::int32_t status = 0;
    Fixed64x64 v(c.value);
    v.RoundToWhole(c.mode, Fixed64x64::Maximum(), Fixed64x64::Minimum(), &status);
    EXPECT_EQ(v, Fixed64x64::FromWhole(c.expected)) << c.value << " mode " << c.mode;
    EXPECT_EQ(status, 0) << c.value << " mode " << c.mode;
  }
  std::int32_t status = 0;
  Fixed64x64 v(2.5);
  // An unknown mode still drops the fraction, so 2.5 becomes 2, and the status tells the caller
  // that no proper rounding took place.
  v.RoundToWhole(9, Fixed64x64::Maximum(), Fixed64x64::Minimum(), &status);
  EXPECT_EQ(status, kFixedStatusBadUnit);
  EXPECT_EQ(v, Fixed64x64(2));
  status = 0;
  v = Fixed64x64(7.5);
  // The limits are tested on the rounded value: 7.5 goes up to 8, which is above 5.
  v.RoundToWhole(kRoundUp, Fixed64x64(5), Fixed64x64(-5), &status);
  EXPECT_EQ(status, kFixedStatusOverflow);
  status = 0;
  v = Fixed64x64::Maximum();  // the step up wraps to the most negative whole number
  v.RoundToWhole(kRoundNearestEven, Fixed64x64::Maximum(), Fixed64x64::Minimum(), &status);
  EXPECT_EQ(status, kFixedStatusOverflow);

  status = 0;
  EXPECT_EQ(Fixed64x64(1.5).WholeInUnit(time_unit::kNanosecond, kRoundTowardZero, &status), 1500000000);
  // The status pointer may be null when the caller does not want a report.
  EXPECT_EQ(Fixed64x64(-1.5).WholeInUnit(time_unit::kMillisecond, kRoundTowardZero, nullptr), -1500);
  EXPECT_EQ(Fixed64x64(90).WholeInUnit(time_unit::kMinute, kRoundTowardZero, &status), 1);
  EXPECT_EQ(Fixed64x64(90).SplitByUnit(time_unit::kMinute, &status), Fixed64x64(30));
  // The rest is measured from the floor, so -2.25 = -3 + 0.75 gives a positive 0.75.
  EXPECT_EQ(Fixed64x64(-2.25).SplitByUnit(time_unit::kSecond, &status), Fixed64x64(0.75));
  EXPECT_EQ(Fixed64x64::FromUnitCount(2500, time_unit::kMillisecond, &status), Fixed64x64(2.5));
  EXPECT_EQ(status, 0);
}

#if defined(__SIZEOF_INT128__)
typedef unsigned __int128 U128;
typedef __int128 S128;

// Word 0 is the lowest 32 bits, while the four-word constructor takes the highest word first. The
// two helpers must keep these opposite orders to undo each other.
U128 ToU128(const Fixed64x64& v) {
  return (U128(v.Word(3)) << 96) | (U128(v.Word(2)) << 64) | (U128(v.Word(1)) << 32) | U128(v.Word(0));
}
Fixed64x64 FromU128(U128 x) {
  return Fixed64x64(std::uint32_t(x >> 96), std::uint32_t(x >> 64), std::uint32_t(x >> 32), std::uint32_t(x));
}

// Bits 64 to 191 of a * b with the rounding bit 63, on magnitudes.
U128 ReferenceMultiply(U128 a, U128 b) {
  U128 al = std::uint64_t(a), ah = a >> 64, bl = std::uint64_t(b), bh = b >> 64;
  U128 ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
  // p = hh<<128 + (lh + hl)<<64 + ll; we want (p >> 64) mod 2^128 plus the rounding bit.
  U128 mid = (ll >> 64) + std::uint64_t(lh) + std::uint64_t(hl);
  U128 low64 = std::uint64_t(mid);
  U128 high = (mid >> 64) + (lh >> 64) + (hl >> 64) + hh;
  U128 r = (high << 64) | low64;
  if ((std::uint64_t(ll) >> 63) != 0) r += 1;
  return r;
}

// Returns 12 boundary patterns followed by n random ones. The random shift of 0 to 127 varies the
// width, since unshifted numbers would almost always use the top bits and leave small operands
// untried.
std::vector<U128> Words(std::mt19937_64& rng, int n) {
  std::vector<U128> out;
  const U128 boundary[] = {0,
                           1,
                           2,
                           U128(1) << 63,
                           (U128(1) << 64) - 1,
                           U128(1) << 64,
                           (U128(1) << 64) + 1,
                           U128(1) << 127,
                           (U128(1) << 127) - 1,
                           ~U128(0),
                           ~U128(0) - 1,
                           U128(3) << 64};
  for (U128 b : boundary) out.push_back(b);
  for (int i = 0; i < n; ++i) {
    U128 x = (U128(rng()) << 64) | rng();
    int shift = int(rng() % 128);
    out.push_back(x >> shift);
  }
  return out;
}

TEST(Fixed64x64, AgreesWithNativeIntegers) {
  std::mt19937_64 rng(20261226);
  std::vector<U128> values = Words(rng, 300);
  for (U128 ua : values) {
    for (std::size_t k = 0; k < 40; ++k) {
      // Picks 40 partners for each value instead of all 312. The step 7919 shares no factor with
      // 312, which spreads the picks over the list.
      U128 ub = values[(std::size_t(ua) + k * 7919) % values.size()];
      Fixed64x64 a = FromU128(ua), b = FromU128(ub);
      S128 sa = S128(ua), sb = S128(ub);
      ASSERT_EQ(ToU128(a + b), ua + ub);
      ASSERT_EQ(ToU128(a - b), ua - ub);
      ASSERT_EQ(ToU128(-a), U128(0) - ua);
      ASSERT_EQ(a < b, sa < sb);
      ASSERT_EQ(a == b, ua == ub);
      ASSERT_EQ(a.GreaterOrEqualUnsigned(b), ua >= ub);
      ASSERT_EQ(ToU128(Fixed64x64::MultiplyUnsigned(a, b)), ReferenceMultiply(ua, ub));
      // Magnitudes are formed in unsigned arithmetic because the minimum, -2^127, cannot be
      // negated as a signed number; its magnitude 2^127 fits here.
      U128 ma = sa < 0 ? U128(0) - ua : ua, mb = sb < 0 ? U128(0) - ub : ub;
      U128 expected = ReferenceMultiply(ma, mb);
      if ((sa < 0) != (sb < 0)) expected = U128(0) - expected;
      ASSERT_EQ(ToU128(Fixed64x64::Multiply(a, b)), expected);
      // The signed remainder lies between -299 and 299, so n runs from -449 to 149 and reaches
      // counts past the width on both sides.
      int n = int(std::int64_t(ub) % 300) - 150;
      Fixed64x64 s = a;
      s.Shift(n, true);
      // Native shifts by 128 or more are undefined, so those counts are answered apart: sign
      // copies to the right, zero to the left.
      U128 shifted = n >= 128 ? U128(sa >> 127) : n > 0 ? U128(sa >> n) : n <= -128 ? 0 : ua << -n;
      ASSERT_EQ(ToU128(s), shifted) << n;
      if (ub != 0) {
        // Quotient of |a| * 2^64 / |b| when it fits native arithmetic.
        if (ma >> 64 == 0) {
          Fixed64x64 rem;
          U128 q = (ma << 64) / mb;
          // The remainder is the dividend minus the rounded product of quotient and divisor, and
          // it takes the sign of the dividend.
          U128 r = ma - ReferenceMultiply(q, mb);
          U128 eq = ((sa < 0) != (sb < 0)) ? U128(0) - q : q;
          U128 er = sa < 0 ? U128(0) - r : r;
          ASSERT_EQ(ToU128(Fixed64x64::Divide(a, b, &rem)), eq);
          ASSERT_EQ(ToU128(rem), er);
        }
        ASSERT_EQ(ToU128(Fixed64x64::DivideUnsigned(FromU128(ua >> 64), b)), ((ua >> 64) << 64) / ub);
      }
    }
  }
}

// Covers dividends too wide to be shifted left by 64 in native arithmetic. The quotient is checked
// by multiplying back instead of by a second division.
TEST(Fixed64x64, LargeQuotientsSatisfyTheDivisionIdentity) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 2000; ++i) {
    U128 a = ((U128(rng()) << 64) | rng()) >> (1 + rng() % 64);
    U128 b = ((U128(rng()) << 64) | rng()) >> (rng() % 127);
    if (b == 0) continue;
    U128 q = ToU128(Fixed64x64::DivideUnsigned(FromU128(a), FromU128(b)));
    // q * b <= a * 2^64 < (q + 1) * b, checked in 256 bits as hi:lo pairs.
    auto mul = [](U128 x, U128 y, U128& hi) {
      U128 xl = std::uint64_t(x), xh = x >> 64, yl = std::uint64_t(y), yh = y >> 64;
      U128 ll = xl * yl, lh = xl * yh, hl = xh * yl, hh = xh * yh;
      U128 mid = (ll >> 64) + std::uint64_t(lh) + std::uint64_t(hl);
      hi = hh + (lh >> 64) + (hl >> 64) + (mid >> 64);
      return (mid << 64) | std::uint64_t(ll);
    };
    U128 hi1, hi2;
    U128 lo1 = mul(q, b, hi1);
    U128 lo2 = mul(q + 1, b, hi2);
    // a * 2^64 as a pair: the upper half of a goes into the high word and the lower half to the
    // top of the low word.
    U128 ahi = a >> 64, alo = a << 64;
    bool le = hi1 < ahi || (hi1 == ahi && lo1 <= alo);
    bool gt = hi2 > ahi || (hi2 == ahi && lo2 > alo);
    // The identity can hold only if the quotient fits 128 bits, which means a < b * 2^64. With a =
    // 2^100 and b = 1 the quotient would need bit 164, so such pairs are passed over.
    if ((a << 64 >> 64) == a || (a >> 64) < b) {
      ASSERT_TRUE(le && gt) << i;
    }
  }
}
#else
TEST(Fixed64x64, FixedVectors) {
  EXPECT_EQ(
      Fixed64x64::Multiply(Fixed64x64(0x00012345u, 0x6789ABCDu, 0xEF012345u, 0x6789ABCDu),
                           Fixed64x64(0u, 0x00000003u, 0x80000000u, 0u)),
      Fixed64x64::Multiply(Fixed64x64(3.5), Fixed64x64(0x00012345u, 0x6789ABCDu, 0xEF012345u, 0x6789ABCDu)));
  EXPECT_EQ(Fixed64x64::Multiply(Fixed64x64(1000000), Fixed64x64(1000000)),
            Fixed64x64::FromWhole(1000000000000LL));
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64::FromWhole(1000000000000LL), Fixed64x64(1000000)),
            Fixed64x64(1000000));
  // Two thirds ends in A and not B because the quotient is truncated, not rounded.
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(2), Fixed64x64(3)), Fixed64x64(0u, 0u, 0xAAAAAAAAu, 0xAAAAAAAAu));
  // 2^64 / 2^-62 = 2^126; a whole quotient of 2^128 would be lost entirely.
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(1), Fixed64x64(0u, 0u, 0u, 4u)),
            Fixed64x64(0x40000000u, 0u, 0u, 0u));
  EXPECT_TRUE(Fixed64x64::Divide(Fixed64x64(1), Fixed64x64(0u, 0u, 0u, 1u)).IsZero());
  Fixed64x64 rem;
  EXPECT_EQ(Fixed64x64::Divide(Fixed64x64(-10), Fixed64x64(4), &rem), Fixed64x64(-2.5));
  EXPECT_TRUE(rem.IsZero());
}
#endif

}  // namespace
