/*
 * Exercises ordinal, ignore-case, upper-case and UTF-8 comparison through the string classes and
 * through the free range and text routines. Ranges are compared whole, with zero units as data,
 * while texts end at their first zero unit and a null text behaves as an empty one. Fixed rows pin
 * the edge cases. For the ignore-case ranges, thousands of generated pairs take
 * NoCaseThroughSystem as the reference that CompareNoCaseRange, and NoCaseInPlace where it
 * decides, have to match exactly. Elsewhere an exact value is expected only where the magnitude
 * matters; otherwise the sign is enough.
 */
#include "kx/pvl/StringCompare.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "StringTestText.h"
#include "kx/pvl/Exception.h"
#include "kx/pvl/Strings.h"
#include "kx/pvl/osdep/CharacterAttributes.h"
#include "platform/TextServices.h"

namespace {

using kx::pvl::CompareNoCaseRange;
using kx::pvl::CompareNoCaseText;
using kx::pvl::CompareOrdinalRange;
using kx::pvl::CompareOrdinalText;
using kx::pvl::Utf8CompareRange;
using kx::pvl::exception::InvalidSequence;

// Reduces a result to -1, 0 or 1, since the magnitude can vary: an ordinal compare of an empty
// string with "xyz" gives -3, where a table row only states a sign.
int Sign(int r) { return r < 0 ? -1 : (r > 0 ? 1 : 0); }

// Widens byte by byte and passes the count along, so zero units inside the text survive. The input
// has to be ASCII: where char is signed, a byte above 0x7F would widen to a unit of 0xFF80 or
// more.
WideString Units(const std::string& ascii) {
  std::vector<unsigned short> u(ascii.begin(), ascii.end());
  return WideString(u.data(), static_cast<std::uint32_t>(u.size()));
}

// The explicit count keeps zero bytes; building the string from the literal alone would stop at
// the first one.
std::string Z(const char* s, std::size_t n) { return std::string(s, n); }

TEST(StringCompare, WideOperatorsIgnoreCase) {
  // Each row needs two signs because the orders can disagree: "abc" is below "ABD" when case is
  // ignored, as c precedes d, yet above it by value, as 'a' is 0x61 and 'A' is 0x41.
  struct Case {
    const char* what;
    std::string a, b;
    int noCase;   // sign of CompareNoCase and of the operators
    int ordinal;  // sign of Compare
  } cases[] = {
      {"case only", "abc", "ABC", 0, 1},
      {"letter decides", "abc", "ABD", -1, 1},
      {"proper prefix", "ab", "abc", -1, -1},
      {"both empty", "", "", 0, 0},
      {"empty first", "", "xyz", -1, -1},
      {"digits before letters", "a1", "aB", -1, -1},
      {"zero units compare by value", Z("a\0b", 3), Z("A\0B", 3), 0, 1},
      {"text after a zero unit", Z("a\0b", 3), Z("a\0c", 3), -1, -1},
      {"zero unit against a letter", Z("a\0", 2), "ab", -1, -1},
      {"prefix up to a zero unit", Z("ab\0", 3), Z("ab\0x", 4), -1, -1},
      {"runs of zero units", Z("\0\0a", 3), Z("\0\0A", 3), 0, 1},
  };
  for (const Case& c : cases) {
    WideString a = Units(c.a), b = Units(c.b);
    EXPECT_EQ(Sign(a.CompareNoCase(b)), c.noCase) << c.what;
    EXPECT_EQ(Sign(b.CompareNoCase(a)), -c.noCase) << c.what;
    EXPECT_EQ(a == b, c.noCase == 0) << c.what;
    EXPECT_EQ(a != b, c.noCase != 0) << c.what;
    EXPECT_EQ(a < b, c.noCase < 0) << c.what;
    EXPECT_EQ(a > b, c.noCase > 0) << c.what;
    EXPECT_EQ(Sign(a.Compare(b)), c.ordinal) << c.what;
    EXPECT_EQ(Sign(b.Compare(a)), -c.ordinal) << c.what;

    // The narrow strings are built with counts too, so the rows with zero units test the same
    // content in both widths.
    LocalString la(c.a.data(), static_cast<std::uint32_t>(c.a.size()));
    LocalString lb(c.b.data(), static_cast<std::uint32_t>(c.b.size()));
    EXPECT_EQ(Sign(la.CompareNoCase(lb)), c.noCase) << "narrow: " << c.what;
    EXPECT_EQ(la == lb, c.noCase == 0) << "narrow: " << c.what;
    EXPECT_EQ(Sign(la.Compare(lb)), c.ordinal) << "narrow: " << c.what;
  }
}

TEST(StringCompare, OrdinalResults) {
  EXPECT_EQ(W("ab").Compare(W("abc")), -1);
  // When one string is a prefix of the other, the difference in length is the result: 0 - 3 = -3.
  EXPECT_EQ(W("").Compare(W("xyz")), -3);
  EXPECT_EQ(W("xyz").Compare(W("")), 3);
  EXPECT_GT(W("abc").Compare(W("ABC")), 0);
  unsigned short hi[] = {0xFFFF}, lo[] = {0x0001};
  EXPECT_GT(CompareOrdinalRange(hi, hi + 1, lo, lo + 1), 0);  // units are unsigned
  const char bhi[] = "\xFF", blo[] = "\x01";
  EXPECT_GT(CompareOrdinalRange(bhi, bhi + 1, blo, blo + 1), 0);

  unsigned short ab[] = {'a', 'b', 0}, abc[] = {'a', 'b', 'c', 0};
  EXPECT_EQ(CompareOrdinalText(ab, abc), -1);
  EXPECT_EQ(CompareOrdinalText(abc, ab), 1);
  EXPECT_EQ(CompareOrdinalText(ab, ab), 0);
  // ab + 2 points at the terminator, so it is an empty text and equals null.
  EXPECT_EQ(CompareOrdinalText(static_cast<const unsigned short*>(nullptr), ab + 2), 0);
  EXPECT_EQ(CompareOrdinalText(nullptr, "a"), -1);
  // The text form answers 1 and not the difference 0xE9 - 0x65 = 132. Bytes count as unsigned
  // here; read as signed, 0xE9 would be negative and sort below 'e'.
  EXPECT_EQ(CompareOrdinalText("\xE9", "e"), 1);
}

TEST(StringCompare, TextOperands) {
  WideString azb = Units(Z("a\0b", 3));
  unsigned short a[] = {'A', 0};
  EXPECT_TRUE(azb == a);  // the string's own text ends at its first zero unit
  EXPECT_EQ(azb.CompareNoCase(a), 0);
  EXPECT_EQ(W("").CompareNoCase(static_cast<const unsigned short*>(nullptr)), 0);
  EXPECT_TRUE(W("") == static_cast<const unsigned short*>(nullptr));
  EXPECT_TRUE(W("x") > static_cast<const unsigned short*>(nullptr));
  unsigned short abd[] = {'A', 'B', 'D', 0};
  EXPECT_TRUE(W("abc") < abd);
  EXPECT_TRUE(W("abc") != abd);
  // By value the first unit already decides, 'a' (0x61) against 'A' (0x41), although the same two
  // texts compare as less when case is ignored.
  EXPECT_EQ(W("abc").Compare(abd), 1);

  EXPECT_TRUE(LocalString("Name") == "nAME");
  EXPECT_TRUE(AsciiString("b") > "A");

  EXPECT_EQ(CompareNoCaseText(static_cast<const unsigned short*>(nullptr), nullptr), 0);
  EXPECT_EQ(CompareNoCaseText(nullptr, ""), 0);
  EXPECT_EQ(CompareNoCaseText("abc", "ABC"), 0);
  EXPECT_LT(CompareNoCaseText("abc", "ABCD"), 0);
  EXPECT_GT(CompareNoCaseText(abd, a), 0);

  // A substring against a counted text.
  WideString s = W("xxHello");
  unsigned short hello[] = {'h', 'E', 'L', 'L', 'O', '!', 0};
  EXPECT_EQ(s.CompareNoCase(2, 5, hello, 5), 0);
  // Uncounted, the text has six units, so the five of "Hello" are a proper prefix of it and sort
  // first.
  EXPECT_LT(s.CompareNoCase(2, 5, hello), 0);
  // The string has seven units, so a part starting at 8 lies beyond its end.
  EXPECT_THROW(s.CompareNoCase(8, 1, hello), kx::pvl::exception::OutOfRange2);
}

// The ignore-case order is a strict weak order: antisymmetric and transitive,
// also across zero units, so that ordered maps keyed by strings stay sound.
TEST(StringCompare, NoCaseOrderIsConsistent) {
  std::vector<WideString> set;
  for (const std::string& s :
       {std::string(""), std::string("a"), std::string("A"), std::string("ab"), std::string("aB"),
        std::string("b"), std::string("1"), std::string("a1"), Z("\0", 1), Z("a\0", 2), Z("a\0b", 3),
        Z("A\0B", 3), Z("a\0c", 3), Z("\0a", 2), std::string("ba"), std::string("Z9")})
    set.push_back(Units(s));
  for (const WideString& a : set) {
    for (const WideString& b : set) {
      int ab = Sign(a.CompareNoCase(b));
      EXPECT_EQ(ab, -Sign(b.CompareNoCase(a))) << Text(a) << " / " << Text(b);
      EXPECT_EQ(Sign(a.Compare(b)), -Sign(b.Compare(a))) << Text(a) << " / " << Text(b);
      // The third loop visits all 16 * 16 * 16 = 4096 triples, so a single row that breaks
      // transitivity is reported with the three texts involved.
      for (const WideString& c : set) {
        int bc = Sign(b.CompareNoCase(c));
        if (ab <= 0 && bc <= 0) {
          EXPECT_LE(Sign(a.CompareNoCase(c)), 0) << Text(a) << Text(b) << Text(c);
        }
        if (ab == 0 && bc == 0) {
          EXPECT_EQ(Sign(a.CompareNoCase(c)), 0) << Text(a) << Text(b) << Text(c);
        }
      }
    }
  }
}

// The range comparison answers what the run-by-run comparison through the system answers, value for
// value, also where it decides in place. Pairs share long prefixes, as names in an index do; their
// units mix ASCII with zero units and letters whose case folding leaves ASCII or enters it.
TEST(StringCompare, InPlaceAnswersAsTheSystem) {
  using kx::pvl::detail::NoCaseInPlace;
  using kx::pvl::detail::NoCaseThroughSystem;
  typedef std::vector<unsigned short> Units16;
  const Units16 table[][2] = {
      {{'a', 'b', 'c'}, {'A', 'B', 'C'}},
      {{'i', 't', 'e', 'm', '_', '0', '7'}, {'i', 't', 'e', 'm', '_', '0', '8'}},
      {{'a', '_'}, {'a', '1'}},
      {{'a', '_'}, {'A', 'B'}},
      {{'a', '['}, {'A', 'z'}},
      {{'c', 'o', '-', 'o', 'p'}, {'c', 'o', 'o', 'p'}},
      {{'a', '\''}, {'a'}},
      {{'a', 1}, {'a'}},
      {{'a', 0x7F}, {'A', 'a'}},
      {{'a', 'b'}, {'a', 'b', 'c'}},
      {{'a', 'b'}, {'a', 'b', 0}},
      {{'a', 'b'}, {'a', 'b', 0xE9}},
      {{}, {'x'}},
      {{}, {}},
      {{'a', 0, 'b'}, {'A', 0, 'B'}},
      {{'a', 0, 'b'}, {'a', 0, 'c'}},
      {{'a', 0}, {'a', 0, 0, 0}},
      {{'a', 'b', 'c', 0}, {'a', 'b', 'c', 0, 'x', 'y'}},  // a zero unit inside a whole word
      {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 0, 'x', 'y'}},
      {{0, 0, 'a'}, {0, 0, 'A'}},
      {{'a', 0}, {'a', 'b'}},
      {{'k'}, {0x212A}},  // KELVIN SIGN folds to k
      {{'s', 't'}, {0x17F, 'T'}},
      {{'i'}, {0x130}},
      {{'I'}, {0x131}},
      {{0xE9, 'x'}, {0xC9, 'x'}},
      {{0xE9, 'a'}, {0xE9, 'B'}},
      {{'e', 0x301}, {0xE9}},
      {{0x3A3}, {0x3C2}},
      {{0xDF}, {'s', 's'}},
      {{'a', 0xFFFF}, {'a', 0x80}},
  };
  std::vector<std::pair<Units16, Units16>> pairs;
  for (const auto& row : table) {
    pairs.emplace_back(row[0], row[1]);
    // Pairing each left side with itself guarantees identical pairs, also ones with zero or
    // non-ASCII units, which the loop below requires to be decided in place.
    pairs.emplace_back(row[0], row[0]);
  }
  const unsigned short alphabet[] = {'a', 'b', 'z', 'A', 'B', 'Z', '0', '9', '_', '-', ' ', '\'', '[', '`',
                                     '~', 1,   0x7F, 0,  0x80, 0xC9, 0xE9, 0xFF, 0x130, 0x131, 0x17F,
                                     0x212A, 0x3A3, 0x3C2, 0x301, 0xFFFF};
  // The fixed seed makes a build generate the same pairs on each run, so a failure can be
  // repeated.
  std::mt19937 random(1404);
  // The first 15 units of the alphabet are plain ASCII without zero units.
  auto pick = [&](bool asciiOnly) {
    const std::size_t n = asciiOnly ? 15 : sizeof alphabet / sizeof alphabet[0];
    return alphabet[random() % n];
  };
  for (int round = 0; round < 3000; ++round) {
    // Every third round draws plain ASCII only, which gives 1000 of the 3000 pairs; the count at
    // the end of the test relies on this.
    const bool asciiOnly = round % 3 == 0;
    Units16 a(random() % 20);
    for (unsigned short& u : a) u = pick(asciiOnly);
    // Starting from a copy and changing it slightly gives the long common prefixes; only the
    // default case below rewrites every unit.
    Units16 b = a;
    switch (random() % 4) {
      case 0:  // a case flip or another unit
        // An empty vector has no unit to replace, and random() % 0 would be undefined.
        if (!b.empty()) b[random() % b.size()] = pick(asciiOnly);
        break;
      case 1:
        // Adding one to the size avoids a zero divisor and lets the new length be anything from 0
        // to the old length, so b becomes a prefix of a or stays equal to it.
        b.resize(random() % (b.size() + 1));
        break;
      case 2:
        b.push_back(pick(asciiOnly));
        break;
      default:
        for (unsigned short& u : b) u = pick(asciiOnly);
        break;
    }
    pairs.emplace_back(a, b);
  }

