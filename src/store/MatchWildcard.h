// Wildcard patterns of the selection filter's conditions.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"

// The three characters that a pattern gives a meaning: one unit, any run of units, and the escape
// that makes the next pattern unit a literal.
struct WildcardCharsCv {
  unsigned short anyCharacter;
  unsigned short anySequence;
  unsigned short escape;
};

// 1 when the whole text matches the pattern, else 0. The any-sequence character is tested first, then
// the escape, then the any-character; an escape at the very end of the pattern stands for itself.
// Units compare exactly.
std::int32_t MatchWildcard(const WideString& text, const WideString& pattern, unsigned short anyCharacter,
                           unsigned short anySequence, unsigned short escape);

// The same over unit ranges; with foldAscii both sides count A to Z as a to z, as if both had been
// lowered first (wildcard characters included). Time grows with the text length times the pattern
// length at most, and no stack beyond a few words is used.
bool MatchWildcardUnits(const unsigned short* text, std::uint32_t textLength, const unsigned short* pattern,
                        std::uint32_t patternLength, WildcardCharsCv chars, bool foldAscii);
