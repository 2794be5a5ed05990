/*
 * Tests the conversion of decimal text to double at three levels: the text parsers against a table
 * and against strtod, the core that scales digit values, and the table of powers of ten behind it.
 * The expected powers are not copied from anywhere but recomputed with Big, a small exact integer
 * type. PowerOfTenBig builds the power, RoundedQuotient divides it down to 64 rounded bits, and
 * Exact pairs these with a binary exponent for comparison with each row. Table results are
 * compared by bit pattern, the random ones by their distance in representable doubles.
 */
#include "util/DecimalText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const double kInf = std::numeric_limits<double>::infinity();

// The parsers take no length, so a zero unit is appended to end the text; the vector must outlive
// any end pointer into it.
std::vector<unsigned short> Wide(const std::string& text) {
  std::vector<unsigned short> units(text.begin(), text.end());
  units.push_back(0);
  return units;
}

// Comparing bits tells -0 from +0, which == on doubles treats as equal.
std::uint64_t Bits(double d) {
  std::uint64_t b;
  std::memcpy(&b, &d, sizeof b);
  return b;
}

// Distance in representable doubles, across zero.
std::int64_t UlpDistance(double a, double b) {
  // Doubles of one sign sort like their bit patterns, but negative ones sort backwards as signed
  // integers. Subtracting from the minimum turns them round: -0 becomes 0 and the smallest
  // negative subnormal becomes -1, so it lies 2 from the smallest positive one. Infinity lies 1
  // above the largest finite value.
  auto ordered = [](double d) {
    std::int64_t i = static_cast<std::int64_t>(Bits(d));
    return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
  };
  std::int64_t d = ordered(a) - ordered(b);
  return d < 0 ? -d : d;
}

struct ParseCase {
  const char* text;
  double expected;
  // Counted from the start of the text, so skipped blanks are included: the two blanks and seven
  // characters of "  -12.5e3" give 9. It is 0 when no number is found, even after a sign or a
  // point.
  int end;  // units the number takes for ParseDoubleWithEnd
  const char* shows;
};

// The rows at the 17-digit limit are chosen so that the wrong treatment shows. Doubles near
// 123456789012345678 are 16 apart: with the 8 dropped the value is ...670, nearest to ...664,
// whereas rounding the digits, or keeping all 18, would give ...680. 12345678901234567 lies midway
// between two doubles and goes to the even one, ...568.
const ParseCase kParseCases[] = {
    {"  -12.5e3", -12500.0, 9, "blanks, sign, point and exponent"},
    {"\t\n\v\f\r7", 7.0, 6, "every blank is skipped"},
    {"1.5D2", 150.0, 5, "D exponent"},
    {"1.5d-1", 0.15, 6, "d exponent"},
    {"3E2", 300.0, 3, "E exponent"},
    {"2d", 2.0, 1, "a letter without digits is ignored"},
    {"1e+", 1.0, 1, "a sign without digits is ignored"},
    {"1e 5", 100000.0, 1, "a blank is a plus sign, but not for the end search"},
    {"1e  5", 1.0, 1, "only one blank stands for the sign"},
    {"1e+-5", 1.0, 1, "one sign only"},
    {".5", 0.5, 2, "no integer digits"},
    {"5.", 5.0, 2, "no fraction digits"},
    {".", 0.0, 0, "a point alone is no number"},
    {"", 0.0, 0, "empty text"},
    {"-", 0.0, 0, "a sign alone is +0"},
    {"abc", 0.0, 0, "no number"},
    {"+4x", 4.0, 2, "reading stops at the first other character"},
    {"1.2.3", 1.2, 3, "the second point ends the number"},
    {"0.001", 0.001, 5, "zeros after the point lower the exponent"},
    {"0.000000000000000000001", 1e-21, 23, "leading zeros do not use up the 17 digits"},
    {"00012", 12.0, 5, "leading zeros before the point"},
    {"1e308", 1e308, 5, "the largest exponent that is scaled"},
    {"1.7976931348623157e308", std::numeric_limits<double>::max(), 22, "largest finite"},
    {"1.7976931348623159e308", kInf, 22, "rounds past the largest finite"},
    {"1e309", kInf, 5, "exponent above 308"},
    {"-1e400", -kInf, 6, "negative infinity"},
    {"1e-341", 0.0, 6, "exponent below -340"},
    {"1e-340", 0.0, 6, "too small for a subnormal"},
    {"2.2250738585072014e-308", std::numeric_limits<double>::min(), 23, "smallest normal"},
    {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min(), 23, "smallest subnormal"},
    {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min(), 23, "just above half rounds up"},
    {"2.4703282292062327e-324", 0.0, 23, "just below half rounds to zero"},
    {"2.2250738585072011e-308", 2.2250738585072011e-308, 23, "largest subnormal region"},
    {"12345678901234567", 12345678901234568.0, 17, "17 digits round once"},
    {"123456789012345678", 123456789012345664.0, 18, "the 18th digit is dropped, not rounded"},
    {"123456789012345678901", 1.2345678901234567e20, 21, "dropped digits count as a power of ten"},
    {"1.23456789012345678", 1.2345678901234567, 19, "digits after the point beyond 17 are ignored"},
    {"1e99999999999999999999999", kInf, 25, "a long exponent saturates"},
    {"1e-99999999999999999999999", 0.0, 26, "a long negative exponent saturates"},
};