  int decided = 0;
  int asciiPairs = 0;
  for (const auto& pair : pairs) {
    const unsigned short* a = pair.first.data();
    const unsigned short* aEnd = a + pair.first.size();
    const unsigned short* b = pair.second.data();
    const unsigned short* bEnd = b + pair.second.size();
    const std::string what = Text(WideString(a, static_cast<std::uint32_t>(pair.first.size()))) + " / " +
                             Text(WideString(b, static_cast<std::uint32_t>(pair.second.size())));
    const int expected = NoCaseThroughSystem(a, aEnd, b, bEnd);
    EXPECT_EQ(CompareNoCaseRange(a, aEnd, b, bEnd), expected) << what;
    const int inPlace = NoCaseInPlace(a, aEnd, b, bEnd);
    // Undecided is a marker and not an order, so it must not be compared with the expected value;
    // CompareNoCaseRange is still checked for such a pair above.
    if (inPlace != kx::pvl::detail::kNoCaseUndecided) {
      ++decided;
      EXPECT_EQ(inPlace, expected) << what;
    }
    if (pair.first == pair.second) {
      // Identical sides must yield 0 in place whatever units they hold; undecided is not accepted
      // here.
      EXPECT_EQ(inPlace, 0) << what;
    }
    bool ascii = true;
    for (const Units16* side : {&pair.first, &pair.second}) {
      // A zero unit disqualifies a pair just as a unit from 0x80 up does, since in-place decisions
      // are only demanded for nonzero ASCII.
      for (unsigned short u : *side) ascii = ascii && u != 0 && u < 0x80;
    }
    asciiPairs += ascii;
    // The demand holds only where the system's own ignore-case order is an ordinal fold; elsewhere
    // an ASCII pair may be left undecided.
    if (ascii && kSystemNoCaseIsOrdinalFold) {
      EXPECT_NE(inPlace, kx::pvl::detail::kNoCaseUndecided) << what;
    }

    // The narrow twin over the same units as bytes; units beyond a byte become bytes above 0x7F.
    std::string na, nb;
    // Setting the high bit keeps wide units out of ASCII: 0x212A becomes 0xAA and 0x130 becomes
    // 0xB0. A plain cast would turn 0x130 into 0x30, the digit '0'.
    for (unsigned short u : pair.first) na += static_cast<char>(u < 0x100 ? u : 0x80 | (u & 0x7F));
    for (unsigned short u : pair.second) nb += static_cast<char>(u < 0x100 ? u : 0x80 | (u & 0x7F));
    const char* x = na.data();
    const char* y = nb.data();
    const int narrow = NoCaseThroughSystem(x, x + na.size(), y, y + nb.size());
    EXPECT_EQ(CompareNoCaseRange(x, x + na.size(), y, y + nb.size()), narrow) << "narrow: " << what;
    const int narrowInPlace = NoCaseInPlace(x, x + na.size(), y, y + nb.size());
    if (narrowInPlace != kx::pvl::detail::kNoCaseUndecided) {
      EXPECT_EQ(narrowInPlace, narrow) << "narrow: " << what;
    }
  }
  // The 1000 ASCII-only rounds all count, and the plain ASCII rows of the table lift the total
  // above 1000. This keeps the conditional check in the loop from passing for want of input.
  EXPECT_GT(asciiPairs, 1000);
  // With an ordinal fold every ASCII pair has to be decided. Without it only identical pairs are
  // sure to be, and each table row supplies at least one of those.
  EXPECT_GE(decided, kSystemNoCaseIsOrdinalFold ? asciiPairs : static_cast<int>(sizeof table / sizeof table[0]));
}

