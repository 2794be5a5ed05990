/*
 * Evaluates a condition's operator on two arrays whose element type is known only at run time.
 * TestConditionValues turns the type code into a C++ type, TestTyped picks the test for the
 * operator, and the Elements specialization for that type compares the values. A failure travels
 * up through the status reference, and negation is applied once, at the end. TestConditionPatterns
 * is a separate path for texts with wildcards and reports no status.
 */
#include "store/ConditionOperators.h"

#include <cstring>
#include <type_traits>

#include "store/ChannelTypes.h"
#include "store/IEnumCv.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

// Takes the sign of a three-way comparison. TestTyped lets just the codes 2 to 5 through to the
// ordering tests, so the default branch stands for coGreaterOrEqual.
bool OrderHolds(std::int32_t op, int order) {
  switch (op) {
    case coLess:
      return order < 0;
    case coLessOrEqual:
      return order <= 0;
    case coGreater:
      return order > 0;
    default:
      return order >= 0;
  }
}

// Written with the operators themselves, so that a comparison with a NaN is false.
template <typename T>
bool OrderHolds(std::int32_t op, const T& a, const T& c) {
  switch (op) {
    case coLess:
      return a < c;
    case coLessOrEqual:
      return a <= c;
    case coGreater:
      return a > c;
    default:
      // Writing this as !(a < c) would make 3.0 >= NaN true.
      return a >= c;
  }
}

// The item value of an enumeration text; false with the enumeration's code when it lacks the name.
bool ItemValue(Corvane::IEnumCv* enumeration, const WideString& text, std::int32_t& value, std::int32_t& status) {
  try {
    value = enumeration->GetItemValue(text);
    return true;
  } catch (cErrCodeCv code) {
    // The enumeration reports a missing name by throwing the bare code. It becomes a status here,
    // and value keeps what it held before.
    status = code;
    return false;
  }
}

bool TextsEqualIgnoringCaseByFlag(const WideString& a, const WideString& c, std::int32_t caseSensitive) {
  return caseSensitive == 0 ? a.CompareNoCase(c) == 0 : a.Compare(c) == 0;
}

// Element rules by kind: numbers, points in time, texts and instance references.
template <typename T, typename Enable = void>
struct Elements {
  // Arrays equal by their bytes: floats by their bits.
  static bool ArraysEqual(const T* a, const T* c, std::int32_t n, TextRuleCv, std::int32_t&) {
    // The test for n == 0 keeps memcmp from being called with null pointers. By bits, a NaN equals
    // an identical NaN and 0.0 differs from -0.0, the reverse of what Equal below answers.
    return n == 0 || std::memcmp(a, c, std::size_t(n) * sizeof(T)) == 0;
  }
  static bool Ordered(std::int32_t op, const T& a, const T& c, TextRuleCv, std::int32_t&) {
    return OrderHolds(op, a, c);
  }
  static bool Equal(const T& a, const T& c, TextRuleCv, std::int32_t&) { return a == c; }
};

template <>
struct Elements<Corvane::ToTimeCv> {
  typedef Corvane::ToTimeCv T;
  static bool ArraysEqual(const T* a, const T* c, std::int32_t n, TextRuleCv, std::int32_t&) {
    for (std::int32_t i = 0; i < n; ++i)
      if (!(a[i] == c[i])) return false;
    return true;
  }
  static bool Ordered(std::int32_t op, const T& a, const T& c, TextRuleCv, std::int32_t&) {
    return OrderHolds(op, a, c);
  }
  static bool Equal(const T& a, const T& c, TextRuleCv, std::int32_t&) { return a == c; }
};

template <>
struct Elements<WideString> {
  typedef WideString T;
  static bool ArraysEqual(const T* a, const T* c, std::int32_t n, TextRuleCv rule, std::int32_t&) {
    for (std::int32_t i = 0; i < n; ++i) {
      // With an enumeration the names are compared directly, without a lookup, so a name that the
      // enumeration lacks sets no status here, unlike in Ordered and Equal.
      const bool same = rule.enumeration != nullptr ? a[i].CompareNoCase(c[i]) == 0
                                                    : TextsEqualIgnoringCaseByFlag(a[i], c[i], rule.caseSensitive);
      if (!same) return false;
    }
    return true;
  }
  static bool Ordered(std::int32_t op, const T& a, const T& c, TextRuleCv rule, std::int32_t& status) {
    if (rule.enumeration == nullptr) {
      return OrderHolds(op, rule.caseSensitive == 0 ? a.CompareNoCase(c) : a.Compare(c));
    }
    std::int32_t va = 0;
    std::int32_t vc = 0;
    // Names are ordered by item value, not by spelling: with Low = 1 and High = 3, Low is less
    // than High. The first failed lookup ends the test and leaves its code in status.
    if (!ItemValue(rule.enumeration, a, va, status) || !ItemValue(rule.enumeration, c, vc, status)) return false;
    return OrderHolds(op, va, vc);
  }
  static bool Equal(const T& a, const T& c, TextRuleCv rule, std::int32_t& status) {
    if (rule.enumeration == nullptr) return TextsEqualIgnoringCaseByFlag(a, c, rule.caseSensitive);
    std::int32_t va = 0;
    std::int32_t vc = 0;
    if (!ItemValue(rule.enumeration, a, va, status) || !ItemValue(rule.enumeration, c, vc, status)) return false;
    return va == vc;
  }
};

