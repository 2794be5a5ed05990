/*
 * Pins down the byte layout of serialized strings and what happens when a record or a buffer is
 * too short. A record is a four-byte count, low byte first, followed by the text; local and ASCII
 * strings count and store a final 0, UTF-8 strings do neither. Both directions take the cursor by
 * reference and move it behind the record on success, so records can be chained. On failure the
 * cursor, the string and the target bytes must stay as they were.
 */
#include <gtest/gtest.h>

#include <vector>

#include "StringTestText.h"
#include "kx/pvl/Exception.h"
#include "kx/pvl/Strings.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using kx::pvl::exception::BufferOverflow;
using kx::pvl::exception::DeserializationError;

template <typename S>
Bytes Serialized(const S& s) {
  // Three spare bytes let a writer that exceeds SerializedSize() be caught by the cursor check
  // instead of being stopped by the end of the buffer.
  Bytes out(s.SerializedSize() + 3, 0xEE);
  std::uint8_t* cursor = out.data();
  s.Serialize(cursor, out.data() + out.size());
  EXPECT_EQ(cursor - out.data(), static_cast<std::ptrdiff_t>(s.SerializedSize()));
  out.resize(cursor - out.data());
  return out;
}

// Reads `bytes` into `s`; answers whether the whole record was consumed.
template <typename S>
bool Deserialized(S& s, const Bytes& bytes) {
  const std::uint8_t* cursor = bytes.data();
  s.Deserialize(cursor, bytes.data() + bytes.size());
  return cursor == bytes.data() + bytes.size();
}

TEST(StringSerialization, NarrowRecords) {
  EXPECT_EQ(Serialized(LocalString("abc")), (Bytes{4, 0, 0, 0, 'a', 'b', 'c', 0}));
  EXPECT_EQ(Serialized(AsciiString("abc")), (Bytes{4, 0, 0, 0, 'a', 'b', 'c', 0}));
  EXPECT_EQ(Serialized(Utf8String("abc")), (Bytes{3, 0, 0, 0, 'a', 'b', 'c'}));
  EXPECT_EQ(Serialized(LocalString()), (Bytes{1, 0, 0, 0, 0}));
  EXPECT_EQ(Serialized(Utf8String()), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(LocalString("abc").SerializedSize(), 8u);
  EXPECT_EQ(Utf8String("abc").SerializedSize(), 7u);
}

TEST(StringSerialization, NarrowRoundTrips) {
  LocalString local;
  ASSERT_TRUE(Deserialized(local, Bytes{4, 0, 0, 0, 'x', 'y', 'z', 0}));
  EXPECT_EQ(Text(local), "xyz");
  EXPECT_EQ(*local.End(), 0);
  // The strings start with old text here and below, so an empty result shows that reading replaces
  // the content.
  AsciiString ascii("old text");
  ASSERT_TRUE(Deserialized(ascii, Bytes{1, 0, 0, 0, 0}));
  EXPECT_TRUE(ascii.IsEmpty());
  Utf8String utf8("zz");
  ASSERT_TRUE(Deserialized(utf8, Bytes{2, 0, 0, 0, 0xC3, 0xA9}));
  EXPECT_EQ(Text(utf8), "\xC3\xA9");
  ASSERT_TRUE(Deserialized(utf8, Bytes{0, 0, 0, 0}));
  EXPECT_TRUE(utf8.IsEmpty());

  // Two records back to back: the cursor ends behind each.
  Bytes two = {3, 0, 0, 0, 'a', 'b', 0, 2, 0, 0, 0, 'c', 0};
  // The first record takes 4 + 3 bytes and the second 4 + 2, so the shared cursor moves from 0 to
  // 7 to 13, the end.
  const std::uint8_t* cursor = two.data();
  LocalString first, second;
  first.Deserialize(cursor, two.data() + two.size());
  second.Deserialize(cursor, two.data() + two.size());
  EXPECT_EQ(Text(first), "ab");
  EXPECT_EQ(Text(second), "c");
  EXPECT_EQ(cursor, two.data() + two.size());
}

TEST(StringSerialization, RefusedRecordsLeaveStringAndCursor) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"last byte not 0", {4, 0, 0, 0, 'a', 'b', 'c', 'A'}},
      {"count 0", {0, 0, 0, 0}},
      {"count past the end", {9, 0, 0, 0, 'a', 'b', 0}},
      {"short count", {4, 0, 0}},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    LocalString s("keep");
    // For the empty case begin and end are equal, so not even the count can be read.
    const std::uint8_t* cursor = c.bytes.data();
    EXPECT_THROW(s.Deserialize(cursor, c.bytes.data() + c.bytes.size()), DeserializationError) << c.name;
    EXPECT_EQ(cursor, c.bytes.data()) << c.name;
    EXPECT_EQ(Text(s), "keep") << c.name;
  }
  Utf8String u("keep");
  Bytes shortUtf8 = {5, 0, 0, 0, 'a'};
  const std::uint8_t* cursor = shortUtf8.data();
  EXPECT_THROW(u.Deserialize(cursor, shortUtf8.data() + shortUtf8.size()), DeserializationError);
  EXPECT_EQ(cursor, shortUtf8.data());
  EXPECT_EQ(Text(u), "keep");
}

TEST(StringSerialization, ShortTargetWritesNothing) {
  // The record needs 8 bytes: 0 leaves no room, 3 cuts the count, and 7 lacks just the final 0.
  for (std::size_t size : {0u, 3u, 7u}) {
    // The extra byte lies behind the end handed to Serialize, so a write past that end shows up
    // too.
    Bytes target(size + 1, 0xEE);
    std::uint8_t* cursor = target.data();
    EXPECT_THROW(LocalString("abc").Serialize(cursor, target.data() + size), BufferOverflow) << size;
    EXPECT_EQ(cursor, target.data());
    EXPECT_EQ(target, Bytes(size + 1, 0xEE));
  }
  Bytes six(6, 0xEE);
  std::uint8_t* cursor = six.data();
  EXPECT_THROW(Utf8String("abc").Serialize(cursor, six.data() + 6), BufferOverflow);
  EXPECT_EQ(six, Bytes(6, 0xEE));
}

}  // namespace