TEST(StringCompare, RangeRoutines) {
  unsigned short a[] = {'a', 0, 'b'}, b[] = {'A', 0, 'B'};
  EXPECT_EQ(CompareNoCaseRange(a, a + 3, b, b + 3), 0);
  EXPECT_LT(CompareNoCaseRange(a, a + 2, b, b + 3), 0);
  EXPECT_EQ(CompareNoCaseRange(a, a, b, b), 0);
  EXPECT_EQ(CompareNoCaseRange(static_cast<const unsigned short*>(nullptr), nullptr, b, b), 0);
  EXPECT_EQ(kx::pvl::FirstZeroOffset(a, a + 3, b, b + 3), 1);
  // These ranges stop before the zero unit, and -1 reports that none was found.
  EXPECT_EQ(kx::pvl::FirstZeroOffset(a, a + 1, b, b + 1), -1);
  EXPECT_EQ(kx::pvl::FirstZeroOffset("xy", "xy" + 2, "x", "x" + 2), 1);

  // Zero runs: the narrow twin reads bytes as signed values.
  const char n1[] = {'a', 0, 'b'}, n2[] = {'a', '\x80', 'b'};
  // After the equal 'a', zero meets the byte 0x80, which is -128 as a signed value, so the side
  // with the zero is greater. The wide units below hold 0x80 as 128, and the order turns round.
  EXPECT_GT(CompareNoCaseRange(n1, n1 + 3, n2, n2 + 3), 0);
  unsigned short w1[] = {'a', 0, 'b'}, w2[] = {'a', 0x80, 'b'};
  EXPECT_LT(CompareNoCaseRange(w1, w1 + 3, w2, w2 + 3), 0);

  EXPECT_EQ(kx::pvl::SystemCompareResult(1), -1);
  EXPECT_EQ(kx::pvl::SystemCompareResult(2), 0);
  EXPECT_EQ(kx::pvl::SystemCompareResult(3), 1);
  // The codes 1, 2 and 3 shift down by two to -1, 0 and 1, but 0 stays 0 and does not become -2,
  // so it never reads as an order.
  EXPECT_EQ(kx::pvl::SystemCompareResult(0), 0);
  EXPECT_LT(kx::pvl::CompareSystemUnits('a', 'b'), 0);
  EXPECT_EQ(kx::pvl::CompareSystemUnits('q', 'q'), 0);
  // The arguments after the pointers are lengths and not ends: one unit from each side, 'a'
  // against 'A'.
  EXPECT_EQ(kx::pvl::CompareSystemNoCase(a, 1, b, 1), 0);
}

