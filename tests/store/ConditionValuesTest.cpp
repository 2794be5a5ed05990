// The tests of condition operators over typed arrays, the wildcard matcher and the typed arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "store/ConditionOperators.h"
#include "store/IEnumCv.h"
#include "store/MatchWildcard.h"
#include "store/TypedArray.h"
#include "support/TaskAllocFailure.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

using model_test::W;

// One case: the operator, the values on both sides, and the expected answer and status. The rows
// are filled by position, so a field moved here silently changes what they mean. A caseSensitive
// of 0 ignores case.
template <typename T>
struct Row {
  const char* what;
  std::int32_t op;
  std::vector<T> attribute;
  std::vector<T> condition;
  bool match;
  std::int32_t status;
  std::int32_t caseSensitive;
};

// The values travel as untyped pointers, so T must be the element type that belongs to the type
// code. An empty vector may give a null pointer, which is why the counts are passed beside it.
// Without an enumeration, texts are compared as plain texts.
template <typename T>
void Check(std::int32_t type, const std::vector<Row<T>>& rows, Corvane::IEnumCv* enumeration = nullptr) {
  for (const Row<T>& row : rows) {
    std::int32_t status = -1;
    const bool match = TestConditionValues(row.op, type, row.attribute.data(),
                                           static_cast<std::int32_t>(row.attribute.size()), row.condition.data(),
                                           static_cast<std::int32_t>(row.condition.size()),
                                           TextRuleCv{enumeration, row.caseSensitive}, status);
    EXPECT_EQ(match, row.match) << row.what;
    EXPECT_EQ(status, row.status) << row.what;
  }
}

TEST(ConditionValuesTest, IntegersByOperator) {
  // coAllIn asks whether each attribute value occurs in the condition, coAllFound the reverse: {1,
  // 2} against {1, 2, 3} passes the first and fails the second, because 3 is missing. An empty
  // side that is asked about passes. Order operators work pair by pair and need equal counts, so
  // {1, 5} against {2, 5} fails coLess at its second pair.
  Check<std::int32_t>(dtI32, {
      {"equal", coEqual, {1, 2}, {1, 2}, true, 0, 0},
      {"equal, other order", coEqual, {1, 2}, {2, 1}, false, 0, 0},
      {"equal, fewer values", coEqual, {1, 2}, {1}, false, 0, 0},
      {"not equal, fewer values", coNotEqual, {1, 2}, {1}, true, 0, 0},
      {"not equal, same values", coNotEqual, {1, 2}, {1, 2}, false, 0, 0},
      {"all in", coAllIn, {1, 2}, {1, 2, 3}, true, 0, 0},
      {"all found", coAllFound, {1, 2}, {1, 2, 3}, false, 0, 0},
      {"all of none found", coAllFound, {1, 2}, {}, true, 0, 0},
      {"none all in", coAllIn, {}, {1}, true, 0, 0},
      {"all in none", coAllIn, {1}, {}, false, 0, 0},
      {"not all in", coNotAllIn, {1, 2}, {1, 2, 3}, false, 0, 0},
      {"not all found", coNotAllFound, {1, 2}, {1, 2, 3}, true, 0, 0},
      {"less", coLess, {1, 5}, {2, 6}, true, 0, 0},
      {"less, one equal", coLess, {1, 5}, {2, 5}, false, 0, 0},
      {"less or equal", coLessOrEqual, {1, 5}, {2, 5}, true, 0, 0},
      {"greater", coGreater, {3}, {2}, true, 0, 0},
      {"greater, equal", coGreater, {2}, {2}, false, 0, 0},
      {"greater or equal", coGreaterOrEqual, {2}, {2}, true, 0, 0},
      {"less, negative", coLess, {-3}, {2}, true, 0, 0},
      {"less, fewer values", coLess, {1, 5}, {2}, false, 0, 0},
  });
  // Read as signed, the byte 200 would be -56 and the comparison would turn around.
  Check<std::uint8_t>(dtByte, {{"bytes are unsigned", coLess, {1}, {200}, true, 0, 0}});
  Check<std::int16_t>(dtI16, {{"I16 is signed", coLess, {-1}, {1}, true, 0, 0}});
  Check<std::int64_t>(dtI64, {{"I64 is signed", coGreater, {1}, {-9000000000LL}, true, 0, 0}});
  // Only the top bit is set, so a signed comparison would take this for the smallest number
  // instead of a very large one.
  Check<std::uint64_t>(dtU64, {{"U64 is unsigned", coGreater, {1ULL << 63}, {1}, true, 0, 0}});
}

