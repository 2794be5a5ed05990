/*
 * Checks conversion between wide, local, ASCII and UTF-8 strings, and the serialized form of wide
 * strings. A record is a four-byte count, low byte first, followed by that many bytes of UTF-8,
 * and reading or writing one moves the caller's cursor just past it. A refused record, a target
 * that is too short or a failed allocation must leave the old text as it was, and the first two
 * leave the cursor in place as well.
 */
#include <gtest/gtest.h>

#include <vector>

#include "StringTestText.h"
#include "kx/pvl/Exception.h"
#include "kx/pvl/Strings.h"
#include "platform/TaskAlloc.h"
#include "support/TaskAllocFailure.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kx::pvl::ConvertTag;
using kx::pvl::exception::BufferOverflow;
using kx::pvl::exception::DeserializationError;
using kx::pvl::exception::InvalidSequence;

Bytes Serialized(const WideString& s) {
  // Two spare bytes let the cursor check below expose a record that is longer than
  // SerializedSize() promises, instead of the buffer end hiding it.
  Bytes out(s.SerializedSize() + 2, 0xEE);
  std::uint8_t* cursor = out.data();
  s.Serialize(cursor, out.data() + out.size());
  EXPECT_EQ(cursor - out.data(), static_cast<std::ptrdiff_t>(s.SerializedSize()));
  out.resize(cursor - out.data());
  return out;
}