TEST(StringCompare, RuntimeCaseMappings) {
  const char *abc = "abc", *ABD = "ABD", *ab = "AB";
  EXPECT_EQ(kx::pvl::CompareRuntimeNoCaseRange(abc, abc + 3, "ABC", "ABC" + 3), 0);
  EXPECT_LT(kx::pvl::CompareRuntimeNoCaseRange(abc, abc + 3, ABD, ABD + 3), 0);
  EXPECT_LT(kx::pvl::CompareRuntimeNoCaseRange(ab, ab + 2, abc, abc + 3), 0);
  EXPECT_GT(kx::pvl::CompareRuntimeNoCaseRange(abc, abc + 3, ab, ab + 2), 0);
  EXPECT_EQ(kx::pvl::CompareRuntimeNoCaseText("Name", "nAME"), 0);
  EXPECT_LT(kx::pvl::CompareRuntimeNoCaseText(nullptr, "a"), 0);
  // '_' is 0x5F, between 'A' (0x41) and 'a' (0x61), so the direction of the case mapping decides
  // its place. The upper-case routines below give the opposite order for the same two characters.
  EXPECT_LT(kx::pvl::CompareRuntimeNoCaseText("_", "A"), 0);  // bytes are lowered: '_' sorts below 'a'

  unsigned short w1[] = {'a', 'b', 0}, w2[] = {'A', 'B', 'C', 0};
  EXPECT_LT(kx::pvl::CompareUpperCaseRange(w1, w1 + 2, w2, w2 + 3), 0);
  EXPECT_EQ(kx::pvl::CompareUpperCaseRange(w1, w1 + 2, w2, w2 + 2), 0);
  // A range is compared whole: text after a zero unit still counts.
  unsigned short z1[] = {'a', 0, 'b'}, z2[] = {'A', 0, 'C'};
  EXPECT_LT(kx::pvl::CompareUpperCaseRange(z1, z1 + 3, z2, z2 + 3), 0);
  EXPECT_GT(kx::pvl::CompareUpperCaseRange(z1, z1 + 3, z2, z2 + 2), 0);
  // w2 + 3 is the terminator of w2, hence an empty text.
  EXPECT_EQ(kx::pvl::CompareUpperCaseText(w1, w2 + 3), 1);
  EXPECT_EQ(kx::pvl::CompareUpperCaseText(w1, w1), 0);
  unsigned short underscore[] = {'_', 0};
  EXPECT_GT(kx::pvl::CompareUpperCaseText(underscore, w1), 0);  // units are raised: '_' sorts above 'A'
  EXPECT_EQ(kx::pvl::CompareUpperCaseText(static_cast<const unsigned short*>(nullptr), w2 + 3), 0);
}