TEST(DecimalText, ParsesByTheTable) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string(c.text) + ": " + c.shows);
    std::vector<unsigned short> wide = Wide(c.text);
    double wideResult = ParseDouble(wide.data());
    EXPECT_EQ(Bits(wideResult), Bits(c.expected)) << wideResult;
    EXPECT_EQ(Bits(ParseDoubleNarrow(c.text)), Bits(c.expected));
    const unsigned short* end = nullptr;
    EXPECT_EQ(Bits(ParseDoubleWithEnd(wide.data(), &end)), Bits(c.expected));
    EXPECT_EQ(end - wide.data(), c.end);
  }
}

// The sign is kept once a digit has been read, even if the value underflows as in -1e-400; without
// digits the result is +0. signbit is needed because -0 == 0 holds.
TEST(DecimalText, SignedZeros) {
  EXPECT_TRUE(std::signbit(ParseDoubleNarrow("-0")));
  EXPECT_TRUE(std::signbit(ParseDoubleNarrow("-0.000e5")));
  EXPECT_TRUE(std::signbit(ParseDoubleNarrow("-1e-400")));
  EXPECT_FALSE(std::signbit(ParseDoubleNarrow("-")));
  EXPECT_FALSE(std::signbit(ParseDoubleNarrow("-.")));
  EXPECT_FALSE(std::signbit(ParseDoubleNarrow("0")));
}

TEST(DecimalText, NullTexts) {
  EXPECT_EQ(ParseDouble(nullptr), 0.0);
  EXPECT_EQ(ParseDoubleNarrow(nullptr), 0.0);
  const unsigned short marker = 0;
  // Starts out non-null, so the null found afterwards proves that the call wrote it.
  const unsigned short* end = &marker;
  EXPECT_EQ(ParseDoubleWithEnd(nullptr, &end), 0.0);
  EXPECT_EQ(end, nullptr);
  std::vector<unsigned short> text = Wide("2.5");
  EXPECT_EQ(ParseDoubleWithEnd(text.data(), nullptr), 2.5);
}

TEST(DecimalText, LongDigitRunsKeepTheirExponent) {
  // The written exponent is summed with the offset of the digit run in 64
  // bits, however far either lies outside the scaled range.
  EXPECT_EQ(ParseDoubleNarrow(("0." + std::string(4999, '0') + "1e5000").c_str()), 1.0);
  // The digits 25 end at the 401st decimal place, so the sum is 25 x 10^(399 - 401) = 0.25.
  // Judging either exponent alone would already have given infinity or zero.
  EXPECT_EQ(ParseDoubleNarrow(("0." + std::string(399, '0') + "25e399").c_str()), 0.25);
  EXPECT_EQ(ParseDoubleNarrow(("1" + std::string(400, '0') + "e-400").c_str()), 1.0);
  EXPECT_EQ(ParseDoubleNarrow(("1" + std::string(400, '0') + "e-92").c_str()), 1e308);
  EXPECT_EQ(ParseDoubleNarrow(("1" + std::string(400, '0')).c_str()), kInf);
  EXPECT_EQ(ParseDoubleNarrow(("0." + std::string(400, '0') + "1").c_str()), 0.0);
}

