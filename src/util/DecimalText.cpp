/*
 * Turns decimal digits into a double through integer arithmetic. Parse gathers up to 17
 * significant digits into an integer and a decimal exponent, and ParseDecimalCore forms the same
 * pair from an array of digits. Scaled normalises that integer, multiplies it by one or two powers
 * from the tables, rounds to the precision of a double and assembles the bit pattern. The end of a
 * number is found by a separate scan, NumberEnd, so a change to the accepted syntax concerns both
 * functions.
 */
#include "util/DecimalText.h"

#include <cstring>
#include <limits>

namespace decimal_detail {

// Made with exact integer arithmetic; tests/util/DecimalTextTest.cpp
// recomputes every row.
const PowerOfTen kSmallPowers[27] = {
    {0xA000000000000000ULL, 4},  {0xC800000000000000ULL, 7},  {0xFA00000000000000ULL, 10},
    {0x9C40000000000000ULL, 14}, {0xC350000000000000ULL, 17}, {0xF424000000000000ULL, 20},
    {0x9896800000000000ULL, 24}, {0xBEBC200000000000ULL, 27}, {0xEE6B280000000000ULL, 30},
    {0x9502F90000000000ULL, 34}, {0xBA43B74000000000ULL, 37}, {0xE8D4A51000000000ULL, 40},
    {0x9184E72A00000000ULL, 44}, {0xB5E620F480000000ULL, 47}, {0xE35FA931A0000000ULL, 50},
    {0x8E1BC9BF04000000ULL, 54}, {0xB1A2BC2EC5000000ULL, 57}, {0xDE0B6B3A76400000ULL, 60},
    {0x8AC7230489E80000ULL, 64}, {0xAD78EBC5AC620000ULL, 67}, {0xD8D726B7177A8000ULL, 70},
    {0x878678326EAC9000ULL, 74}, {0xA968163F0A57B400ULL, 77}, {0xD3C21BCECCEDA100ULL, 80},
    {0x84595161401484A0ULL, 84}, {0xA56FA5B99019A5C8ULL, 87}, {0xCECB8F27F4200F3AULL, 90},
};

const PowerOfTen kLargePowers[11] = {
    {0xCECB8F27F4200F3AULL, 90},  {0xD0CF4B50CFE20766ULL, 183},  {0xD2D80DB02AABD62CULL, 276},
    {0xD4E5E2CDC1D1EA96ULL, 369}, {0xD6F8D7509292D603ULL, 462},  {0xD910F7FF28069DA4ULL, 555},
    {0xDB2E51BFE9D0696AULL, 648}, {0xDD50F1996B947519ULL, 741},  {0xDF78E4B2BD342CF7ULL, 834},
    {0xE1A63853BBD26451ULL, 927}, {0xE3D8F9E563A198E5ULL, 1020},
};

const PowerOfTen kNegativePowers[13] = {
    {0xFD87B5F28300CA0EULL, -93},   {0xFB158592BE068D2FULL, -186},  {0xF8A95FCF88747D94ULL, -279},
    {0xF64335BCF065D37DULL, -372},  {0xF3E2F893DEC3F126ULL, -465},  {0xF18899B1BC3F8CA2ULL, -558},
    {0xEF340A98172AACE5ULL, -651},  {0xECE53CEC4A314EBEULL, -744},  {0xEA9C227723EE8BCBULL, -837},
    {0xE858AD248F5C22CAULL, -930},  {0xE61ACF033D1A45DFULL, -1023}, {0xE3E27A444D8D98B8ULL, -1116},
    {0xE1AFA13AFBD14D6EULL, -1209},
};

}  // namespace decimal_detail

