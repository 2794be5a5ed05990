// Comparison of texts and strings. The operators and CompareNoCase ignore
// case through the operating system's linguistic comparison in the user's
// default locale, so names that differ only in case are the same name in
// every lookup and ordered map; Compare is ordinal, unit by unit. Utf8String
// compares its text code unit by code unit.
//
// Every routine answers <0, 0 or >0. A failure of the system's comparison
// counts as equal.
#pragma once

#include <climits>
#include <cstdint>

#include "kx/pvl/StringBase.h"

namespace kx {
namespace pvl {

namespace osdep {
class CharacterAttributes;
}  // namespace osdep

// Ignoring case, run by run: text between zero units compares linguistically,
// zero units by value, and a text that is a proper prefix of the other (up to
// a zero unit) sorts first.
int CompareNoCaseRange(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                       const unsigned short* bEnd);
int CompareNoCaseRange(const char* a, const char* aEnd, const char* b, const char* bEnd);
// Zero-terminated texts; null is the empty text.
int CompareNoCaseText(const unsigned short* a, const unsigned short* b);
int CompareNoCaseText(const char* a, const char* b);

// Units as unsigned values; a proper prefix sorts first by the difference of
// the lengths.
int CompareOrdinalRange(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                        const unsigned short* bEnd);
int CompareOrdinalRange(const char* a, const char* aEnd, const char* b, const char* bEnd);
// Zero-terminated texts, null as empty; -1, 0 or +1.
int CompareOrdinalText(const unsigned short* a, const unsigned short* b);
int CompareOrdinalText(const char* a, const char* b);

// UTF-8 text, one decoded unit of each side at a time, upper-cased through
// `attributes` when ignoring case. A bad sequence throws InvalidSequence.
int Utf8CompareRange(const char* a, const char* aEnd, const char* b, const char* bEnd, bool ignoreCase,
                     const osdep::CharacterAttributes& attributes);

// Through the C runtime's case mappings instead of the system: bytes lowered
// as with a case-insensitive strncmp (ending where both reach a zero byte),
// 16-bit units upper-cased with towupper (the range form reads every unit,
// zero units too). A proper prefix sorts first.
int CompareRuntimeNoCaseRange(const char* a, const char* aEnd, const char* b, const char* bEnd);
int CompareRuntimeNoCaseText(const char* a, const char* b);
int CompareUpperCaseRange(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                          const unsigned short* bEnd);
int CompareUpperCaseText(const unsigned short* a, const unsigned short* b);

// The system's comparison of two counted texts ignoring case, of two single
// units with no flags, and its answer as -1, 0 or +1 (failure: 0).
int CompareSystemNoCase(const unsigned short* a, std::uint32_t na, const unsigned short* b, std::uint32_t nb);
int CompareSystemNoCase(const char* a, std::uint32_t na, const char* b, std::uint32_t nb);
int CompareSystemUnits(unsigned short a, unsigned short b);
int SystemCompareResult(int systemResult);

// Offset of the first zero unit in either range (tested in `a` first at each
// offset), or -1 when a range ends before one is found.
std::int64_t FirstZeroOffset(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                             const unsigned short* bEnd);
std::int64_t FirstZeroOffset(const char* a, const char* aEnd, const char* b, const char* bEnd);

// The two ways CompareNoCaseRange finds its answer, for tests that hold them together: in place,
// without the system's comparison, where that gives the system's answer (kNoCaseUndecided
// elsewhere), and run by run through the system alone.
namespace detail {
constexpr int kNoCaseUndecided = INT_MIN;
int NoCaseInPlace(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                  const unsigned short* bEnd);
int NoCaseInPlace(const char* a, const char* aEnd, const char* b, const char* bEnd);
int NoCaseThroughSystem(const unsigned short* a, const unsigned short* aEnd, const unsigned short* b,
                        const unsigned short* bEnd);
int NoCaseThroughSystem(const char* a, const char* aEnd, const char* b, const char* bEnd);
}  // namespace detail

}  // namespace pvl
}  // namespace kx