TEST(DecimalText, CoreScalesDigitValues) {
  // These are digit values, not characters, and the last argument is the power of ten applied to
  // the whole run: 123 x 10^2 = 12300 and 123 x 10^-3 = 0.123.
  const unsigned char digits[] = {1, 2, 3};
  EXPECT_EQ(ParseDecimalCore(digits, 3, 2), 12300.0);
  EXPECT_EQ(ParseDecimalCore(digits, 3, -3), 0.123);
  EXPECT_EQ(ParseDecimalCore(digits, 0, 5), 0.0);
  const unsigned char zeros[] = {0, 0, 0};
  EXPECT_EQ(ParseDecimalCore(zeros, 3, 5), 0.0);
  EXPECT_EQ(ParseDecimalCore(digits, 3, 400), kInf);
  EXPECT_EQ(ParseDecimalCore(digits, 3, -400), 0.0);
  const unsigned char twenty[20] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
  // Seventeen nines are used and the other three count only as a factor of 10^3.
  EXPECT_EQ(ParseDecimalCore(twenty, 20, 0), 99999999999999999e3);
}

// Against the runtime's correctly rounded conversion over the whole range:
// the 17 digits and the 64-bit steps stay within one unit in the last place.
TEST(DecimalText, AgreesWithStrtodWithinOneUlp) {
  // The fixed seed repeats the same 200000 texts on each run, so a failure can be reproduced.
  std::mt19937_64 random(12345);
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    unsigned long long mantissa = random() % 100000000000000000ULL;
    int digits = 1 + static_cast<int>(random() % 17);
    // Cuts a number below 10^17 to at most the drawn count of digits, so that short mantissas are
    // tested as often as long ones.
    for (int d = digits; d < 17; ++d) mantissa /= 10;
    // Gives -360 to 339, which reaches past both limits of the scaled exponents, -340 and 308.
    int exponent = static_cast<int>(random() % 700) - 360;
    std::snprintf(text, sizeof text, "%llue%d", mantissa, exponent);
    double expected = std::strtod(text, nullptr);
    double got = ParseDoubleNarrow(text);
    ASSERT_LE(UlpDistance(got, expected), 1) << text << " " << got << " " << expected;
  }
}

// Exact arithmetic on little-endian 32-bit limbs, enough to recompute the
// power table.
struct Big {
  // Least significant limb first. There is at least one limb, and the top one is nonzero unless
  // the value is 0; BitLength and Compare give wrong answers otherwise.
  std::vector<std::uint32_t> limbs;

  static Big Of(std::uint32_t v) { return Big{{v}}; }
  void Trim() {
    while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  }
  void MulSmall(std::uint32_t f) {
    std::uint64_t carry = 0;
    for (std::uint32_t& l : limbs) {
      // Cannot overflow: (2^32 - 1)^2 + (2^32 - 1) is still below 2^64.
      std::uint64_t v = std::uint64_t(l) * f + carry;
      l = static_cast<std::uint32_t>(v);
      carry = v >> 32;
    }
    if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  int BitLength() const {
    int top = static_cast<int>(limbs.size()) - 1;
    int bits = 0;
    for (std::uint32_t v = limbs[top]; v; v >>= 1) ++bits;
    return top * 32 + bits;
  }
  // Bits above the top limb read as 0; i must not be negative, which RoundedQuotient checks before
  // it calls.
  bool Bit(int i) const {
    return i / 32 < static_cast<int>(limbs.size()) && ((limbs[i / 32] >> (i % 32)) & 1);
  }
  void Shl1() {
    std::uint32_t carry = 0;
    for (std::uint32_t& l : limbs) {
      std::uint32_t next = l >> 31;
      l = (l << 1) | carry;
      carry = next;
    }
    if (carry) limbs.push_back(carry);
  }
  int Compare(const Big& o) const {
    // Without leading zero limbs, the number with more limbs is the larger one.
    if (limbs.size() != o.limbs.size()) return limbs.size() < o.limbs.size() ? -1 : 1;
    for (std::size_t i = limbs.size(); i-- > 0;)
      if (limbs[i] != o.limbs[i]) return limbs[i] < o.limbs[i] ? -1 : 1;
    return 0;
  }
  // Needs *this >= o, since a borrow out of the top limb would be lost.
  void Sub(const Big& o) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      std::int64_t v = std::int64_t(limbs[i]) - (i < o.limbs.size() ? o.limbs[i] : 0) - borrow;
      borrow = v < 0;
      // A borrow adds 2^32 back: 0 - 1 gives v = -1, stores 0xFFFFFFFF and takes 1 from the next
      // limb.
      limbs[i] = static_cast<std::uint32_t>(v + (borrow << 32));
    }
    Trim();
  }
};

