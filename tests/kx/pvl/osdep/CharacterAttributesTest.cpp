/*
 * Tests character classes and case mappings bound to a locale that is chosen by name or by
 * default. Each question exists for a plain char and for a 16-bit unit, and in the "C" locale both
 * must agree for ASCII. An unknown locale name must fail in the constructor, so an object that
 * exists is ready to answer. The mappings return characters without a counterpart unchanged.
 */
#include "kx/pvl/osdep/CharacterAttributes.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kx/pvl/Exception.h"

namespace {

using kx::pvl::exception::InvalidArgument2;
using kx::pvl::osdep::CharacterAttributes;

TEST(CharacterAttributes, ConstructionByName) {
  // Both forms of the name make working attributes.
  EXPECT_EQ(CharacterAttributes("C").ToUpper(static_cast<unsigned short>('q')), 'Q');
  // The argument type picks the overload: a char literal asks the narrow form, while a cast to
  // unsigned short asks the 16-bit one.
  EXPECT_TRUE(CharacterAttributes(std::string("C")).IsDigit('7'));
  for (const char* name : {"no_SUCH.locale-name", "C.NOT-A-CHARSET@x"}) {
    try {
      CharacterAttributes attributes(name);
      ADD_FAILURE() << name;
    } catch (const InvalidArgument2& x) {
      // The fixed prefix is 21 characters long, so the length check after it demands that some
      // reason text follows.
      EXPECT_EQ(std::strncmp(x.what(), "Invalid argument(s): ", 21), 0) << x.what();
      EXPECT_GT(std::strlen(x.what()), 21u) << "the reason follows";
      // The line is a literal here, so the number reported by the constructor's exception and this
      // value must change together.
      EXPECT_EQ(x.Line(), 110);
    }
  }
  EXPECT_THROW(CharacterAttributes(std::string("no_SUCH.locale-name")), InvalidArgument2);
}

// Both the narrow and the 16-bit forms answer the same for ASCII in "C".
TEST(CharacterAttributes, ClassesInTheClassicLocale) {
  CharacterAttributes c("C");
  struct Case {
    char ch;
    // The table rows are filled by position, so the order of these members must match the columns.
    // A blank counts as printable and as space but has no graph class, whereas a tab is control
    // and space but not printable.
    bool alnum, alpha, cntrl, digit, graph, lower, print, punct, space, upper, xdigit;
  } cases[] = {
      // ch   alnum  alpha  cntrl  digit  graph  lower  print  punct  space  upper  xdigit
      {'a', true, true, false, false, true, true, true, false, false, false, true},
      {'g', true, true, false, false, true, true, true, false, false, false, false},
      {'Z', true, true, false, false, true, false, true, false, false, true, false},
      {'F', true, true, false, false, true, false, true, false, false, true, true},
      {'7', true, false, false, true, true, false, true, false, false, false, true},
      {'!', false, false, false, false, true, false, true, true, false, false, false},
      {' ', false, false, false, false, false, false, true, false, true, false, false},
      {'\t', false, false, true, false, false, false, false, false, true, false, false},
      {'\x7f', false, false, true, false, false, false, false, false, false, false, false},
      {'\0', false, false, true, false, false, false, false, false, false, false, false},
  };
  for (const Case& k : cases) {
    // Pass 0 asks the char overloads and pass 1 the unsigned short ones, with the same expected
    // row. The characters are all below 0x80, so widening them can't sign-extend.
    for (int wide = 0; wide < 2; ++wide) {
      SCOPED_TRACE(testing::Message() << "char " << static_cast<int>(k.ch) << (wide ? " as unit" : ""));
      // Receives both overloads of one test as member pointers and calls the one for the current
      // pass.
      auto is = [&](auto narrowTest, auto wideTest) {
        return wide ? (c.*wideTest)(static_cast<unsigned short>(k.ch)) : (c.*narrowTest)(k.ch);
      };
      // The class tests are overloaded, so their bare names are ambiguous as arguments; converting
      // to N or U selects one signature.
      typedef bool (CharacterAttributes::*N)(char) const;
      typedef bool (CharacterAttributes::*U)(unsigned short) const;
      EXPECT_EQ(is(N(&CharacterAttributes::IsAlnum), U(&CharacterAttributes::IsAlnum)), k.alnum);
      EXPECT_EQ(is(N(&CharacterAttributes::IsAlpha), U(&CharacterAttributes::IsAlpha)), k.alpha);
      EXPECT_EQ(is(N(&CharacterAttributes::IsCntrl), U(&CharacterAttributes::IsCntrl)), k.cntrl);
      EXPECT_EQ(is(N(&CharacterAttributes::IsDigit), U(&CharacterAttributes::IsDigit)), k.digit);
      EXPECT_EQ(is(N(&CharacterAttributes::IsGraph), U(&CharacterAttributes::IsGraph)), k.graph);
      EXPECT_EQ(is(N(&CharacterAttributes::IsLower), U(&CharacterAttributes::IsLower)), k.lower);
      EXPECT_EQ(is(N(&CharacterAttributes::IsPrint), U(&CharacterAttributes::IsPrint)), k.print);
      EXPECT_EQ(is(N(&CharacterAttributes::IsPunct), U(&CharacterAttributes::IsPunct)), k.punct);
      EXPECT_EQ(is(N(&CharacterAttributes::IsSpace), U(&CharacterAttributes::IsSpace)), k.space);
      EXPECT_EQ(is(N(&CharacterAttributes::IsUpper), U(&CharacterAttributes::IsUpper)), k.upper);
      EXPECT_EQ(is(N(&CharacterAttributes::IsXDigit), U(&CharacterAttributes::IsXDigit)), k.xdigit);
    }
  }
  // These six are the white-space characters of the classic C locale.
  for (char ch : {' ', '\t', '\n', '\v', '\f', '\r'}) {
    EXPECT_TRUE(c.IsSpace(ch)) << static_cast<int>(ch);
    EXPECT_TRUE(c.IsSpace(static_cast<unsigned short>(ch))) << static_cast<int>(ch);
  }
}

TEST(CharacterAttributes, CaseMappings) {
  CharacterAttributes c("C");
  EXPECT_EQ(c.ToUpper('a'), 'A');
  // Digits, punctuation and letters already in the wanted case come back as they are.
  EXPECT_EQ(c.ToUpper('1'), '1');
  EXPECT_EQ(c.ToUpper('Q'), 'Q');
  EXPECT_EQ(c.ToLower('A'), 'a');
  EXPECT_EQ(c.ToUpper(static_cast<unsigned short>('z')), 'Z');
  EXPECT_EQ(c.ToUpper(static_cast<unsigned short>('_')), '_');
  EXPECT_EQ(c.ToLower(static_cast<unsigned short>('M')), 'm');

  // The default attributes and their copies agree with "C" for ASCII.
  CharacterAttributes byDefault;
  // The copy must work by itself for both a mapping and a class test.
  CharacterAttributes copy = byDefault;
  EXPECT_EQ(copy.ToUpper(static_cast<unsigned short>('a')), 'A');
  EXPECT_TRUE(copy.IsDigit('5'));
  // Comparing addresses shows that repeated calls return a reference to one shared object, not to
  // a new locale each time.
  EXPECT_EQ(&kx::pvl::osdep::DefaultLocale(), &kx::pvl::osdep::DefaultLocale());
}

}  // namespace