TEST(ConditionValuesTest, FloatsCompareByBitsForEqualityAndByValueOtherwise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Equality compares bits while membership compares values, so the two disagree on 0.0 with -0.0
  // and on a NaN with itself. The row with coGreaterOrEqual also rules out computing it as "not
  // less": 1.0 < NaN is false, and the negation would wrongly answer true.
  Check<double>(dtR64, {
      {"0.0 and -0.0 differ in bits", coEqual, {0.0}, {-0.0}, false, 0, 0},
      {"but are among each other", coAllIn, {0.0}, {-0.0}, true, 0, 0},
      {"a NaN equals its own bits", coEqual, {nan}, {nan}, true, 0, 0},
      {"no order with a NaN", coLess, {nan}, {1.0}, false, 0, 0},
      {"nor the other way", coGreaterOrEqual, {1.0}, {nan}, false, 0, 0},
      {"a NaN is among nothing", coAllIn, {nan}, {nan}, false, 0, 0},
      {"order by value", coLess, {-1.5}, {0.25}, true, 0, 0},
  });
  // Both numbers are exact in binary and share the integer part 2, so a comparison through
  // integers would fail.
  Check<float>(dtR32, {{"R32 by value", coGreater, {2.5f}, {2.25f}, true, 0, 0}});
}

TEST(ConditionValuesTest, TimesByTheirOrder) {
  const Corvane::ToTimeCv early(2020, 1, 1, 0, 0, 0, 0, 0, 0);
  // This differs from early by 1 in the last field alone, so the comparison has to look at all the
  // fields.
  const Corvane::ToTimeCv late(2020, 1, 1, 0, 0, 0, 0, 0, 1);
  Check<Corvane::ToTimeCv>(dtTime, {
      {"equal", coEqual, {early, late}, {early, late}, true, 0, 0},
      {"a nanosecond apart", coEqual, {early}, {late}, false, 0, 0},
      {"less", coLess, {early}, {late}, true, 0, 0},
      {"among", coAllFound, {early, late}, {late}, true, 0, 0},
  });
}

TEST(ConditionValuesTest, TextsIgnoreCaseUnlessTheFlagIsSet) {
  // The order rows turn on the character codes: 'a' is 97 and 'B' is 66, so by code "a" comes
  // after "B". With case ignored, a comes before b.
  Check<WideString>(dtText, {
      {"equal ignoring case", coEqual, {W("Ab")}, {W("aB")}, true, 0, 0},
      {"equal exactly", coEqual, {W("Ab")}, {W("aB")}, false, 0, 1},
      {"order ignoring case", coLess, {W("a")}, {W("B")}, true, 0, 0},
      {"ordinal order", coLess, {W("a")}, {W("B")}, false, 0, 1},
      {"among ignoring case", coAllIn, {W("X")}, {W("x"), W("y")}, true, 0, 0},
      {"among exactly", coAllIn, {W("X")}, {W("x"), W("y")}, false, 0, 1},
  });
}

TEST(ConditionValuesTest, EnumerationTextsCompareByItem) {
  model_test::ModelPtr model = model_test::NewModel();
  Corvane::IEnumCv* level = model->CreateEnum(W("level"));
  // The item names are capitalized while the rows below write them in other cases, so finding an
  // item must ignore case even where the flag asks for exact comparison.
  level->AddItemWithValue(W("High"), 1);
  level->AddItemWithValue(W("Low"), 5);
  // A name that is no item has no value to compare, so the test answers false with
  // cErrEnumeration. In the last row a plain negation would turn that false into true, so the
  // status has to be looked at before the result is negated.
  Check<WideString>(dtText, {
      {"equal ignoring case even with the flag", coEqual, {W("low")}, {W("LOW")}, true, 0, 1},
      {"order by item value", coLess, {W("high")}, {W("low")}, true, 0, 0},
      {"not by the text", coGreater, {W("high")}, {W("low")}, false, 0, 0},
      {"an unknown name in order", coLess, {W("nope")}, {W("low")}, false, cErrEnumeration, 0},
      {"among by item value", coAllIn, {W("LOW")}, {W("high"), W("low")}, true, 0, 0},
      {"an unknown name among", coAllIn, {W("Low")}, {W("nope")}, false, cErrEnumeration, 0},
      {"negated codes do not negate a status", coNotAllIn, {W("Low")}, {W("nope")}, false, cErrEnumeration, 0},
  }, level);
}

TEST(ConditionValuesTest, ReferencesCompareAsPointersAndHaveNoOrder) {
  int a = 0, b = 0;
  void* pa = &a;
  void* pb = &b;
  // The last row has no values on either side. Pair by pair it would hold for lack of a
  // counterexample, so the expected cErrDataType shows that the type is refused before the values
  // are looked at.
  Check<void*>(dtReference, {
      {"equal", coEqual, {pa, pb}, {pa, pb}, true, 0, 0},
      {"among", coAllIn, {pa}, {pb, pa}, true, 0, 0},
      {"not among", coAllFound, {pa}, {pb}, false, 0, 0},
      {"no order", coLess, {pa}, {pb}, false, cErrDataType, 0},
      {"no order, negated status too", coGreaterOrEqual, {}, {}, false, cErrDataType, 0},
  });
}