TEST(StringConversion, WideRecords) {
  EXPECT_EQ(Serialized(W("abc")), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(Serialized(WideString()), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(Serialized(W({0xE9})), (Bytes{2, 0, 0, 0, 0xC3, 0xA9}));
  EXPECT_EQ(Serialized(W({0x20AC, 'x'})), (Bytes{4, 0, 0, 0, 0xE2, 0x82, 0xAC, 'x'}));
  // The count is in UTF-8 bytes and not in units: one unit, 0xE9, takes two bytes, and with the
  // four of the count that makes six.
  EXPECT_EQ(W({0xE9}).SerializedSize(), 6u);

  Bytes e9 = {2, 0, 0, 0, 0xC3, 0xA9};
  WideString back = W("previous");
  const std::uint8_t* cursor = e9.data();
  back.Deserialize(cursor, e9.data() + e9.size());
  EXPECT_EQ(cursor, e9.data() + e9.size());
  ASSERT_EQ(back.Length(), 1u);
  EXPECT_EQ(back[0], 0xE9);
  EXPECT_EQ(*back.End(), 0);

  Bytes empty = {0, 0, 0, 0};
  cursor = empty.data();
  back.Deserialize(cursor, empty.data() + empty.size());
  EXPECT_TRUE(back.IsEmpty());
  // Reading an empty record does not keep the room of the earlier text.
  EXPECT_EQ(back.Capacity(), 0u);
  EXPECT_EQ(cursor, empty.data() + 4);
}

TEST(StringConversion, RefusedWideRecordsLeaveStringAndCursor) {
  struct Case {
    const char* name;
    Bytes bytes;
    // Selects the expected exception: InvalidSequence when the counted bytes are present but do
    // not decode, DeserializationError when the count itself is cut short or reaches past the end.
    bool badSequence;
  } cases[] = {
      {"overlong", {3, 0, 0, 0, 'a', 0xC0, 0x80}, true},
      {"four-byte form", {4, 0, 0, 0, 0xF0, 0x9F, 0x98, 0x80}, true},
      {"cut sequence", {2, 0, 0, 0, 'a', 0xE2}, true},
      {"count past the end", {5, 0, 0, 0, 'a', 'b'}, false},
      {"short count", {1, 0}, false},
  };
  for (const Case& c : cases) {
    WideString s = W("keep");
    const std::uint8_t* cursor = c.bytes.data();
    const std::uint8_t* end = c.bytes.data() + c.bytes.size();
    if (c.badSequence) {
      EXPECT_THROW(s.Deserialize(cursor, end), InvalidSequence) << c.name;
    } else {
      EXPECT_THROW(s.Deserialize(cursor, end), DeserializationError) << c.name;
    }
    EXPECT_EQ(cursor, c.bytes.data()) << c.name;
    EXPECT_EQ(Text(s), "keep") << c.name;
    // The capacity still fits "keep" exactly, so a refused record has not even made the string
    // grow.
    EXPECT_EQ(s.Capacity(), 4u) << c.name;
  }
}

TEST(StringConversion, ShortWideTargetWritesNothing) {
  // The record for "abc" needs 4 + 3 = 7 bytes, so six are one too few. The filler shows that not
  // even the count is written before the size is checked.
  Bytes target(6, 0xEE);
  std::uint8_t* cursor = target.data();
  EXPECT_THROW(W("abc").Serialize(cursor, target.data() + 6), BufferOverflow);
  EXPECT_EQ(cursor, target.data());
  EXPECT_EQ(target, Bytes(6, 0xEE));
}

TEST(StringConversion, WholeStringsConvertTight) {
  WideString fromLocal(LocalString("abc"));
  EXPECT_EQ(Text(fromLocal), "abc");
  EXPECT_EQ(fromLocal.Capacity(), 3u);

  WideString eAcute = W({0xE9, 'x'});
  LocalString local(eAcute);
  EXPECT_EQ(Text(local), "\xE9x");
  EXPECT_EQ(local.Capacity(), 2u);
  Utf8String utf8(ConvertTag(), eAcute);
  EXPECT_EQ(Text(utf8), "\xC3\xA9x");
  // Capacity is in bytes here: two for 0xE9 and one for 'x', while the local string above needs
  // only one for each.
  EXPECT_EQ(utf8.Capacity(), 3u);
  WideString fromUtf8(ConvertTag(), utf8);
  EXPECT_EQ(fromUtf8.Length(), 2u);
  EXPECT_EQ(fromUtf8[0], 0xE9);
  AsciiString ascii(ConvertTag(), W("plain"));
  EXPECT_EQ(Text(ascii), "plain");
  WideString fromAscii(ConvertTag(), ascii);
  EXPECT_EQ(Text(fromAscii), "plain");
  Utf8String copied(ConvertTag(), ascii);
  EXPECT_EQ(Text(copied), "plain");

  // Empty input: the one-unit empty string.
  for (const WideString& w :
       {WideString(LocalString()), WideString(""), WideString("", 0u),
        WideString(static_cast<const char*>(nullptr)), WideString(ConvertTag(), Utf8String())}) {
    EXPECT_TRUE(w.IsEmpty());
    EXPECT_EQ(w.Capacity(), 0u);
    EXPECT_EQ(*w.CStr(), 0);
  }
  const char narrow[] = "range";
  WideString range(narrow + 1, narrow + 4);
  EXPECT_EQ(Text(range), "ang");
  const unsigned short units[] = {'w', 'x', 'y', 0};
  LocalString fromUnits(units);
  EXPECT_EQ(Text(fromUnits), "wxy");
  LocalString counted(units, 2u);
  EXPECT_EQ(Text(counted), "wx");
  LocalString unitRange(units + 1, units + 3);
  EXPECT_EQ(Text(unitRange), "xy");
}

TEST(StringConversion, AssignAppendAndConcatenate) {
  WideString w = W("abcde");
  w += "f";
  EXPECT_EQ(Text(w), "abcdef");
  // Appending leaves spare room, 12 units where six are needed; the later assignment of "new"
  // brings the capacity back to a tight 3.
  EXPECT_EQ(w.Capacity(), 12u);
  // Start 1 and count 2 select "12" from "0123".
  w.Append(LocalString("0123"), 1, 2);
  w.Append("xyz", 1u);
  w += LocalString("!");
  w.Append(static_cast<const char*>(nullptr));
  EXPECT_EQ(Text(w), "abcdef12x!");
  w = "new";
  EXPECT_EQ(Text(w), "new");
  EXPECT_EQ(w.Capacity(), 3u);
  w.Assign("assigned", 3u);
  EXPECT_EQ(Text(w), "ass");

  EXPECT_EQ(Text(W("ab") + LocalString("cd")), "abcd");
  EXPECT_EQ(Text(W("ab") + "cd"), "abcd");
  const unsigned short cd[] = {'c', 'd', 0};
  EXPECT_EQ(Text(LocalString("ab") + W("cd")), "abcd");
  EXPECT_EQ(Text(LocalString("ab") + cd), "abcd");
  EXPECT_EQ(Text(Utf8String("ab") + cd), "abcd");
  LocalString l("x");
  l += W("y");
  l += cd;
  // Assignment replaces the "xycd" gathered by the two appends.
  l = cd;
  EXPECT_EQ(Text(l), "cd");
  Utf8String u;
  u = cd;
  u.Append(W({0x20AC}));
  EXPECT_EQ(Text(u), "cd\xE2\x82\xAC");
}

TEST(StringConversion, FailedConversionsLeaveTheOldText) {
  // Bad UTF-8 inside a constructor leaves nothing allocated.
  long before = platform::TaskAllocLiveBlocks();
  Utf8String bad("a\xC0\x80");
  EXPECT_THROW(WideString w(ConvertTag(), bad), InvalidSequence);
  // The block count is compared only when the allocator reported a usable, non-negative number.
  if (before >= 0) {
    // The one additional block belongs to bad, which is still alive; the constructor that threw
    // must have released its own.
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before + 1);
  }
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  // All operands are allocated before the failing scope opens, so the failures inside it hit the
  // append and the assignments themselves.
  WideString w = W("abc");
  LocalString more("defgh");
  const unsigned short units[] = {'z', 'z', 0};
  LocalString l("abc");
  {
    support::FailingFrom failing(0);
    EXPECT_THROW(w.Append(more), std::bad_alloc);
    EXPECT_THROW(w = "replacement", std::bad_alloc);
    EXPECT_THROW(l = units, std::bad_alloc);
  }
  EXPECT_EQ(Text(w), "abc");
  EXPECT_EQ(Text(l), "abc");
}

}  // namespace