TEST(StringCompare, Utf8) {
  Utf8String e = Utf8String("\xC3\xA9");  // U+00E9
  Utf8String E = Utf8String("\xC3\x89");  // U+00C9
  EXPECT_NE(e.Compare(E), 0);
  kx::pvl::osdep::CharacterAttributes byDefault;
  // Whether the two letters are equal depends on the upper-case mapping of the default locale, so
  // equality is required only where that mapping joins them.
  if (byDefault.ToUpper(static_cast<unsigned short>(0xE9)) == 0xC9) {
    EXPECT_TRUE(e == E);
  }
  EXPECT_TRUE(Utf8String("abc") == Utf8String("ABC"));
  EXPECT_TRUE(Utf8String("abc") < Utf8String("abd"));
  EXPECT_TRUE(Utf8String("ab") < Utf8String("abc"));
  EXPECT_TRUE(Utf8String("abc") == "ABC");
  EXPECT_TRUE(Utf8String("") == static_cast<const char*>(nullptr));
  EXPECT_NE(Utf8String("abc").Compare(Utf8String("ABC")), 0);
  EXPECT_EQ(Utf8String("abc").Compare(Utf8String("abc")), 0);
  // Against a text, UTF-8 keeps the comparison's own result: the 3 bytes of U+20AC left over.
  EXPECT_EQ(Utf8String("x").Compare("x\xE2\x82\xAC"), -3);

  // The difference of the remaining bytes decides when one side ends.
  const char* x = "x\xE2\x82\xAC";
  kx::pvl::osdep::CharacterAttributes c("C");
  // The remainder is measured in bytes and not in decoded characters: U+20AC is one character but
  // three bytes, so 1 - 4 = -3.
  EXPECT_EQ(Utf8CompareRange(x, x + 1, x, x + 4, true, c), -3);
  EXPECT_EQ(Utf8CompareRange(x, x + 4, x, x + 1, false, c), 3);

  const char* bad = "a\xF0\x9F\x98\x80";
  // Both ranges are the same memory, yet the call must throw: the four-byte form is refused before
  // equality can be reported.
  EXPECT_THROW(Utf8CompareRange(bad, bad + 5, bad, bad + 5, true, c), InvalidSequence);
  // The leading 'a' matches on both sides, so the comparison has to decode the refused sequence to
  // go on.
  EXPECT_THROW((void)(Utf8String(bad, 5) == Utf8String("ab")), InvalidSequence);
}

}  // namespace
