/*
 * Checks a reader that scans 16-bit text for elements and hands out name, content, attribute text
 * and the unread rest. Walking with NextTag moves from one top-level element to the next, while
 * lookups by name start again at the beginning. Content is returned raw, so nested elements stay
 * inside it as text and are not visited. The attribute parser, the trimming functions and the
 * case-blind ordering behind the attribute map are tested on their own as well.
 */
#include "kx/pvl/TagReader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kx::pvl::AttributeMap;
using kx::pvl::StdWideString;
using kx::pvl::TagReader;

// Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
// 0x00E9 and not 0xFFE9 where char is signed.
StdWideString W(const std::string& ascii) {
  StdWideString wide;
  for (char c : ascii) wide.push_back(static_cast<unsigned char>(c));
  return wide;
}

// Keeps the low byte of each unit, so the result is faithful just for text below 0x100.
std::string N(const StdWideString& wide) {
  std::string narrow;
  for (unsigned short unit : wide) narrow.push_back(static_cast<char>(unit));
  return narrow;
}

struct ValueCase {
  const char* shows;
  const char* text;
  const char* expected;
};

// An element that is missing, unclosed or empty gives the same empty string, so GetValue alone
// can't tell these apart. Trimming takes blanks and tabs but leaves line breaks. Names must match
// exactly, including case, in both the opening and the closing text.
const ValueCase kDllpathCases[] = {
    {"blanks and tab around the path are trimmed", "<dllpath> D:\\p\\x.dll\t</dllpath>", "D:\\p\\x.dll"},
    {"blanks only give empty", "<dllpath>   </dllpath>", ""},
    {"empty element gives empty", "<dllpath></dllpath>", ""},
    {"line breaks are kept", "<dllpath>\r\nx\r\n</dllpath>", "\r\nx\r\n"},
    {"opening name is case-sensitive", "<DllPath>x</DllPath>", ""},
    {"closing name is case-sensitive", "<dllpath>x</DLLPATH>", ""},
    {"attribute text is not part of the name", "<dllpath kind='a'>x</dllpath>", "x"},
    {"line break ends the name", "<dllpath\n>x</dllpath>", "x"},
    {"first of two elements wins", "<dllpath>a</dllpath><dllpath>b</dllpath>", "a"},
    {"element inside another is not visited", "<p><dllpath>x</dllpath></p>", ""},
    {"element with empty name ends the search", "<>x</><dllpath>y</dllpath>", ""},
    {"missing closing text", "<dllpath>x", ""},
    {"plain text", "no element here", ""},
    {"empty text", "", ""},
    {"a '>' before the '<' plays no part", "a > b <dllpath>x</dllpath>", "x"},
    {"later element is found after others", "<a>1</a> <dllpath> y </dllpath>", "y"},
    {"longer name with same prefix is another element", "<dllpathx>1</dllpathx>", ""},
    {"name followed by '<' without '>'", "<dllpath", ""},
};

TEST(TagReaderTest, GetValueOfDllpathWithTrimming) {
  for (const ValueCase& c : kDllpathCases) {
    // The second argument is false, so no first element is read on construction; GetValue must
    // find its element without that.
    TagReader reader(W(c.text), false, true);
    EXPECT_EQ(N(reader.GetValue(W("dllpath"))), c.expected) << c.shows;
  }
}

TEST(TagReaderTest, WithoutTrimmingContentKeepsBlanks) {
  TagReader reader(W("<dllpath> x\t</dllpath>"), false, false);
  EXPECT_EQ(N(reader.GetValue(W("dllpath"))), " x\t");
}

TEST(TagReaderTest, ZeroTerminatedTextAndNull) {
  const unsigned short text[] = {'<', 'a', '>', 'v', '<', '/', 'a', '>', 0};
  EXPECT_EQ(N(TagReader(text, true, true).Content()), "v");
  // A null pointer counts as text without elements: the name is empty and NextTag answers false.
  TagReader empty(static_cast<const unsigned short*>(nullptr), true, true);
  EXPECT_EQ(N(empty.TagName()), "");
  EXPECT_FALSE(empty.NextTag());
}

TEST(TagReaderTest, WalksElementsInOrderAndSkipsNestedOnes) {
  // The first element is current right after construction because the second argument is true.
  // Each NextTag resumes behind the closing text, which is why c inside b is passed over and "
  // tail " is skipped on the way to d.
  TagReader reader(W("<a x='1'>one</a><b><c>in</c></b> tail <d\tk=v>four</d>rest"), true, true);
  EXPECT_EQ(N(reader.TagName()), "a");
  EXPECT_EQ(N(reader.Content()), "one");
  EXPECT_EQ(N(reader.AttributeText()), "x='1'");
  ASSERT_TRUE(reader.NextTag());
  EXPECT_EQ(N(reader.TagName()), "b");
  EXPECT_EQ(N(reader.Content()), "<c>in</c>");
  EXPECT_EQ(N(reader.AttributeText()), "");
  ASSERT_TRUE(reader.NextTag());
  // A tab ends the name just as a blank does, and the separator is not part of the attribute text.
  EXPECT_EQ(N(reader.TagName()), "d");
  EXPECT_EQ(N(reader.AttributeText()), "k=v");
  EXPECT_EQ(N(reader.Rest()), "rest");
  EXPECT_FALSE(reader.NextTag());
  EXPECT_EQ(N(reader.Rest()), "rest") << "a failed read keeps the scan position";

  // Rewind makes the first element current again without a NextTag call, and Reset does the same
  // for a new text.
  reader.Rewind();
  EXPECT_EQ(N(reader.TagName()), "a");
  reader.Reset(W("<z>9</z>"));
  EXPECT_EQ(N(reader.TagName()), "z");
  EXPECT_EQ(N(reader.Content()), "9");
}

