/*
 * Pins down the rules of the string template in its narrow and wide forms: when a buffer is kept,
 * refitted or grown, which offsets are valid, and what the searches answer at the edges. Capacity
 * counts characters without the terminating zero, and buffer pointers are compared to tell a kept
 * buffer from a new one. Many cases use the string as its own source, where a reallocation or an
 * overlapping move could spoil the text being read. The last tests cover size overflow and failing
 * allocations, after which the strings must still be usable.
 */
#include "kx/pvl/StringBase.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>

#include "StringTestText.h"
#include "kx/pvl/Exception.h"
#include "platform/TaskAlloc.h"
#include "support/TaskAllocFailure.h"

namespace {

using kx::pvl::exception::BoundExceeded;
using kx::pvl::exception::OutOfRange;
using kx::pvl::exception::OutOfRange2;
constexpr std::uint32_t npos = WideString::npos;

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test itself.
#define REQUIRE_ALLOCATION_CONTROL() \
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here"

TEST(StringBase, DefaultStringOwnsOneZeroUnit) {
  long before = platform::TaskAllocLiveBlocks();
  {
    WideString s;
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_TRUE(s.IsEmpty());
    ASSERT_NE(s.CStr(), nullptr);
    EXPECT_EQ(s.CStr()[0], 0);
    // A negative count means that live blocks are not being counted, so the comparison is left
    // out.
    if (before >= 0) {
      EXPECT_EQ(platform::TaskAllocLiveBlocks(), before + 1);
    }
  }
  if (before >= 0) {
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
  }
}

TEST(StringBase, MoveConstructionTakesTheBufferAndLeavesAUsableEmptyString) {
  // A std::vector copies its elements when it grows if their move constructor may throw.
  static_assert(std::is_nothrow_move_constructible<WideString>::value, "containers would copy");
  const long before = platform::TaskAllocLiveBlocks();
  {
    WideString source(W("abc"));
    const unsigned short* buffer = source.CStr();
    const long made = platform::TaskAllocLiveBlocks();
    WideString moved(std::move(source));
    // The block count stays the same although the source can still show a zero unit, so the
    // moved-from string gets by without a block of its own.
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), made);
    EXPECT_EQ(moved.CStr(), buffer);
    EXPECT_EQ(moved, WideString(W("abc")));
    // The moved-from string is empty and takes any change.
    EXPECT_TRUE(source.IsEmpty());
    EXPECT_EQ(source.CStr()[0], 0);
    source.Append(W("xy"));
    EXPECT_EQ(source.Length(), 2u);
    // The string is moved from again before each operation, so that assignment, Reserve, Clear,
    // Erase and Find all meet the moved-from state and not a string that an earlier step has
    // repaired.
    WideString other(std::move(source));
    source = moved;
    EXPECT_EQ(source.Length(), 3u);
    WideString third(std::move(source));
    source.Reserve(10);
    EXPECT_EQ(source.Capacity(), 10u);
    WideString fourth(std::move(source));
    source.Clear();
    source.Erase(0, npos);
    EXPECT_EQ(source.Find(W("a")), npos);
  }
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}