TEST(ConditionValuesTest, TypesWithoutTypedArraysAnswer20) {
  const std::int32_t values[] = {1};
  for (std::int32_t type : {0, 10, 12, 13, 14, 99}) {
    std::int32_t status = -1;
    // A negated operator is used on purpose: if the refusal were treated as a failed equality and
    // then negated, the answer would be true.
    EXPECT_FALSE(TestConditionValues(coNotEqual, type, values, 1, values, 1, TextRuleCv{nullptr, 0}, status));
    EXPECT_EQ(status, cErrDataType) << type;
  }
}

TEST(ConditionValuesTest, PatternsPairwise) {
  model_test::ModelPtr model = model_test::NewModel();
  Corvane::IEnumCv* level = model->CreateEnum(W("level"));
  level->AddItem(W("Low"));
  // With coPattern the condition holds the pattern, with coReversePattern the attribute does. With
  // an enumeration wildcards lose their meaning: "L*" is compared as a name and does not find
  // "Low".
  const struct {
    const char* what;
    std::int32_t op;
    const char* attribute;
    const char* condition;
    std::int32_t caseSensitive;
    bool enumerated;
    bool match;
  } rows[] = {
      {"pattern ignoring case", coPattern, "Motor12", "m*1?", 0, false, true},
      {"pattern with the flag", coPattern, "Motor12", "m*1?", 1, false, false},
      {"negated pattern", coNotPattern, "Motor12", "m*1?", 1, false, true},
      {"reverse pattern", coReversePattern, "*X", "ABX", 0, false, true},
      {"not reversed", coPattern, "*X", "ABX", 0, false, false},
      {"enumeration: no wildcards", coPattern, "Low", "L*", 0, true, false},
      {"enumeration: equal ignoring case", coPattern, "Low", "LOW", 1, true, true},
  };
  for (const auto& row : rows) {
    // The second pair always matches, which settles what coNotPattern means: "Motor12" fails its
    // pattern, "same" passes, and the answer is true. It says that not all pairs match, not that
    // none does. Enumerated rows pass a count of 1, as level has no item "same".
    const WideString attribute[] = {W(row.attribute), W("same")};
    const WideString condition[] = {W(row.condition), W("same")};
    EXPECT_EQ(TestConditionPatterns(row.op, attribute, condition, row.enumerated ? 1 : 2,
                                    TextRuleCv{row.enumerated ? level : nullptr, row.caseSensitive},
                                    WildcardCharsCv{'?', '*', '\\'}),
              row.match)
        << row.what;
  }
}

TEST(WildcardTest, PatternsByTextAndCaseFlag) {
  const unsigned short eAcute[] = {0xE9, 0};
  const unsigned short eAcuteUpper[] = {0xC9, 0};
  // C++ doubles the backslashes, so "\\*" is the two-character pattern of an escape and a star,
  // which matches one literal star. An escape at the very end stands for itself. "*ab" against
  // "aab" needs a second try: the star first takes nothing, b meets a, and the star must then take
  // one unit more.
  const struct {
    const char* pattern;
    const char* text;
    std::int32_t caseSensitive;
    bool match;
  } rows[] = {
      {"m*1?", "Motor12", 0, true},   {"m*1?", "Motor12", 1, false}, {"A*", "abc", 0, true},
      {"\\*", "*", 1, true},          {"\\*", "x", 1, false},         {"\\*", "**", 1, false},
      {"\\?", "?", 1, true},          {"\\?", "x", 1, false},         {"\\\\", "\\", 1, true},
      {"ab\\", "ab\\", 1, true},      {"ab\\", "ab", 1, false},       {"*", "", 1, true},
      {"", "", 1, true},              {"", "a", 1, false},            {"a", "", 1, false},
      {"?", "", 1, false},            {"?", "a", 1, true},            {"??", "a", 1, false},
      {"a*b*c", "axxbyyc", 1, true},  {"a*b*c", "axxbyy", 1, false}, {"*a", "bbba", 1, true},
      {"*a", "bbab", 1, false},       {"**", "x", 1, true},           {"a**", "a", 1, true},
      {"*?*", "", 1, false},          {"*ab", "aab", 1, true},        {"a*a*a", "aaaa", 1, true},
  };
  const WildcardCharsCv chars{'?', '*', '\\'};
  for (const auto& row : rows) {
    const WideString pattern = W(row.pattern);
    const WideString text = W(row.text);
    // The last argument asks to ignore case, the opposite of the table's flag. Lengths are passed
    // explicitly, so the matcher need not search for a terminator.
    EXPECT_EQ(MatchWildcardUnits(text.CStr(), text.Length(), pattern.CStr(), pattern.Length(), chars,
                                 row.caseSensitive == 0),
              row.match)
        << row.pattern << " / " << row.text << " / " << row.caseSensitive;
  }
  // Only A to Z are lowered.
  const WideString upper(eAcuteUpper);
  const WideString lower(eAcute);
  // The two units differ by 32, as A and a do, so lowering by that distance outside A to Z would
  // make them match.
  EXPECT_FALSE(MatchWildcardUnits(lower.CStr(), 1, upper.CStr(), 1, chars, true));
  // Characters of one's own choosing; the defaults are then plain characters.
  EXPECT_EQ(MatchWildcard(W("a*c"), W("%*_"), '_', '%', '!'), 1);
  // The escape '!' makes '_' a literal character, so "abc" no longer matches, while "a_c" on the
  // next line does.
  EXPECT_EQ(MatchWildcard(W("abc"), W("a!_c"), '_', '%', '!'), 0);
  EXPECT_EQ(MatchWildcard(W("a_c"), W("a!_c"), '_', '%', '!'), 1);
}

