#include "kx/pvl/StringCompare.h"

#include <cctype>
#include <climits>
#include <cstddef>
#include <cwctype>
#include <type_traits>

#include "kx/pvl/Utf8.h"
#include "kx/pvl/osdep/CharacterAttributes.h"
#include "platform/TextServices.h"

namespace kx {
namespace pvl {

namespace {

// Differences of lengths up to 2^32 keep their sign in the int result.
int Clamped(std::ptrdiff_t d) {
  if (d > INT_MAX) return INT_MAX;
  if (d < -INT_MAX) return -INT_MAX;
  return static_cast<int>(d);
}

template <typename Unit>
const Unit* EndOf(const Unit* p, std::uint32_t n) {
  return p != nullptr ? p + n : p;
}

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
inline int ZeroRunDifference(char a, char b) {
  return static_cast<int>(static_cast<signed char>(a)) - static_cast<signed char>(b);
}

template <typename Unit>
std::int64_t FirstZero(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  for (std::ptrdiff_t i = 0; a + i < aEnd && b + i < bEnd; ++i) {
    if (a[i] == 0 || b[i] == 0) return i;
  }
  return -1;
}

template <typename Unit>
int NoCaseRange(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  while (a < aEnd && b < bEnd) {
    std::int64_t k = FirstZero(a, aEnd, b, bEnd);
    if (k < 0) break;
    int r = SystemNoCase(a, static_cast<std::ptrdiff_t>(k), b, static_cast<std::ptrdiff_t>(k));
    if (r != 0) return r;
    a += k;
    b += k;
    while (a < aEnd && b < bEnd && (*a == 0 || *b == 0)) {
      if (*a != *b) return ZeroRunDifference(*a, *b);
      ++a;
      ++b;
    }
    if (a == aEnd || b == bEnd) {
      int d = Clamped((aEnd - a) - (bEnd - b));
      if (d != 0) return d;
    }
  }
  return SystemNoCase(a, aEnd - a, b, bEnd - b);
}

template <typename Unit>
int OrdinalRange(const Unit* a, const Unit* aEnd, const Unit* b, const Unit* bEnd) {
  typedef typename std::make_unsigned<Unit>::type Value;
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  if (a == aEnd) return Clamped(-(bEnd - b));
  for (; a < aEnd && b < bEnd; ++a, ++b) {
    if (*a != *b) return static_cast<Value>(*a) < static_cast<Value>(*b) ? -1 : 1;
  }
  return Clamped((aEnd - a) - (bEnd - b));
}

template <typename Unit>
int OrdinalText(const Unit* a, const Unit* b) {
  typedef typename std::make_unsigned<Unit>::type Value;
  static const Unit kEmpty = 0;
  if (a == nullptr) a = &kEmpty;
  if (b == nullptr) b = &kEmpty;
  for (;; ++a, ++b) {
    if (*a != *b) return static_cast<Value>(*a) < static_cast<Value>(*b) ? -1 : 1;
    if (*a == 0) return 0;
  }
}

inline int Mapped(char c) { return std::tolower(static_cast<unsigned char>(c)); }
inline int Mapped(unsigned short u) {
  std::wint_t m = std::towupper(static_cast<std::wint_t>(u));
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
    default:
      return 0;
  }
}

int CompareSystemNoCase(const unsigned short* a, std::uint32_t na, const unsigned short* b,
                        std::uint32_t nb) {
  return SystemNoCase(a, na, b, nb);
}

int CompareSystemNoCase(const char* a, std::uint32_t na, const char* b, std::uint32_t nb) {
  return SystemNoCase(a, na, b, nb);
}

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

int CompareNoCaseText(const unsigned short* a, const unsigned short* b) {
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

int CompareUpperCaseText(const unsigned short* a, const unsigned short* b) { return RuntimeText(a, b); }

int Utf8CompareRange(const char* a, const char* aEnd, const char* b, const char* bEnd, bool ignoreCase,
                     const osdep::CharacterAttributes& attributes) {
  if (a == nullptr) aEnd = a;
  if (b == nullptr) bEnd = b;
  for (;;) {
    if (a == aEnd || b == bEnd) return Clamped((aEnd - a) - (bEnd - b));
    unsigned short ua;
    unsigned short ub;
    a = Utf8DecodeNext(a, aEnd, ua);
    b = Utf8DecodeNext(b, bEnd, ub);
    if (ignoreCase) {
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