TEST(StringBase, BuiltStringsAreTight) {
  WideString a = W("abc");
  WideString b = W("de");
  struct Case {
    const char* name;
    WideString s;
    const char* text;
  } cases[] = {
      {"copy", WideString(a), "abc"},
      {"concatenation", WideString(a, b), "abcde"},
      {"operator+", a + b, "abcde"},
      {"substring", WideString(a, 1, npos), "bc"},
      {"fill", WideString(4, 'x'), "xxxx"},
      {"range", WideString(a.CStr(), a.End()), "abc"},
      {"counted", WideString(a.CStr(), 2u), "ab"},
      {"Substr", a.Substr(1, 1), "b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.s), c.text) << c.name;
    // Every way of building a string gives it exactly the room it needs; spare capacity comes only
    // from later growth or Reserve.
    EXPECT_EQ(c.s.Capacity(), c.s.Length()) << c.name;
    EXPECT_EQ(*c.s.End(), 0) << c.name;
  }
  LocalString fromText("hello");
  EXPECT_EQ(fromText.Capacity(), 5u);
  LocalString fromNull(static_cast<const char*>(nullptr));
  EXPECT_TRUE(fromNull.IsEmpty());
  LocalString textPlus = "ab" + LocalString("cd");
  EXPECT_EQ(Text(textPlus), "abcd");
  EXPECT_EQ(textPlus.Capacity(), 4u);
}

TEST(StringBase, AppendGrowsToTwiceTheNeededLength) {
  WideString five = W("abcde");
  five += static_cast<unsigned short>('f');
  // Growth takes twice the new length, not twice the old capacity: 5 + 1 = 6 characters give 12.
  EXPECT_EQ(five.Capacity(), 12u);
  EXPECT_EQ(Text(five), "abcdef");

  WideString empty;
  empty += static_cast<unsigned short>('a');
  EXPECT_EQ(empty.Capacity(), 2u);

  // No growth while the room suffices.
  LocalString s("ab");
  s.Reserve(10);
  // 2 + 6 = 8 characters fit into 10, so the capacity stays; the next three make 11, which no
  // longer fit, and the buffer grows to 22.
  s.Append("cdefgh");
  EXPECT_EQ(s.Capacity(), 10u);
  s.Append(3, 'x');
  EXPECT_EQ(s.Capacity(), 22u);
  EXPECT_EQ(Text(s), "abcdefghxxx");
  // Appending narrow+unit via operator+ copies tight, then grows by the rule.
  LocalString plus = LocalString("abcde") + 'f';
  EXPECT_EQ(plus.Capacity(), 12u);
}

TEST(StringBase, AssignRefitsOnlyOutsideTheBand) {
  // The buffer stays when count <= capacity <= 2 * count, otherwise it is refitted to count. With
  // a capacity of 10, counts 5, 6 and 10 keep it, as 10 <= 2 * 5; count 4 gives 8 < 10 and shrinks
  // it, and 11 enlarges it.
  struct Case {
    std::uint32_t count;
    std::uint32_t capacity;
  } cases[] = {{3, 3}, {6, 10}, {10, 10}, {5, 10}, {4, 4}, {11, 11}, {0, 0}};
  const char* source = "0123456789abcdef";
  for (const Case& c : cases) {
    LocalString s;
    s.Reserve(10);
    s.Assign(source, c.count);
    EXPECT_EQ(s.Capacity(), c.capacity) << c.count;
    EXPECT_EQ(Text(s), std::string(source, c.count));
  }
  LocalString n("abc");
  // A null source counts as empty text whatever the count says, so nothing is read through it.
  n.Assign(static_cast<const char*>(nullptr), 5);
  EXPECT_TRUE(n.IsEmpty());
}

TEST(StringBase, AssignFromItself) {
  LocalString s("abcdef");
  const char* buffer = s.CStr();
  s = s;
  s.Assign(s.CStr(), s.Length());
  EXPECT_EQ(s.CStr(), buffer);
  EXPECT_EQ(Text(s), "abcdef");

  // A source inside the text, with and without a reallocation.
  s.Assign(s.CStr() + 2, 3);
  EXPECT_EQ(Text(s), "cde");
  LocalString big("0123456789");
  big.Reserve(40);
  // Here 2 * 3 is less than 40, so the buffer is refitted, and the three characters must be
  // brought over before their old place is given up.
  big.Assign(big.CStr() + 7, 3);
  EXPECT_EQ(Text(big), "789");
  EXPECT_EQ(big.Capacity(), 3u);
  LocalString prefix("abcdef");
  prefix.Assign(prefix.CStr(), 4);
  EXPECT_EQ(Text(prefix), "abcd");
  // A count beyond the text at our own begin reads nothing behind it.
  for (std::uint32_t count : {7u, 100u}) {
    LocalString longer("abcdef");
    const char* kept = longer.CStr();
    longer.Assign(longer.CStr(), count);
    EXPECT_EQ(Text(longer), "abcdef") << count;
    EXPECT_EQ(longer.CStr(), kept) << count;
    EXPECT_EQ(longer.Capacity(), 6u) << count;
  }
}

TEST(StringBase, AppendToItself) {
  LocalString moved("abc");
  // The tight buffer of 3 has to grow to 12 for six characters, so the source moves while it is
  // being appended. The following += needs exactly 12 and works in place.
  moved.Append(moved);
  EXPECT_EQ(Text(moved), "abcabc");
  moved += moved;
  EXPECT_EQ(Text(moved), "abcabcabcabc");
  LocalString roomy("xy");
  roomy.Reserve(10);
  roomy += roomy;
  EXPECT_EQ(Text(roomy), "xyxy");
  LocalString tail("abcd");
  // The argument points into the buffer that this call replaces: 4 + 2 characters exceed the
  // capacity of 4. The source has to be found again in the new buffer.
  tail.Append(tail.CStr() + 2);
  EXPECT_EQ(Text(tail), "abcdcd");
  WideString w = W("ab");
  w.Append(w, 1, npos);
  EXPECT_EQ(Text(w), "abb");
}

TEST(StringBase, AppendForms) {
  // The calls add in turn "12", "y" (the count is cut at the end of the source), nothing for both
  // null pointers, "p", "z" and "!".
  LocalString s("ab");
  s.Append(LocalString("0123"), 1, 2);
  s.Append(LocalString("xy"), 1, 100);
  s.Append(static_cast<const char*>(nullptr));
  s.Append(static_cast<const char*>(nullptr), 3u);
  s.Append("pq", 1u);
  s += 'z';
  s += "!";
  EXPECT_EQ(Text(s), "ab12ypz!");
  // A position equal to the length is valid and appends nothing; only one beyond it throws.
  s.Append(LocalString("abc"), 3);
  EXPECT_EQ(Text(s), "ab12ypz!");
  // A position beyond the other string reads nothing outside it.
  EXPECT_THROW(s.Append(LocalString("abc"), 4), OutOfRange2);
  EXPECT_THROW(s.Append(LocalString("abc"), 0xFFFFFFF0u, 2), OutOfRange2);
  EXPECT_EQ(Text(s), "ab12ypz!");
}

TEST(StringBase, EraseClearResize) {
  LocalString s("abcdef");
  s.Reserve(20);
  // The last argument false keeps the buffer for reuse, whereas Clear below gives it up and ends
  // with capacity 0.
  s.Erase(0, npos, false);
  EXPECT_EQ(s.Capacity(), 20u);
  EXPECT_TRUE(s.IsEmpty());
  s = "abcdef";
  s.Clear();
  EXPECT_EQ(s.Capacity(), 0u);
  EXPECT_EQ(s.CStr()[0], 0);

  LocalString e("abcdef");
  // The end itself is a valid offset, and the count is cut to the zero characters left there.
  e.Erase(6, 5);
  EXPECT_EQ(Text(e), "abcdef");
  e.Erase(1, 2);
  EXPECT_EQ(Text(e), "adef");
  EXPECT_EQ(e.Capacity(), 6u);  // 4 <= 6 <= 8: the buffer stays
  e.Erase(1, 2);
  EXPECT_EQ(Text(e), "af");
  // Now 2 * 2 is less than 6, so the same band as in Assign lets the buffer shrink to the length.
  EXPECT_EQ(e.Capacity(), 2u);
  char* first = &e[0];
  // The pointer form returns the place where the text goes on after the erased part, here the 'f'
  // that moved to the front.
  char* at = e.Erase(first, first + 1);
  EXPECT_EQ(Text(e), "f");
  EXPECT_EQ(*at, 'f');

  try {
    e.Erase(2, 0);
    FAIL() << "no exception";
  } catch (const OutOfRange2& x) {
    EXPECT_STREQ(x.what(), "Out of range: String offset out of range");
    EXPECT_NE(x.File(), nullptr);
    EXPECT_GT(x.Line(), 0);
  }

  LocalString r("abc");
  r.Resize(5, 'z');
  EXPECT_EQ(Text(r), "abczz");
  r.Resize(2);
  EXPECT_EQ(Text(r), "ab");
  r.Resize(2);
  EXPECT_EQ(Text(r), "ab");
}

TEST(StringBase, Replace) {
  // The cases include a count of 100 that is cut at the end of the text, and position 2 in "ab",
  // where replacing nothing amounts to appending.
  struct Case {
    const char* text;
    std::uint32_t pos, count;
    const char* other;
    const char* result;
  } cases[] = {
      {"abcd", 1, 2, "XYZ", "aXYZd"}, {"abcd", 1, 100, "", "a"},   {"ab", 2, 0, "cd", "abcd"},
      {"abcd", 0, 4, "xy", "xy"},     {"abcd", 1, 1, "Q", "aQcd"}, {"", 0, 0, "new", "new"},
  };
  for (const Case& c : cases) {
    LocalString s(c.text);
    s.Replace(c.pos, c.count, LocalString(c.other));
    EXPECT_EQ(Text(s), c.result) << c.text << " " << c.pos << " " << c.count << " " << c.other;
    EXPECT_EQ(*s.End(), 0);
  }
  LocalString part("abcd");
  // From position 2 of "0123" only two characters are left, so the count of 5 is cut and "23"
  // takes the place of 'a'.
  part.Replace(0, 1, LocalString("0123"), 2, 5);
  EXPECT_EQ(Text(part), "23bcd");

  LocalString ab("ab");
  EXPECT_THROW(ab.Replace(3, 0, LocalString("x")), OutOfRange2);
  EXPECT_THROW(ab.Replace(0, 0, LocalString("x"), 2), OutOfRange2);
  EXPECT_EQ(Text(ab), "ab");
}

TEST(StringBase, ReplaceFromItself) {
  LocalString grow("abcd");
  // The result needs the source as it was before the call: "a", the whole "abcd", then the rest
  // "cd".
  grow.Replace(1, 1, grow);
  EXPECT_EQ(Text(grow), "aabcdcd");
  LocalString shrink("abcdef");
  // The source "de" starts inside the replaced range and reaches into the tail "ef" that has to
  // move, so moving either part first without care would spoil the other.
  shrink.Replace(0, 4, shrink, 3, 2);
  EXPECT_EQ(Text(shrink), "deef");
  LocalString same("abcdef");
  same.Replace(0, 2, same, 4, 2);
  EXPECT_EQ(Text(same), "efcdef");
}

TEST(StringBase, CopyAndSubstr) {
  LocalString abc("abc");
  char out[8] = "-------";
  EXPECT_EQ(abc.Copy(out, 10, 1), 2u);
  // Copy writes no terminating zero: the dash behind "bc" survives, and the caller has to end the
  // text.
  EXPECT_EQ(std::string(out), "bc-----");
  EXPECT_EQ(abc.Copy(out, 10, 3), 0u);
  EXPECT_THROW(abc.Copy(out, 1, 4), OutOfRange2);

  LocalString abcd("abcd");
  struct Case {
    std::uint32_t pos, count;
    const char* result;
  } cases[] = {{4, npos, ""}, {1, 2, "bc"}, {2, npos, "cd"}, {0, 0, ""}, {3, 100, "d"}, {0, 4, "abcd"}};
  for (const Case& c : cases)
    EXPECT_EQ(Text(abcd.Substr(c.pos, c.count)), c.result) << c.pos << "," << c.count;
  // The length 4 is still a valid offset with an empty result, 5 is the first invalid one. The
  // huge values check that adding to the offset cannot wrap it back into range.
  for (std::uint32_t pos : {5u, 6u, 0x80000000u, 0xFFFFFFFFu}) {
    EXPECT_THROW(abcd.Substr(pos), OutOfRange) << pos;
    EXPECT_THROW(LocalString(abcd, pos, 1), OutOfRange) << pos;
  }
}

TEST(StringBase, ReserveAndSwap) {
  LocalString s("abcde");
  const char* buffer = s.CStr();
  // Reserve only enlarges; a smaller request keeps both buffer and capacity.
  s.Reserve(3);
  EXPECT_EQ(s.Capacity(), 5u);
  EXPECT_EQ(s.CStr(), buffer);
  s.Reserve(20);
  EXPECT_EQ(s.Capacity(), 20u);
  EXPECT_EQ(Text(s), "abcde");
  EXPECT_THROW(s.Reserve(0xFFFFFFFFu), OutOfRange);
  EXPECT_EQ(s.Capacity(), 20u);

  LocalString t("xy");
  s.Swap(t);
  EXPECT_EQ(Text(s), "xy");
  EXPECT_EQ(Text(t), "abcde");
  // The capacity goes along with the text, so the reserved 20 now belong to t.
  EXPECT_EQ(t.Capacity(), 20u);
}

TEST(StringBase, SearchRules) {
  WideString empty;
  WideString ab = W("ab");
  WideString abcb = W("abcb");
  WideString nothing;
  // An empty search text is found only at a position that holds a character, so searching at the
  // end gives npos, where std::string would give the length. RFind differs: without a position it
  // answers the length, 4 for "abcb".
  EXPECT_EQ(empty.Find(nothing, 0), npos);
  EXPECT_EQ(ab.Find(nothing, 0), 0u);
  EXPECT_EQ(ab.Find(nothing, 1), 1u);
  EXPECT_EQ(ab.Find(nothing, 2), npos);
  EXPECT_EQ(abcb.Find(W("cb")), 2u);
  EXPECT_EQ(abcb.Find(W("b"), 2), 3u);
  EXPECT_EQ(abcb.Find(W("bcbx")), npos);
  EXPECT_EQ(abcb.Find(static_cast<unsigned short>('c')), 2u);
  EXPECT_EQ(abcb.Find(static_cast<unsigned short>('a'), 1), npos);
  EXPECT_EQ(abcb.RFind(W("b"), npos), 3u);
  // The position limits where a match may start: the 'b' at 3 is out of reach, so the one at 1 is
  // found.
  EXPECT_EQ(abcb.RFind(W("b"), 2), 1u);
  EXPECT_EQ(abcb.RFind(W("abcbx")), npos);
  EXPECT_EQ(abcb.RFind(nothing, 2), 2u);
  EXPECT_EQ(abcb.RFind(nothing), 4u);
  EXPECT_EQ(abcb.RFind(static_cast<unsigned short>('a'), npos), 0u);
  EXPECT_EQ(empty.RFind(static_cast<unsigned short>('a')), npos);

  WideString abc = W("abc");
  // With an empty set no character belongs to it, so the "not of" searches stop at the first
  // character they look at and the "of" searches find nothing.
  EXPECT_EQ(abc.FindFirstNotOf(nothing, 1), 1u);
  EXPECT_EQ(abc.FindFirstOf(nothing), npos);
  EXPECT_EQ(abc.FindFirstNotOf(nothing, 3), npos);
  EXPECT_EQ(abc.FindFirstOf(W("cb")), 1u);
  EXPECT_EQ(abc.FindFirstNotOf(W("ba")), 2u);
  EXPECT_EQ(abc.FindLastOf(W("ab")), 1u);
  EXPECT_EQ(abc.FindLastOf(W("c"), 1), npos);
  EXPECT_EQ(abc.FindLastOf(static_cast<unsigned short>('a')), 0u);
  EXPECT_EQ(abc.FindLastOf(nothing), npos);
  EXPECT_EQ(abc.FindLastNotOf(nothing), 2u);
  EXPECT_EQ(abc.FindLastNotOf(nothing, 1), 1u);
  EXPECT_EQ(abc.FindLastNotOf(W("c")), 1u);
  EXPECT_EQ(abc.FindLastNotOf(static_cast<unsigned short>('b'), 1), 0u);
  EXPECT_EQ(empty.FindLastNotOf(nothing), npos);

  // The length is stored and not measured, so a zero unit inside the text ends neither the string
  // nor a search.
  WideString nul = W({'a', 0, 'b'});
  EXPECT_EQ(nul.Length(), 3u);
  EXPECT_TRUE(nul.ContainsNul());
  EXPECT_FALSE(abc.ContainsNul());
  EXPECT_EQ(nul.Find(W("b")), 2u);
}

TEST(StringBase, SizeArithmeticNeverWraps) {
  // No allocation is attempted: the size checks come first. The sizes are
  // opaque to the optimiser, which would otherwise warn about the writes
  // that the checks prevent.
  volatile std::uint32_t all = 0xFFFFFFFFu;
  volatile std::uint32_t half = 0x7FFFFFFFu;
  volatile std::uint32_t top = 0x80000000u;
  WideString s = W("abc");
  // 3 + 0xFFFFFFFF would wrap to 2 and seem to fit into the present buffer.
  EXPECT_THROW(s.Append(all, 'x'), OutOfRange);
  // The length 0x80000002 itself fits 32 bits, but doubling it for growth would wrap to 4.
  EXPECT_THROW(s.Append(half, 'x'), OutOfRange);
  EXPECT_THROW(s.Assign(s.CStr() + 1, all), OutOfRange);
  // At two bytes per unit, 0x80000000 units already make 2^32 bytes, so the byte size has to be
  // checked as well as the count.
  EXPECT_THROW(s.Reserve(top), OutOfRange);
  EXPECT_EQ(Text(s), "abc");
  EXPECT_EQ(s.Capacity(), 3u);
}

TEST(StringBase, FailedAllocationLeavesTheStringUnchanged) {
  REQUIRE_ALLOCATION_CONTROL();
  LocalString s("abc");
  // Built before allocations fail; a temporary inside the Replace check would throw by itself, and
  // Replace would not be tested at all.
  LocalString xyz("xyz");
  const char* buffer = s.CStr();
  {
    support::FailingFrom failing(0);
    try {
      s.Append("defg");
      FAIL() << "no exception";
    } catch (const std::bad_alloc& e) {
      EXPECT_STREQ(e.what(), "bad allocation");
    }
    EXPECT_THROW(s.Assign("0123456789", 10), std::bad_alloc);
    EXPECT_THROW(s.Reserve(50), std::bad_alloc);
    EXPECT_THROW(s.Replace(1, 1, xyz), std::bad_alloc);
    EXPECT_THROW(LocalString copy(s), std::bad_alloc);
  }
  EXPECT_EQ(Text(s), "abc");
  EXPECT_EQ(s.CStr(), buffer);
  EXPECT_EQ(s.Capacity(), 3u);
}

TEST(StringBase, ShrinkingWhenReallocationFailsKeepsAValidText) {
  REQUIRE_ALLOCATION_CONTROL();
  LocalString erased("abcdefghij");
  LocalString replaced("abcdefghij");
  LocalString nothing;
  {
    support::FailingFrom failing(0);
    // Two characters left in a capacity of 10 call for a smaller buffer. That reallocation fails,
    // but shrinking is only a saving, so the call succeeds and keeps the larger buffer.
    erased.Erase(1, 8);
    replaced.Replace(0, 9, nothing);
  }
  EXPECT_EQ(Text(erased), "aj");
  EXPECT_EQ(*erased.End(), 0);
  EXPECT_EQ(erased.Capacity(), 10u);
  EXPECT_EQ(Text(replaced), "j");
  EXPECT_EQ(replaced.Capacity(), 10u);
  erased.Clear();
  EXPECT_EQ(erased.Capacity(), 0u);
}

}  // namespace