TEST(WildcardTest, LongPatternsOfAnySequenceCharactersNeitherRecurseNorExplode) {
  const std::uint32_t n = 200000;
  // A matcher that called itself once per star would go 200000 calls deep here and risk the stack.
  std::vector<unsigned short> stars(n, '*');
  std::vector<unsigned short> text(n, 'a');
  const WildcardCharsCv chars{'?', '*', '\\'};
  EXPECT_TRUE(MatchWildcardUnits(text.data(), n, stars.data(), n, chars, false));
  // "*a*a*...*a*b" against a text of a's: the classic case of exponential backtracking.
  std::vector<unsigned short> pattern;
  // With the closing star and b the pattern has 10002 units. The text holds no b, so the match can
  // fail only at the very end. A matcher that then retried each earlier star would not finish in
  // reasonable time; returning to the latest star alone is enough.
  for (int i = 0; i < 5000; ++i) {
    pattern.push_back('*');
    pattern.push_back('a');
  }
  pattern.push_back('*');
  pattern.push_back('b');
  EXPECT_FALSE(MatchWildcardUnits(text.data(), n, pattern.data(), static_cast<std::uint32_t>(pattern.size()),
                                  chars, false));
}

TEST(TypedArrayTest, ArraysExistForChannelTypesAndStartEmpty) {
  for (std::int32_t type = -1; type <= 15; ++type) {
    void* array = NewTypedArray(type, 3);
    // Codes 1 to 9 and 11 are those with a channel element type. The loop runs from -1 to 15 so
    // that codes on both sides of them, and 10 between them, are shown to give null.
    const bool channel = (type >= 1 && type <= 9) || type == 11;
    EXPECT_EQ(array != nullptr, channel) << type;
    // New elements must be readable before anything is written to them, plain numbers and pointers
    // included, which C++ does not initialize by itself.
    if (type == dtTime) {
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(static_cast<Corvane::ToTimeCv*>(array)[i] == Corvane::ToTimeCv());
    } else if (type == dtText) {
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(static_cast<WideString*>(array)[i].IsEmpty());
    } else if (type == dtR64) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<double*>(array)[i], 0.0);
    } else if (type == dtReference) {
      for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<void**>(array)[i], nullptr);
    }
    // The same code that made the array must free it, since it decides how the elements are
    // destroyed. The pointer is taken by reference and reset to null. For codes without arrays
    // this call runs on a null pointer.
    FreeTypedArray(type, array);
    EXPECT_EQ(array, nullptr);
  }
  EXPECT_EQ(NewTypedArray(dtI32, -1), nullptr);
  // A pointer of a type without arrays is only cleared; none stays none.
  int own = 0;
  // The pointer leads to a local variable, so releasing it would be an error. A type without
  // arrays may only have its pointer reset. The second call then shows that null is accepted for a
  // type that has arrays.
  void* pointer = &own;
  FreeTypedArray(dtBlob, pointer);
  EXPECT_EQ(pointer, nullptr);
  FreeTypedArray(dtText, pointer);
  EXPECT_EQ(pointer, nullptr);
}

TEST(TypedArrayTest, ATextArrayWhoseTextsCannotBeMadeIsNone) {
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  void* array = nullptr;
  {
    // The failure is set to begin partway through the five texts, so the texts already made have
    // to be given up and the caller gets null, not a partly built array.
    support::FailingFrom failing(2);
    array = NewTypedArray(dtText, 5);
  }
  EXPECT_EQ(array, nullptr);
}

}  // namespace