Big PowerOfTenBig(int n) {
  Big b = Big::Of(1);
  for (int i = 0; i < n; ++i) b.MulSmall(10);
  return b;
}

// num x 2^shift / den, rounded to nearest (ties to even), as 64 bits or more.
std::uint64_t RoundedQuotient(const Big& num, int shift, const Big& den) {
  Big remainder = Big::Of(0);
  std::uint64_t quotient = 0;
  // Binary long division from the top bit of num down. The last shift rounds have no source bit
  // left and bring in zeros, which is what multiplies num by 2^shift.
  for (int i = num.BitLength() - 1 + shift; i >= 0; --i) {
    remainder.Shl1();
    int source = i - shift;
    if (source >= 0 && num.Bit(source)) remainder.limbs[0] |= 1;
    remainder.Trim();
    quotient <<= 1;
    if (remainder.Compare(den) >= 0) {
      // One subtraction is enough: the remainder was below den, so twice it plus one bit is below
      // 2 x den.
      remainder.Sub(den);
      quotient |= 1;
    }
  }
  // Twice the remainder against den tells whether the part cut off is below, at or above one half.
  // Rounding up a quotient of 64 one bits wraps to 0, which Exact handles.
  remainder.Shl1();
  int c = remainder.Compare(den);
  if (c > 0 || (c == 0 && (quotient & 1))) ++quotient;
  return quotient;
}

// 10^power (negative powers too) as mantissa x 2^(exponent - 64).
decimal_detail::PowerOfTen Exact(int power) {
  Big num = power >= 0 ? PowerOfTenBig(power) : Big::Of(1);
  Big den = power >= 0 ? Big::Of(1) : PowerOfTenBig(-power);
  // 2^(e-1) <= num/den < 2^e; den is 1 or not a power of two.
  int e = power >= 0 ? num.BitLength() : 1 - den.BitLength();
  // Places the quotient in [2^63, 2^64), so the mantissa's top bit is set. For 10^1, e is 4 and
  // shift is 60: the mantissa is 10 x 2^60, and times 2^(4 - 64) that is 10 again.
  int shift = 64 - e;
  std::uint64_t m;
  if (shift >= 0) {
    m = RoundedQuotient(num, shift, den);
  } else {
    // The power has more than 64 bits, as from 10^20 with its 67 on, so the divisor is scaled up
    // by 2^-shift instead of the numerator.
    Big scaledDen = den;
    for (int i = 0; i < -shift; ++i) scaledDen.Shl1();
    m = RoundedQuotient(num, 0, scaledDen);
  }
  if (m == 0) {  // carried out to 2^64
    // 2^64 x 2^(e - 64) equals 2^63 x 2^(e + 1 - 64), so the value stays the same and the top bit
    // is set again.
    m = 1ULL << 63;
    ++e;
  }
  return {m, static_cast<std::int16_t>(e)};
}

TEST(DecimalText, PowerTableIsExact) {
  auto check = [](const decimal_detail::PowerOfTen& row, int power) {
    decimal_detail::PowerOfTen exact = Exact(power);
    EXPECT_EQ(row.mantissa, exact.mantissa) << "10^" << power;
    EXPECT_EQ(row.exponent, exact.exponent) << "10^" << power;
  };
  for (int p = 1; p <= 27; ++p) check(decimal_detail::kSmallPowers[p - 1], p);
  // These rows run from 10^27 to 10^307 in steps of 28, and the negative ones from 10^-28 to
  // 10^-364; the small powers up to 10^27 fill the gaps, as in 10^308 = 10^307 x 10^1.
  for (int k = 1; k <= 11; ++k) check(decimal_detail::kLargePowers[k - 1], 28 * k - 1);
  for (int k = 1; k <= 13; ++k) check(decimal_detail::kNegativePowers[k - 1], -28 * k);
}

}  // namespace