namespace {

using decimal_detail::PowerOfTen;

// Seventeen digits keep the gathered integer below 10^17, so it cannot overflow 64 bits.
constexpr int kMaxDigits = 17;
// Beyond these decimal exponents any 17-digit mantissa is infinite or zero.
constexpr std::int64_t kMaxExponent = 308;
// A mantissa below 10^17 times 10^-341 is under 10^-324, less than half the smallest subnormal
// (about 4.9 x 10^-324).
constexpr std::int64_t kMinExponent = -340;
// A written exponent stops growing here: far beyond any offset that a run of
// digits in memory can give, so the 64-bit sum stays exact where it matters.
constexpr std::int64_t kWrittenExponentBound = 100000000000000000LL;

struct Product128 {
  std::uint64_t high;
  std::uint64_t low;
};

Product128 Multiply(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
  return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
#else
  // Schoolbook product of 32-bit halves. middle adds three terms below 2^32, so it cannot
  // overflow, and its upper half is the carry into the high word.
  const std::uint64_t mask = 0xFFFFFFFFULL;
  std::uint64_t aLow = a & mask, aHigh = a >> 32, bLow = b & mask, bHigh = b >> 32;
  std::uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
  std::uint64_t middle = (ll >> 32) + (lh & mask) + (hl & mask);
  return {hh + (lh >> 32) + (hl >> 32) + (middle >> 32), (middle << 32) | (ll & mask)};
#endif
}

// The builtin is undefined for 0; Scaled returns for a zero value before it gets here.
int BitLength(std::uint64_t m) { return 64 - __builtin_clzll(m); }

// m (top bit set) times the power; binaryExponent follows the scale.
void Scale(std::uint64_t& m, int& binaryExponent, const PowerOfTen& power) {
  // Both factors are at least 2^63, so the product is at least 2^126 and one shift restores the
  // top bit. For 5 x 10, 0xA0... times 0xA0... has the high word 0x64..., which becomes 0xC8...
  // with the exponent lowered by one.
  Product128 p = Multiply(m, power.mantissa);
  if ((p.high >> 63) == 0) {
    p.high = (p.high << 1) | (p.low >> 63);
    p.low <<= 1;
    --binaryExponent;
  }
  const std::uint64_t half = 1ULL << 63;
  if (p.low > half || (p.low == half && (p.high & 1) != 0)) {
    if (++p.high == 0) {
      // Carried out to 2^64: the same value as 2^63 one binary place up.
      p.high = half;
      ++binaryExponent;
    }
  }
  m = p.high;
  binaryExponent += power.exponent;
}

// m shifted right by 1 to 64 places, rounded to nearest with ties to even.
std::uint64_t ShiftRounded(std::uint64_t m, int shift) {
  // A 64-bit shift by 64 is undefined, so this case stands apart. Nothing would be kept, and 0 is
  // even, so exactly half (2^63) rounds down to 0.
  if (shift == 64) return m > (1ULL << 63) ? 1 : 0;
  std::uint64_t kept = m >> shift;
  std::uint64_t rest = m & ((1ULL << shift) - 1);
  std::uint64_t half = 1ULL << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return kept;
}

double FromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// value x 10^exponent for value below 10^17.
double Scaled(std::uint64_t value, std::int64_t exponent) {
  if (value == 0) return 0.0;
  if (exponent > kMaxExponent) return std::numeric_limits<double>::infinity();
  if (exponent < kMinExponent) return 0.0;
  const int p = static_cast<int>(exponent);
  const int b = BitLength(value);
  // With the top bit set, as Scale needs, the number is m / 2^64 x 2^(b + e), its first factor in
  // [1/2, 1).
  std::uint64_t m = value << (64 - b);
  int e = 0;
  if (p > 0 && p <= 27) {
    Scale(m, e, decimal_detail::kSmallPowers[p - 1]);
  } else if (p > 27) {
    // Splits 10^p into 10^(28k - 1) x 10^r with r from 0 to 27. For p = 308, k is 11 and r is 1,
    // giving 10^307 x 10^1; k never passes the table's end because p is at most 308.
    int k = (p + 1) / 28, r = p + 1 - 28 * k;
    Scale(m, e, decimal_detail::kLargePowers[k - 1]);
    if (r != 0) Scale(m, e, decimal_detail::kSmallPowers[r - 1]);
  } else if (p < 0) {
    // k is rounded up so that r is never negative: p = -30 gives k = 2 and r = 26, that is 10^-56
    // x 10^26. The lowest p, -340, gives k = 13, the last row.
    int k = (-p - 1) / 28 + 1, r = p + 28 * k;
    Scale(m, e, decimal_detail::kNegativePowers[k - 1]);
    if (r != 0) Scale(m, e, decimal_detail::kSmallPowers[r - 1]);
  }
  int x = b + e;
  // The value lies in [2^(x - 1), 2^x), so it is normal from x = -1021 up.
  if (x > -1022) {
    std::uint64_t mantissa = ShiftRounded(m, 11);
    // Rounding 53 one bits up carries into a 54th; halving and raising x keeps the value. This
    // comes before the overflow test, as the carry can take x from 1024 to 1025.
    if (mantissa == (1ULL << 53)) {
      mantissa >>= 1;
      ++x;
    }
    if (x > 1024) return std::numeric_limits<double>::infinity();
    // The stored exponent is (x - 1) + 1023, and the mask drops the leading bit that the format
    // implies. For 50, x is 6 and the stored exponent 1028.
    return FromBits((static_cast<std::uint64_t>(x + 1022) << 52) | (mantissa & ((1ULL << 52) - 1)));
  }
  // Subnormals count units of 2^-1074, so x = -1022 needs a shift of 12 and each lower x one more.
  // Past 64 the value is under half a unit.
  int shift = 12 - (x + 1022);
  if (shift > 64) return 0.0;
  // A result that rounds up to 2^52 is the bit pattern of the smallest normal.
  return FromBits(ShiftRounded(m, shift));
}

template <typename Unit>
bool IsDigit(Unit c) {
  return c >= '0' && c <= '9';
}

template <typename Unit>
bool IsBlank(Unit c) {
  return c == ' ' || c == '\t' || (c >= 10 && c <= 13);
}

template <typename Unit>
bool IsExponentLetter(Unit c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D';
}

template <typename Unit>
double Parse(const Unit* p) {
  if (p == nullptr) return 0.0;
  while (IsBlank(*p)) ++p;
  bool negative = false;
  if (*p == '+') {
    ++p;
  } else if (*p == '-') {
    negative = true;
    ++p;
  }
  std::uint64_t value = 0;
  int kept = 0;
  bool seen = false, point = false;
  // 64 bits, as the count of digits is bounded only by the text's length.
  std::int64_t exponent = 0;
  for (;; ++p) {
    Unit c = *p;
    if (IsDigit(c)) {
      seen = true;
      // Leading zeros do not use up the 17 digits, but after the point they still lower the
      // exponent: "0.0012" becomes 12 x 10^-4. Once 17 are kept, further whole digits raise the
      // exponent and further decimals are dropped without rounding.
      if (kept < kMaxDigits) {
        if (point) --exponent;
        if (kept > 0 || c != '0') {
          value = value * 10 + static_cast<unsigned>(c - '0');
          ++kept;
        }
      } else if (!point) {
        ++exponent;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // The sign of zero survives only if a digit was read: "-0" gives -0.0, but "-" gives 0.0.
  if (kept == 0) return seen && negative ? -0.0 : 0.0;
  if (IsExponentLetter(*p)) {
    const Unit* q = p + 1;
    bool exponentNegative = false;
    if (*q == '+' || *q == ' ') {
      ++q;
    } else if (*q == '-') {
      exponentNegative = true;
      ++q;
    }
    // An exponent letter without digits after it is ignored, so "1e+" reads as 1.
    if (IsDigit(*q)) {
      std::int64_t written = 0;
      // The last step starts below 10^17, so written stays below 10^18.
      for (; IsDigit(*q); ++q)
        if (written < kWrittenExponentBound) written = written * 10 + (*q - '0');
      exponent += exponentNegative ? -written : written;
    }
  }
  double result = Scaled(value, exponent);
  return negative ? -result : result;
}

template <typename Unit>
const Unit* NumberEnd(const Unit* start) {
  const Unit* p = start;
  while (IsBlank(*p)) ++p;
  if (*p == '+' || *p == '-') ++p;
  bool digits = false;
  for (; IsDigit(*p); ++p) digits = true;
  if (*p == '.')
    for (++p; IsDigit(*p); ++p) digits = true;
  // Without a digit the result is the very start, before any skipped blanks or sign, so a caller
  // can tell that nothing was read.
  if (!digits) return start;
  if (IsExponentLetter(*p)) {
    // q looks ahead, and p follows only when a digit is found: for "12e+" the end stays at the
    // "e".
    const Unit* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (IsDigit(*q)) {
      while (IsDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

}  // namespace

double ParseDouble(const unsigned short* text) { return Parse(text); }

double ParseDoubleNarrow(const char* text) { return Parse(text); }

double ParseDoubleWithEnd(const unsigned short* text, const unsigned short** end) {
  if (end == nullptr) return ParseDouble(text);
  // NumberEnd dereferences its argument at once, so a null text must be answered here.
  if (text == nullptr) {
    *end = nullptr;
    return 0.0;
  }
  *end = NumberEnd(text);
  return ParseDouble(text);
}

double ParseDecimalCore(const unsigned char* digits, int count, int exponent) {
  if (digits == nullptr || count <= 0) return 0.0;
  std::uint64_t value = 0;
  int used = count < kMaxDigits ? count : kMaxDigits;
  for (int i = 0; i < used; ++i) value = value * 10 + digits[i];
  // The sum is taken in 64 bits so that a large exponent plus the unused digits cannot overflow.
  // Twenty digits with exponent -3 become 17 digits with exponent 0.
  return Scaled(value, static_cast<std::int64_t>(exponent) + (count - used));
}
