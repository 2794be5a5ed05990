/*
 * Shows how far each operand of the compare members reaches. Against a bare text, a wide string's
 * own text also ends at its first zero unit, while against another string object it counts in
 * full, and a part or a counted text covers just the units asked for.
 */
#include <gtest/gtest.h>

#include "StringTestText.h"
#include "kx/pvl/Exception.h"
#include "kx/pvl/Strings.h"

namespace {

TEST(StringCompareMembers, TextFormsStopAtTheFirstZeroUnit) {
  WideString embedded = W({'a', 0, 'b'});
  const unsigned short a[] = {'A', 0};
  const unsigned short lowerA[] = {'a', 0};
  EXPECT_EQ(embedded.CompareNoCase(a), 0);
  EXPECT_EQ(embedded.Compare(lowerA), 0);
  EXPECT_NE(embedded.CompareNoCase(W("a")), 0);
  EXPECT_EQ(W("").Compare(static_cast<const unsigned short*>(nullptr)), 0);
  const unsigned short xyz[] = {'x', 'y', 'z', 0};
  EXPECT_EQ(W("").Compare(xyz), -1);
  EXPECT_EQ(W("xyzz").Compare(xyz), 1);
  EXPECT_EQ(LocalString("abc").Compare("abc"), 0);
  EXPECT_LT(LocalString("ab").CompareNoCase("ABC"), 0);
}

TEST(StringCompareMembers, PartAgainstCountedText) {
  WideString s = W("xxHELLOxx");
  const unsigned short hello[] = {'h', 'e', 'l', 'l', 'o', '!', 0};
  EXPECT_EQ(s.CompareNoCase(2, 5, hello, 5), 0);
  // With no count the text runs to its zero unit, so its six units, '!' included, meet the five of
  // the part.
  EXPECT_NE(s.CompareNoCase(2, 5, hello), 0);
  EXPECT_EQ(LocalString("abc").CompareNoCase(1, WideString::npos, "BC"), 0);
  EXPECT_THROW(s.CompareNoCase(10, 1, hello), kx::pvl::exception::OutOfRange2);
}

TEST(StringCompareMembers, Utf8ComparesDecodedUnits) {
  Utf8String e("\xC3\xA9");
  Utf8String upper("\xC3\x89");
  EXPECT_NE(e.Compare(upper), 0);
  EXPECT_EQ(Utf8String("abc").CompareNoCase(Utf8String("ABC")), 0);
  // A lone 0xF0 lead byte cannot be decoded, so the comparison throws.
  EXPECT_THROW(Utf8String("\xF0").CompareNoCase(Utf8String("a")), kx::pvl::exception::InvalidSequence);
}

}  // namespace
