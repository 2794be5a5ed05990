/*
 * Orders two texts, given as pointer pairs, counted units or zero-terminated strings, in bytes or
 * 16-bit units, and answers with a negative, zero or positive int. The public functions are thin
 * overloads over templates in the unnamed namespace. The case-insensitive range comparison first
 * tries to settle the answer in place and asks the system's locale-aware comparison only when that
 * gives kNoCaseUndecided. The ordinal, runtime-mapped and UTF-8 comparisons each walk the units
 * with their own rule. A range with a null start is treated as empty, and where one range is a
 * prefix of the other the result is often a length difference, so callers should rely on the sign
 * alone.
 */
#include "kx/pvl/StringCompare.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cwctype>
#include <type_traits>

#include "kx/pvl/Utf8.h"
#include "kx/pvl/osdep/CharacterAttributes.h"
#include "platform/TextServices.h"

namespace kx {
namespace pvl {

namespace {

using detail::kNoCaseUndecided;

// Differences of lengths up to 2^32 keep their sign in the int result.
int Clamped(std::ptrdiff_t d) {
  if (d > INT_MAX) return INT_MAX;
  // The lower bound is -INT_MAX and not INT_MIN, so a result can be negated without overflow.
  if (d < -INT_MAX) return -INT_MAX;
  return static_cast<int>(d);
}

// A null start stays null whatever the count, so no arithmetic is done on a null pointer and the
// range comes out empty.
template <typename Unit>
const Unit* EndOf(const Unit* p, std::uint32_t n) {
  return p != nullptr ? p + n : p;
}

// The system takes int counts, and a negative one would tell it to look for a terminator, so a
// large count must not wrap in the cast.
int SystemCount(std::ptrdiff_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

// The system refuses null texts even when empty.
const unsigned short kEmptyWide = 0;

int SystemNoCase(const unsigned short* a, std::ptrdiff_t na, const unsigned short* b, std::ptrdiff_t nb) {
  if (a == nullptr) a = &kEmptyWide;
  if (b == nullptr) b = &kEmptyWide;
  return SystemCompareResult(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE,
                                            reinterpret_cast<LPCWSTR>(a), SystemCount(na),
                                            reinterpret_cast<LPCWSTR>(b), SystemCount(nb)));
}

int SystemNoCase(const char* a, std::ptrdiff_t na, const char* b, std::ptrdiff_t nb) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  return SystemCompareResult(
      CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a, SystemCount(na), b, SystemCount(nb)));
}

// A zero unit's difference: 16-bit units as unsigned values, bytes as signed.
inline int ZeroRunDifference(unsigned short a, unsigned short b) { return static_cast<int>(a) - b; }
// Byte 0xE9 against a zero byte gives -23 - 0 = -23, so here it sorts before the zero, while the
// ordinal comparisons would put it after.
inline int ZeroRunDifference(char a, char b) {
  return static_cast<int>(static_cast<signed char>(a)) - static_cast<signed char>(b);
}

// Looks only at positions both ranges have: a zero in the tail of the longer one is not reported.
// The result is -1 when there is none.
template <typename Unit>
std::int64_t FirstZero(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  for (std::ptrdiff_t i = 0; a + i < aEnd && b + i < bEnd; ++i) {
    if (a[i] == 0 || b[i] == 0) return i;
  }
  return -1;
}

// Cuts both ranges at zero units and gives the system the pieces between them. For "A\0b" and
// "a\0C", the system finds "A" and "a" equal, the zeros match and are stepped over, and the last
// call compares "b" with "C" and returns -1.
template <typename Unit>
int NoCaseThroughSystem(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  while (a < aEnd && b < bEnd) {
    std::int64_t k = FirstZero(a, aEnd, b, bEnd);
    if (k < 0) break;
    // When a range starts with a zero, k is 0 and two empty pieces are compared. The loop below
    // then either returns or steps at least one unit, so the outer loop always ends.
    int r = SystemNoCase(a, static_cast<std::ptrdiff_t>(k), b, static_cast<std::ptrdiff_t>(k));
    if (r != 0) return r;
    a += k;
    b += k;
    while (a < aEnd && b < bEnd && (*a == 0 || *b == 0)) {
      if (*a != *b) return ZeroRunDifference(*a, *b);
      ++a;
      ++b;
    }
    // A range that ends right after the zeros is decided by length. If both end here, d is 0 and
    // the final call compares two empty ranges.
    if (a == aEnd || b == bEnd) {
      int d = Clamped((aEnd - a) - (bEnd - b));
      if (d != 0) return d;
    }
  }
  return SystemNoCase(a, aEnd - a, b, bEnd - b);
}

// Units are compared a machine word at a time while they are the same: names in an index share
// long prefixes.
template <typename Unit>
struct UnitWords {
  static constexpr std::ptrdiff_t kUnits = sizeof(std::uint64_t) / sizeof(Unit);
  // The lowest and the highest bit of every unit.
  static constexpr std::uint64_t kLow = ~std::uint64_t{0} / ((std::uint64_t{1} << (8 * sizeof(Unit))) - 1);
  // Dividing all ones by one unit's all ones leaves a 1 in each unit: 0x0101010101010101 for
  // bytes. Shifted left by 7 it becomes 0x8080808080808080; 16-bit units shift by 15.
  static constexpr std::uint64_t kHigh = kLow << (8 * sizeof(Unit) - 1);
};

// How many leading units of a and b, up to n, are the same; sets `zero` when one of them is 0.
template <typename Unit>
inline std::ptrdiff_t SameUnits(const Unit* a, const Unit* b, std::ptrdiff_t n, bool& zero) {
  typedef UnitWords<Unit> W;
  std::ptrdiff_t i = 0;
  // Both pointers must have n readable units. The flag `zero` is only ever raised, never cleared,
  // so the caller sets it to false first and can carry it across several calls.
  for (; n - i >= W::kUnits; i += W::kUnits) {
    std::uint64_t x;
    std::uint64_t y;
    // Copying through memcpy allows ranges that do not start on an eight-byte boundary.
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    // The differing word is left to the unit loop below, which finds the exact position without
    // depending on byte order.
    if (x != y) break;
    // The high bit of every zero unit (and of none when there is none).
    zero = zero || ((x - W::kLow) & ~x & W::kHigh) != 0;
  }
  // Stops in front of the first differing pair, so a zero inside that pair is not recorded in
  // `zero`; callers that care must test the pair themselves.
  for (; i < n && a[i] == b[i]; ++i) zero = zero || a[i] == 0;
  return i;
}

// The answer of NoCaseThroughSystem where it follows without the system's comparison, else
// kNoCaseUndecided. Identical ranges are equal on every platform: each run the system would
// compare equals itself. Where the system's comparison is the ordinal one of folded units, equal
// units go by and a pair of plain ASCII units decides by folding; a difference after a zero unit
// or beyond ASCII is left to the system, and so is every other difference where the system compares
// linguistically (by the locale's rules, which need not agree with folding even on ASCII).
template <typename Unit>
inline int NoCaseInPlace(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  // Unsigned values are needed for the 0x80 test: a signed char above 0x7F would be negative and
  // pass for ASCII.
  typedef typename std::make_unsigned<Unit>::type Value;
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  const std::ptrdiff_t na = aEnd - a;
  const std::ptrdiff_t nb = bEnd - b;
  bool zero = false;
  if (!kSystemNoCaseIsOrdinalFold) {
    // The lengths are compared first because SameUnits reads na units from b as well.
    return na == nb && SameUnits(a, b, na, zero) == na ? 0 : kNoCaseUndecided;
  }
  const std::ptrdiff_t n = na < nb ? na : nb;
  std::ptrdiff_t i = SameUnits(a, b, n, zero);
  while (i < n) {
    const Value x = static_cast<Value>(a[i]);
    const Value y = static_cast<Value>(b[i]);
    // Once a zero has gone by, any later difference belongs to a separate piece for the system, so
    // folding may no longer decide it.
    if (zero || x == 0 || y == 0 || x >= 0x80 || y >= 0x80) return kNoCaseUndecided;
    const unsigned short fx = FoldAsciiCase(x);
    const unsigned short fy = FoldAsciiCase(y);
    if (fx != fy) return fx < fy ? -1 : 1;
    ++i;
    // The pair that folded alike has been passed by hand; word-wise skipping resumes behind it.
    i += SameUnits(a + i, b + i, n - i, zero);
  }
  if (na == nb) return 0;
  // After a zero, the system path may return the length difference itself: "a\0" against "a\0bcd"
  // gives -3 there, not -1.
  return zero ? kNoCaseUndecided : (na < nb ? -1 : 1);
}

template <typename Unit>
int NoCaseRange(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  const int r = NoCaseInPlace(a, aEnd, b, bEnd);
  return r != kNoCaseUndecided ? r : NoCaseThroughSystem(a, aEnd, b, bEnd);
}

template <typename Unit>
int OrdinalRange(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  typedef typename std::make_unsigned<Unit>::type Value;
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  if (a == aEnd) return Clamped(-(bEnd - b));
  const std::ptrdiff_t na = aEnd - a;
  const std::ptrdiff_t nb = bEnd - b;
  bool zero = false;
  const std::ptrdiff_t i = SameUnits(a, b, na < nb ? na : nb, zero);
  // A differing pair gives -1 or 1, but a prefix gives the difference of lengths: "ab" against
  // "abcde" returns -3.
  if (i < na && i < nb) return static_cast<Value>(a[i]) < static_cast<Value>(b[i]) ? -1 : 1;
  return Clamped((na - i) - (nb - i));
}

template <typename Unit>
int OrdinalText(const Unit* a, const Unit* b) {
  typedef typename std::make_unsigned<Unit>::type Value;
  static const Unit kEmpty = 0;
  if (a == nullptr) a = &kEmpty;
  if (b == nullptr) b = &kEmpty;
  for (;; ++a, ++b) {
    // The terminator is the smallest unsigned value, so a text that is a prefix of the other sorts
    // first without a length test.
    if (*a != *b) return static_cast<Value>(*a) < static_cast<Value>(*b) ? -1 : 1;
    if (*a == 0) return 0;
  }
}

// Bytes are mapped to lower case but 16-bit units to upper case, which matters for characters
// between 'Z' and 'a': '_' sorts before 'A' as a byte (95 < 97) and after it as a unit (95 > 65).
// The cast is required because tolower accepts only unsigned char values and EOF.
inline int Mapped(char c) { return std::tolower(static_cast<unsigned char>(c)); }
inline int Mapped(unsigned short u) {
  std::wint_t m = std::towupper(static_cast<std::wint_t>(u));
  // A mapping that does not fit in 16 bits is dropped and the unit keeps its own value.
  return (static_cast<std::uint32_t>(m) >> 16) == 0 ? static_cast<int>(m) : u;
}

// As the runtime's case-insensitive byte comparison, which ends at a zero byte.
int RuntimeRange(const char* a, const char* aEnd, const char* b, const char* bEnd) {
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  for (; a < aEnd && b < bEnd; ++a, ++b) {
    int x = Mapped(*a);
    int y = Mapped(*b);
    if (x != y) return x < y ? -1 : 1;
    // Whatever follows a shared zero byte is ignored, so "a\0b" and "a\0c" are equal here.
    if (x == 0) return 0;
  }
  return Clamped((aEnd - a) - (bEnd - b));
}

// Every unit of the range counts, zero units included.
int UpperCaseRange(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                   const unsigned short* bEnd) {
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  for (; a < aEnd && b < bEnd; ++a, ++b) {
    int x = Mapped(*a);
    int y = Mapped(*b);
    if (x != y) return x < y ? -1 : 1;
  }
  return Clamped((aEnd - a) - (bEnd - b));
}

// The overload of Mapped follows Unit, so this one loop compares bytes in lower case and 16-bit
// units in upper case.
template <typename Unit>
int RuntimeText(const Unit* a, const Unit* b) {
  static const Unit kEmpty = 0;
  if (a == nullptr) a = &kEmpty;
  if (b == nullptr) b = &kEmpty;
  for (;; ++a, ++b) {
    int x = Mapped(*a);
    int y = Mapped(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

}  // namespace

int SystemCompareResult(int systemResult) {
  switch (systemResult) {
    case CSTR_LESS_THAN:
      return -1;
    case CSTR_GREATER_THAN:
      return 1;
    // The system returns 0 when the call fails, so a failure ends up here together with CSTR_EQUAL
    // and reads as equal.
    default:
      return 0;
  }
}

int CompareSystemNoCase(const unsigned short* a, std::uint32_t na, const unsigned short* b,
                        std::uint32_t nb) {
  // The whole range goes to the system in one call, without the cutting at zero units done by
  // NoCaseThroughSystem.
  return SystemNoCase(a, na, b, nb);
}

int CompareSystemNoCase(const char* a, std::uint32_t na, const char* b, std::uint32_t nb) {
  return SystemNoCase(a, na, b, nb);
}

// No flags are passed, so case counts. A result of 0 means the locale ranks the units as equal,
// not that their values are the same.
int CompareSystemUnits(unsigned short a, unsigned short b) {
  return SystemCompareResult(CompareStringW(LOCALE_USER_DEFAULT, 0, reinterpret_cast<LPCWSTR>(&a), 1,
                                            reinterpret_cast<LPCWSTR>(&b), 1));
}

std::int64_t FirstZeroOffset(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                             const unsigned short* bEnd) {
  return FirstZero(a, aEnd, b, bEnd);
}

std::int64_t FirstZeroOffset(const char* a, const char* aEnd, const char* b, const char* bEnd) {
  return FirstZero(a, aEnd, b, bEnd);
}

int CompareNoCaseRange(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                       const unsigned short* bEnd) {
  return NoCaseRange(a, aEnd, b, bEnd);
}

int CompareNoCaseRange(const char* a, const char* aEnd, const char* b, const char* bEnd) {
  return NoCaseRange(a, aEnd, b, bEnd);
}

namespace detail {

int NoCaseInPlace(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                  const unsigned short* bEnd) {
  // The full qualification is needed: the bare name would find this overload in detail and call
  // itself without end.
  return kx::pvl::NoCaseInPlace(a, aEnd, b, bEnd);
}

int NoCaseInPlace(const char* a, const char* aEnd, const char* b, const char* bEnd) {
  return kx::pvl::NoCaseInPlace(a, aEnd, b, bEnd);
}

int NoCaseThroughSystem(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                        const unsigned short* bEnd) {
  return kx::pvl::NoCaseThroughSystem(a, aEnd, b, bEnd);
}

int NoCaseThroughSystem(const char* a, const char* aEnd, const char* b, const char* bEnd) {
  return kx::pvl::NoCaseThroughSystem(a, aEnd, b, bEnd);
}

}  // namespace detail

int CompareNoCaseText(const unsigned short* a, const unsigned short* b) {
  // A count of -1 makes the system stop at the terminator, so both texts must be zero-terminated.
  return SystemCompareResult(CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE,
                                            reinterpret_cast<LPCWSTR>(a != nullptr ? a : &kEmptyWide), -1,
                                            reinterpret_cast<LPCWSTR>(b != nullptr ? b : &kEmptyWide), -1));
}

int CompareNoCaseText(const char* a, const char* b) {
  return SystemCompareResult(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a != nullptr ? a : "", -1,
                                            b != nullptr ? b : "", -1));
}

int CompareOrdinalRange(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                        const unsigned short* bEnd) {
  return OrdinalRange(a, aEnd, b, bEnd);
}

int CompareOrdinalRange(const char* a, const char* aEnd, const char* b, const char* bEnd) {
  return OrdinalRange(a, aEnd, b, bEnd);
}

int CompareOrdinalText(const unsigned short* a, const unsigned short* b) { return OrdinalText(a, b); }

int CompareOrdinalText(const char* a, const char* b) { return OrdinalText(a, b); }

int CompareRuntimeNoCaseRange(const char* a, const char* aEnd, const char* b, const char* bEnd) {
  return RuntimeRange(a, aEnd, b, bEnd);
}

int CompareRuntimeNoCaseText(const char* a, const char* b) { return RuntimeText(a, b); }

int CompareUpperCaseRange(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                          const unsigned short* bEnd) {
  return UpperCaseRange(a, aEnd, b, bEnd);
}

// With 16-bit units RuntimeText picks the upper-casing Mapped.
int CompareUpperCaseText(const unsigned short* a, const unsigned short* b) { return RuntimeText(a, b); }

int Utf8CompareRange(const char* a, const char* aEnd, const char* b, const char* bEnd, bool ignoreCase,
                     const osdep::CharacterAttributes& attributes) {
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  for (;;) {
    // The remainder is counted in bytes, not characters: "a" against "aé" gives -2, as é takes two
    // bytes in UTF-8.
    if (a == aEnd || b == bEnd) return Clamped((aEnd - a) - (bEnd - b));
    unsigned short ua;
    unsigned short ub;
    // The end test above is an equality, so the loop relies on each decoding step moving forward
    // and not passing the end.
    a = Utf8DecodeNext(a, aEnd, ua);
    b = Utf8DecodeNext(b, bEnd, ub);
    if (ignoreCase) {
      // Both units are raised to upper case first because CompareSystemUnits distinguishes case.
      ua = attributes.ToUpper(ua);
      ub = attributes.ToUpper(ub);
    }
    int r = CompareSystemUnits(ua, ub);
    if (r != 0) return r;
  }
}

int CompareUnitsNoCase(const unsigned short* a, std::uint32_t na, const unsigned short* b, std::uint32_t nb) {
  return NoCaseRange(a, EndOf(a, na), b, EndOf(b, nb));
}

int CompareUnitsNoCase(const char* a, std::uint32_t na, const char* b, std::uint32_t nb) {
  return NoCaseRange(a, EndOf(a, na), b, EndOf(b, nb));
}

int CompareUnitsOrdinal(const unsigned short* a, std::uint32_t na, const unsigned short* b,
                        std::uint32_t nb) {
  return OrdinalRange(a, EndOf(a, na), b, EndOf(b, nb));
}

int CompareUnitsOrdinal(const char* a, std::uint32_t na, const char* b, std::uint32_t nb) {
  return OrdinalRange(a, EndOf(a, na), b, EndOf(b, nb));
}

int CompareUtf8Units(const char* a, std::uint32_t na, const char* b, std::uint32_t nb, bool ignoreCase) {
  // The default locale is built once, so one set of attributes on it serves every call.
  static const osdep::CharacterAttributes attributes;
  return Utf8CompareRange(a, EndOf(a, na), b, EndOf(b, nb), ignoreCase, attributes);
}

}  // namespace pvl
}  // namespace kx