TEST(TagReaderTest, SeekFirstWithoutElementLeavesEmptyState) {
  TagReader reader(W("just text"), true, true);
  EXPECT_EQ(N(reader.TagName()), "");
  EXPECT_EQ(N(reader.Content()), "");
  // Without any element Rest is empty too; it does not return the unread text.
  EXPECT_EQ(N(reader.Rest()), "");
}

TEST(TagReaderTest, LookupsStartAtTheBeginningWhateverIsCurrent) {
  TagReader reader(W("<a>1</a><b k=\"v w\">2</b>"), true, true);
  // Moves on to b first, so finding a afterwards proves that the lookup does not continue from the
  // current element.
  ASSERT_TRUE(reader.NextTag());
  StdWideString content, attributeText;
  ASSERT_TRUE(reader.FindTag(W("a"), content, attributeText));
  EXPECT_EQ(N(content), "1");
  ASSERT_TRUE(reader.FindTag(W("b"), content, attributeText));
  EXPECT_EQ(N(attributeText), "k=\"v w\"");
  AttributeMap attributes;
  ASSERT_TRUE(reader.FindTag(W("b"), content, attributes));
  // The attribute was written as k; finding it under K shows that the map ignores case in its
  // keys.
  EXPECT_EQ(N(attributes[W("K")]), "v w");
  EXPECT_FALSE(reader.FindTag(W("c"), content, attributes));
  EXPECT_TRUE(reader.HasElement(W("b")));
  // An element without attributes and an absent element both give an empty map.
  EXPECT_EQ(reader.GetAttributes(W("a")).size(), 0u);
  EXPECT_EQ(reader.GetAttributes(W("missing")).size(), 0u);
}

TEST(TagReaderTest, HasTagPassesOverEmptyNamesButFindTagStops) {
  TagReader reader(W("<>x</><dllpath>y</dllpath>"), false, true);
  EXPECT_TRUE(reader.HasTag(W("dllpath")));
  // HasElement stops at the empty name like GetValue does, so the two queries disagree on the same
  // text.
  EXPECT_FALSE(reader.HasElement(W("dllpath")));
  EXPECT_FALSE(reader.HasTag(W("other")));
}

struct AttributeCase {
  const char* shows;
  const char* text;
  std::map<std::string, std::string> expected;
};

TEST(TagReaderTest, ParseTagAttributes) {
  const AttributeCase cases[] = {
      {"quoted value with blank, number, bare key", "a='x y' b=2 c", {{"a", "x y"}, {"b", "2"}, {"c", ""}}},
      {"empty text", "", {}},
      {"double quotes stripped", "path=\"C:\\x\"", {{"path", "C:\\x"}}},
      {"double-quoted value with blank", "k=\"v w\" z=1", {{"k", "v w"}, {"z", "1"}}},
      {"lone quote reads up to the closing one", "q=\" tail\" r=2", {{"q", " tail"}, {"r", "2"}}},
      {"keys differing in case replace each other", "A=1 a=2", {{"A", "2"}}},
      {"blanks around equals sign", "key = value", {{"key", "value"}}},
      {"unterminated quote takes the rest", "k='v w", {{"k", "v w"}}},
  };
  for (const AttributeCase& c : cases) {
    AttributeMap parsed = kx::pvl::ParseTagAttributes(W(c.text));
    // This map is case-sensitive, so it also checks the spelling of the stored key: for "A=1 a=2"
    // the first spelling A stays while the value becomes 2.
    std::map<std::string, std::string> got;
    for (const auto& entry : parsed) got[N(entry.first)] = N(entry.second);
    EXPECT_EQ(got, c.expected) << c.shows;
  }
}

TEST(TagReaderTest, TrimAndNoCaseLess) {
  StdWideString text = W("--ab--");
  // The second argument is a set of characters to strip from both ends; an empty set strips
  // nothing, and text made up of such characters becomes empty.
  kx::pvl::TrimInPlace(text, W("-"));
  EXPECT_EQ(N(text), "ab");
  EXPECT_EQ(N(kx::pvl::TrimCopy(W("----"), W("-"))), "");
  EXPECT_EQ(N(kx::pvl::TrimCopy(W("ab"), W(""))), "ab");

  kx::pvl::NoCaseLess less;
  // Neither order being less makes the two spellings equivalent, which is what lets a map treat
  // them as one key.
  EXPECT_FALSE(less(W("ABC"), W("abc")));
  EXPECT_FALSE(less(W("abc"), W("ABC")));
  EXPECT_TRUE(less(W("ab"), W("ABC")));
  EXPECT_TRUE(less(W("a"), W("B")));
  // '[' is 0x5B, below 'a' at 0x61 but above 'A' at 0x41, so the result holds when letters are
  // compared in lower case and would flip with upper case.
  EXPECT_TRUE(less(W("["), W("a"))) << "'[' lies between the capitals and the small letters";
}

}  // namespace
