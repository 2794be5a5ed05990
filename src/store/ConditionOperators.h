// The operators of the selection filter's conditions and their tests over typed value arrays.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "store/MatchWildcard.h"

namespace Corvane {
class IEnumCv;
}

// Operator codes of a condition. The codes 12 to 14 and those above 15 are refused.
enum ConditionOperatorCv : std::int32_t {
  coEqual = 0,
  coNotEqual = 1,
  coLess = 2,
  coLessOrEqual = 3,
  coGreater = 4,
  coGreaterOrEqual = 5,
  coAllIn = 6,  // every attribute value is one of the condition values
  coNotAllIn = 7,
  coAllFound = 8,  // every condition value is one of the attribute values
  coNotAllFound = 9,
  coPattern = 10,  // each attribute value matches the condition value as a pattern
  coNotPattern = 11,
  coReversePattern = 15,  // each condition value matches the attribute value as a pattern
};

// Whether a test exists for the code.
inline bool IsConditionOperator(std::int32_t op) {
  return (op >= coEqual && op <= coNotPattern) || op == coReversePattern;
}
// Whether the code negates the test of the code below it (1, 7, 9, 11).
inline bool IsNegatedOperator(std::int32_t op) {
  return op == coNotEqual || op == coNotAllIn || op == coNotAllFound || op == coNotPattern;
}
// Whether the test compares values position by position, so that it fails unless both sides have
// the same number of values.
inline bool IsPairwiseOperator(std::int32_t op) {
  return (op >= coEqual && op <= coGreaterOrEqual) || op == coPattern || op == coNotPattern ||
         op == coReversePattern;
}

// How texts compare: through the attribute's enumeration when there is one, else ignoring case unless
// the case-sensitive flag is set.
struct TextRuleCv {
  Corvane::IEnumCv* enumeration;
  std::int32_t caseSensitive;
};

// Whether codes 0 to 9 hold for n attribute values and k condition values, both arrays of the channel
// elements of `type`. Status 20 for a type that the test does not handle, or the code of an item name
// that the enumeration lacks (27); a status answers false whatever the code, the negated codes
// negating only a test that ends with status 0.
bool TestConditionValues(std::int32_t op, std::int32_t type, const void* attribute, std::int32_t n,
                         const void* condition, std::int32_t k, TextRuleCv rule, std::int32_t& status);

// Whether codes 10, 11 and 15 hold for n pairs of texts: with an enumeration each pair equal ignoring
// case, else each text matching its pattern, ignoring the case of A to Z unless the flag is set.
bool TestConditionPatterns(std::int32_t op, const WideString* attribute, const WideString* condition,
                           std::int32_t n, TextRuleCv rule, WildcardCharsCv chars);