// Instance references: the condition's array holds the same pointer bits, compared as bytes.
template <typename T>
struct Elements<T, typename std::enable_if<std::is_pointer<T>::value>::type> {
  static bool ArraysEqual(const T* a, const T* c, std::int32_t n, TextRuleCv, std::int32_t&) {
    return n == 0 || std::memcmp(a, c, std::size_t(n) * sizeof(T)) == 0;
  }
  static bool Equal(const T& a, const T& c, TextRuleCv, std::int32_t&) {
    return std::memcmp(&a, &c, sizeof(T)) == 0;
  }
};

// Whether every value of `every` equals some value of `some`.
template <typename T>
bool EveryIsAmong(const T* every, std::int32_t nEvery, const T* some, std::int32_t nSome, TextRuleCv rule,
                  std::int32_t& status) {
  // With no values in every the answer is true, and with none in some it is false. Repeats do not
  // count: {2, 2} is among {2}.
  for (std::int32_t i = 0; i < nEvery; ++i) {
    bool found = false;
    for (std::int32_t j = 0; j < nSome && !found; ++j) {
      found = Elements<T>::Equal(every[i], some[j], rule, status);
      if (status != cErrOk) return false;
    }
    if (!found) return false;
  }
  return true;
}

template <typename T>
bool TestTyped(std::int32_t op, const T* a, std::int32_t n, const T* c, std::int32_t k, TextRuleCv rule,
               std::int32_t& status) {
  switch (op) {
    case coEqual:
    case coNotEqual:
      // coNotEqual gets the plain answer here, and TestConditionValues inverts it. Two values
      // against three therefore give false here and true for coNotEqual in the end.
      return n == k && Elements<T>::ArraysEqual(a, c, n, rule, status);
    case coLess:
    case coLessOrEqual:
    case coGreater:
    case coGreaterOrEqual:
      if (n != k) return false;
      // The pointer specialization has no Ordered, so the loop must be discarded at compile time
      // for references; an ordinary if would not compile.
      if constexpr (std::is_pointer<T>::value) {
        // References have no order.
        status = cErrDataType;
        return false;
      } else {
        // The relation must hold at each position: {1, 5} is not less than {2, 4}, because 5 < 4
        // fails. Two empty arrays pass.
        for (std::int32_t i = 0; i < n; ++i) {
          if (!Elements<T>::Ordered(op, a[i], c[i], rule, status)) return false;
        }
        return true;
      }
    case coAllIn:
    case coNotAllIn:
      return EveryIsAmong(a, n, c, k, rule, status);
    case coAllFound:
    case coNotAllFound:
      // The same search with the sides swapped: for attribute values {1, 2, 3} and condition
      // values {1, 3}, coAllFound holds but coAllIn does not, as 2 is missing.
      return EveryIsAmong(c, k, a, n, rule, status);
    default:
      status = cErrUnknownSelector;
      return false;
  }
}

}  // namespace

bool TestConditionValues(std::int32_t op, std::int32_t type, const void* attribute, std::int32_t n,
                         const void* condition, std::int32_t k, TextRuleCv rule, std::int32_t& status) {
  status = cErrOk;
  bool result = false;
  // The tag serves for its type alone. The casts trust the caller that both arrays really hold
  // elements of that type.
  const bool handled = DispatchChannelType(type, [&](auto* tag) {
    typedef typename std::remove_pointer<decltype(tag)>::type T;
    result = TestTyped(op, static_cast<const T*>(attribute), n, static_cast<const T*>(condition), k, rule, status);
  });
  if (!handled) {
    status = cErrDataType;
    return false;
  }
  // Must come before the negation, or a failed lookup would make coNotAllIn answer true.
  if (status != cErrOk) return false;
  return IsNegatedOperator(op) ? !result : result;
}

bool TestConditionPatterns(std::int32_t op, const WideString* attribute, const WideString* condition,
                           std::int32_t n, TextRuleCv rule, WildcardCharsCv chars) {
  const bool fold = rule.caseSensitive == 0;
  for (std::int32_t i = 0; i < n; ++i) {
    bool match;
    if (rule.enumeration != nullptr) {
      // Names of an enumeration are compared whole, so wildcard characters in them count as
      // ordinary characters and the direction of the operator does not matter.
      match = attribute[i].CompareNoCase(condition[i]) == 0;
    } else {
      const WideString& text = op == coReversePattern ? condition[i] : attribute[i];
      const WideString& pattern = op == coReversePattern ? attribute[i] : condition[i];
      match = MatchWildcardUnits(text.CStr(), text.Length(), pattern.CStr(), pattern.Length(), chars, fold);
    }
    // The first mismatch settles the answer: false for coPattern and coReversePattern, true for
    // coNotPattern. With n = 0 the loop is skipped, so coNotPattern is false and the other two are
    // true.
    if (!match) return op == coNotPattern;
  }
  return op != coNotPattern;
}
