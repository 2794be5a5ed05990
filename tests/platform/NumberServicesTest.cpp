/*
 * Checks number classification, decimal digit generation, printf-style printing and the decimal
 * point setting. Classification and digits are compared against exact bit patterns and exact
 * binary values, so a result that is merely close fails. The decimal point is state that outlasts
 * a call, so its test ends by unpinning it.
 */
#include "platform/NumberServices.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Copies the pattern bit for bit, which also reaches values that a literal cannot spell, such as a
// particular NaN.
double FromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

TEST(NumberServices, ClassifiesFromTheBits) {
  // An exponent of all ones means infinity when the fraction is zero and NaN otherwise; the top
  // fraction bit makes the NaN quiet, as in 0x7FF8000000000000. An exponent of zero means zero or
  // subnormal.
  struct Case {
    std::uint64_t bits;
    platform::FloatClass expected;
  } cases[] = {
      {0x7FF0000000000001ULL, platform::kFloatSignalingNaN},
      {0x7FF8000000000000ULL, platform::kFloatQuietNaN},
      {0xFFFC000000000000ULL, platform::kFloatQuietNaN},
      {0xFFF0000000000000ULL, platform::kFloatNegativeInfinity},
      {0xBFF0000000000000ULL, platform::kFloatNegativeNormal},
      {0x8000000000000001ULL, platform::kFloatNegativeSubnormal},
      {0x8000000000000000ULL, platform::kFloatNegativeZero},
      {0x0000000000000000ULL, platform::kFloatPositiveZero},
      {0x000FFFFFFFFFFFFFULL, platform::kFloatPositiveSubnormal},
      {0x3FF0000000000000ULL, platform::kFloatPositiveNormal},
      {0x7FF0000000000000ULL, platform::kFloatPositiveInfinity},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::ClassifyDouble(FromBits(c.bits)), c.expected) << std::hex << c.bits;
}

std::string Digits(double x, int count, int* point) {
  // The slack is room the call needs beyond the requested digits. The 'x' filling makes a missing
  // terminator visible as extra characters in the result.
  std::string buffer(std::size_t(count) + platform::kDecimalDigitsSlack, 'x');
  EXPECT_TRUE(platform::DecimalDigits(x, count, &buffer[0], point));
  return buffer.c_str();
}

TEST(NumberServices, DecimalDigitsRoundInTheLastPlaceAndGoPastSeventeen) {
  // The value is 0.DIGITS times ten to the power of point: "123" with 4 is 1230, and "50" with -1
  // is 0.05. The sign is not part of the digits, and 9.99 to two digits rounds up to "10" with 2,
  // which is 10.
  struct Case {
    double x;
    int count;
    const char* digits;
    int point;
  } cases[] = {
      {1234.5, 3, "123", 4},
      {-1234.5, 5, "12345", 4},
      {0.05, 2, "50", -1},
      {9.99, 2, "10", 2},  // the carry moves the point
      {0.0, 3, "000", 0},
      // The exact binary value beyond the 17 digits that tell doubles apart.
      {0.1, 25, "1000000000000000055511151", 0},
      {1e23, 23, "99999999999999991611392", 23},
  };
  for (const Case& c : cases) {
    // No case expects 99, so a point left unwritten fails.
    int point = 99;
    EXPECT_EQ(Digits(c.x, c.count, &point), c.digits) << c.x;
    EXPECT_EQ(point, c.point) << c.x;
  }
  char buffer[32];
  int point = 0;
  EXPECT_FALSE(platform::DecimalDigits(std::numeric_limits<double>::infinity(), 3, buffer, &point));
  EXPECT_FALSE(platform::DecimalDigits(std::numeric_limits<double>::quiet_NaN(), 3, buffer, &point));
}

TEST(NumberServices, PrintsEachValueTypeWithThePlatformsSixtyFourBitForm) {
  char out[64];
  // Flags and width come apart from the conversion letter; "+05" with 'd' acts as "%+05d", and the
  // minus sign counts towards the width of five.
  EXPECT_EQ(platform::PrintInt32(out, sizeof out, "+05", 'd', -42), 5);
  EXPECT_STREQ(out, "-0042");
  // The "hh" length reduces the value to an unsigned char: 300 - 256 = 44.
  EXPECT_EQ(platform::PrintInt32(out, sizeof out, "hh", 'u', 300), 2);
  EXPECT_STREQ(out, "44");
  EXPECT_EQ(platform::PrintInt64(out, sizeof out, "", 'd', INT64_MIN), 20);
  EXPECT_STREQ(out, "-9223372036854775808");
  EXPECT_EQ(platform::PrintInt64(out, sizeof out, "#", 'x', 0x123456789AB), 13);
  EXPECT_STREQ(out, "0x123456789ab");
  EXPECT_EQ(platform::PrintDouble(out, sizeof out, ".3", 'f', 2.5), 5);
  EXPECT_STREQ(out, "2.500");
  // Too small a buffer: the text is cut and the answer is the whole length.
  EXPECT_EQ(platform::PrintDouble(out, 4, ".3", 'e', 12345.0), 9);
  EXPECT_STREQ(out, "1.2");
}

TEST(NumberServices, PinnedDecimalPointWinsUntilUnpinned) {
  platform::PinUserDecimalPoint(',');
  EXPECT_EQ(platform::GetUserDecimalPoint(), ',');
  platform::PinUserDecimalPoint('.');
  EXPECT_EQ(platform::GetUserDecimalPoint(), '.');
  // Zero removes the pin. What follows depends on the user's settings, so the test asks only for a
  // character that is not zero.
  platform::PinUserDecimalPoint(0);
  const WCHAR point = platform::GetUserDecimalPoint();
  EXPECT_NE(point, 0);
}

}  // namespace
