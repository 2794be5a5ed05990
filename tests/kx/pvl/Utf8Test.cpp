/*
 * Covers conversion between 16-bit units and UTF-8 bytes: measuring, converting into a caller's
 * buffer, allocating a new array and decoding unit by unit. Units are encoded one at a time, so a
 * surrogate pair becomes two three-byte sequences, and four-byte sequences are refused on the way
 * back. Measuring first and converting second is the normal order, and both passes must agree on
 * the size. Failures are told apart by exception type and, for several of them, by the source
 * position that PositionOf gives for an error.
 */
#include "kx/pvl/Utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "kx/pvl/Exception.h"
#include "kx/pvl/TranscodingErrors.h"

namespace {

using kx::pvl::PositionOf;
using kx::pvl::Utf8DecodeNext;
using kx::pvl::Utf8ToWide;
using kx::pvl::Utf8ToWideLength;
using kx::pvl::Utf8ToWideNew;
using kx::pvl::WideToUtf8;
using kx::pvl::WideToUtf8Length;
using kx::pvl::WideToUtf8New;
using kx::pvl::exception::BufferOverflow;
using kx::pvl::exception::InvalidArgument;
using kx::pvl::exception::InvalidSequence;
using Units = std::vector<unsigned short>;

// Measures, then converts into a buffer of exactly that size: a length that is too small would
// raise BufferOverflow, and one that is too large fails the count check.
Units Decoded(const std::string& bytes) {
  const char* b = bytes.data();
  const char* e = b + bytes.size();
  Units out(Utf8ToWideLength(b, e));
  std::uint32_t n = Utf8ToWide(b, e, out.data(), out.data() + out.size());
  EXPECT_EQ(n, out.size());
  return out;
}

std::string Encoded(const Units& units) {
  const unsigned short* b = units.data();
  const unsigned short* e = b + units.size();
  std::string out(WideToUtf8Length(b, e), '\0');
  std::uint32_t n = WideToUtf8(b, e, &out[0], &out[0] + out.size());
  EXPECT_EQ(n, out.size());
  return out;
}

// The cases sit on the borders between lengths: 0x7FF is the last unit with two bytes, 0x800 the
// first with three. As a worked example, 0x20AC splits into the bit groups 0010, 000010 and
// 101100, which give E2 82 AC. A zero unit is ordinary data in the range forms and becomes one
// zero byte.
TEST(Utf8, RoundTrips) {
  struct Case {
    const char* what;
    Units units;
    std::string bytes;
  } cases[] = {
      {"ASCII", {'a', 'b'}, "ab"},
      {"zero unit", {'a', 0, 'b'}, std::string("a\0b", 3)},
      {"U+00E9", {0xE9}, "\xC3\xA9"},
      {"largest two-byte", {0x7FF}, "\xDF\xBF"},
      {"smallest three-byte", {0x800}, "\xE0\xA0\x80"},
      {"U+20AC", {0x20AC}, "\xE2\x82\xAC"},
      {"U+FFFF", {0xFFFF}, "\xEF\xBF\xBF"},
      {"pair as two three-byte sequences", {0xD83D, 0xDE00}, "\xED\xA0\xBD\xED\xB8\x80"},
      {"lone low surrogate", {0xDC00, 'x'}, "\xED\xB0\x80x"},
      {"mixed", {'x', 0xE9, 0x20AC, 'y'}, "x\xC3\xA9\xE2\x82\xACy"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Encoded(c.units), c.bytes) << c.what;
    EXPECT_EQ(Decoded(c.bytes), c.units) << c.what;
  }
}

TEST(Utf8, RefusesInvalidSequences) {
  struct Case {
    const char* what;
    // Some literals are split after a hex escape because a following A would be read as another
    // hex digit.
    std::string bytes;
    // The place where the length pass must refuse the bytes. A lone continuation byte and the
    // leads C0 and C1 share the two-byte place, and FF shares the place of four-byte leads.
    kx::pvl::TranscodingError place;
  } cases[] = {
      {"overlong C0 80", "\xC0\x80", kx::pvl::kUtf8BadTwoByte},
      {"overlong C1 BF", "\xC1\xBF", kx::pvl::kUtf8BadTwoByte},
      {"lone continuation byte", "\x80", kx::pvl::kUtf8BadTwoByte},
      {"two-byte lead then ASCII",
       "\xC3"
       "A",
       kx::pvl::kUtf8BadTwoByte},
      {"overlong E0 80 80", "\xE0\x80\x80", kx::pvl::kUtf8BadThreeByte},
      {"three-byte lead with bad second byte",
       "\xE2"
       "A\x82",
       kx::pvl::kUtf8BadThreeByte},
      {"three-byte lead with bad third byte",
       "\xE2\x82"
       "A",
       kx::pvl::kUtf8BadThreeByte},
      {"four-byte sequence", "\xF0\x9F\x98\x80", kx::pvl::kUtf8FourByte},
      {"byte FF", "\xFF", kx::pvl::kUtf8FourByte},
      {"two-byte sequence cut by the end", "a\xC3", kx::pvl::kUtf8PastEndInRange},
      {"three-byte sequence cut by the end", "\xE2\x82", kx::pvl::kUtf8PastEndInRange},
  };
  for (const Case& c : cases) {
    const char* b = c.bytes.data();
    const char* e = b + c.bytes.size();
    try {
      Utf8ToWideLength(b, e);
      ADD_FAILURE() << c.what;
    } catch (const InvalidSequence& x) {
      EXPECT_EQ(x.Line(), PositionOf(c.place).line) << c.what;
      EXPECT_STREQ(x.File(), PositionOf(c.place).file) << c.what;
    }
    // The longest case has four bytes and each unit uses at least one, so eight units rule out
    // BufferOverflow as the cause.
    unsigned short out[8];
    EXPECT_THROW(Utf8ToWide(b, e, out, out + 8), InvalidSequence) << c.what;
    // The delete[] frees the array should the call return instead of throwing.
    EXPECT_THROW(delete[] Utf8ToWideNew(b, static_cast<std::uint32_t>(c.bytes.size())), InvalidSequence)
        << c.what;
  }
}

TEST(Utf8, DecodeNext) {
  std::string text = "a\xE2\x82\xAC";
  const char* b = text.data();
  const char* e = b + text.size();
  // Presetting 0xFFFF makes it visible that the function stores a unit even when there is nothing
  // to decode: at the end and for a null start it stores 0 and returns the pointer it was given.
  unsigned short u = 0xFFFF;
  const char* p = Utf8DecodeNext(b, e, u);
  EXPECT_EQ(u, 'a');
  p = Utf8DecodeNext(p, e, u);
  EXPECT_EQ(u, 0x20AC);
  EXPECT_EQ(p, e);
  u = 0xFFFF;
  EXPECT_EQ(Utf8DecodeNext(p, e, u), e);
  EXPECT_EQ(u, 0);
  u = 0xFFFF;
  EXPECT_EQ(Utf8DecodeNext(nullptr, e, u), nullptr);
  EXPECT_EQ(u, 0);

  // The end cuts the sequence; nothing past it is read.
  try {
    // The range holds just E2 82. The missing AC does follow in memory, so a decoder that ignored
    // the end would succeed here.
    Utf8DecodeNext(b + 1, b + 3, u);
    ADD_FAILURE();
  } catch (const InvalidSequence& x) {
    EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kUtf8PastEndInDecodeNext).line);
  }
}

TEST(Utf8, LengthWithLimit) {
  Units u = {0x61, 0xE9, 0x20AC};
  // The units need 1, 2 and 3 bytes, so the running total is 1, 3, 6. A limit of 4 gives 3, since
  // a unit is counted whole or not at all.
  EXPECT_EQ(WideToUtf8Length(u.data(), u.data() + 3, 4), 3u);  // stops before the unit that would make 6
  EXPECT_EQ(WideToUtf8Length(u.data(), u.data() + 3, 6), 6u);
  EXPECT_EQ(WideToUtf8Length(u.data(), u.data() + 3, 0), 0u);
  EXPECT_EQ(WideToUtf8Length(u.data(), u.data() + 3), 6u);
  // A null start and a reversed range both measure as 0 instead of failing.
  EXPECT_EQ(WideToUtf8Length(nullptr, u.data() + 3), 0u);
  EXPECT_EQ(WideToUtf8Length(u.data() + 3, u.data()), 0u);

  unsigned short text[] = {'a', 0x800, 0, 'b'};
  // Without an end pointer the first zero unit ends the text: 1 byte for 'a' plus 3 for 0x800.
  EXPECT_EQ(WideToUtf8Length(text), 4u);
  EXPECT_EQ(WideToUtf8Length(static_cast<const unsigned short*>(nullptr)), 0u);

  EXPECT_EQ(Utf8ToWideLength(nullptr, nullptr), 0u);
  const char* abc = "abc";
  EXPECT_EQ(Utf8ToWideLength(abc, abc), 0u);
}

TEST(Utf8, ShortBuffers) {
  const char* abc = "abc";
  unsigned short out[2];
  EXPECT_THROW(Utf8ToWide(abc, abc + 3, out, out + 2), BufferOverflow);
  const char* cursor = abc;
  // Passing the address of the source pointer selects the form that stops when the buffer is full.
  // The pointer is left at the first unconverted byte, so a caller can continue from there; the
  // form above throws instead.
  EXPECT_EQ(Utf8ToWide(&cursor, abc + 3, out, out + 2), 2u);
  EXPECT_EQ(cursor, abc + 2);
  EXPECT_EQ(out[0], 'a');
  EXPECT_EQ(out[1], 'b');

  // A unit is not begun unless all its bytes fit.
  unsigned short euro[] = {0x20AC};
  char bytes[2] = {'x', 'x'};
  const unsigned short* wc = euro;
  EXPECT_EQ(WideToUtf8(&wc, euro + 1, bytes, bytes + 2), 0u);
  EXPECT_EQ(wc, euro);
  EXPECT_EQ(bytes[0], 'x');
  EXPECT_THROW(WideToUtf8(euro, euro + 1, bytes, bytes + 2), BufferOverflow);
  // The single-unit form reports missing room by its return value, -2, and does not throw.
  EXPECT_EQ(WideToUtf8(0x20AC, bytes, bytes + 2), -2);

  // Empty input needs no room.
  EXPECT_EQ(Utf8ToWide(abc, abc, out, out), 0u);
  EXPECT_EQ(WideToUtf8(euro, euro, bytes, bytes), 0u);
}

TEST(Utf8, BadOutputBuffers) {
  const char* abc = "abc";
  unsigned short units[4];
  char bytes[4];
  unsigned short euro[] = {0x20AC};
  // A null or reversed output range is an argument error, distinct from a valid buffer that is too
  // small.
  EXPECT_THROW(Utf8ToWide(abc, abc + 3, nullptr, nullptr), InvalidArgument);
  EXPECT_THROW(Utf8ToWide(abc, abc + 3, units + 2, units), InvalidArgument);
  EXPECT_THROW(WideToUtf8(euro, euro + 1, nullptr, nullptr), InvalidArgument);
  EXPECT_THROW(WideToUtf8(euro, euro + 1, bytes + 2, bytes), InvalidArgument);
  try {
    Utf8ToWide(abc, abc + 3, nullptr, nullptr);
  } catch (const InvalidArgument& x) {
    EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kUtf8ToWideArgument).line);
  }
}

TEST(Utf8, NewArrays) {
  // The New functions return arrays from new[] with a zero added, and the caller owns them, hence
  // unique_ptr with an array type.
  std::unique_ptr<unsigned short[]> w(Utf8ToWideNew("x\xC3\xA9", 3));
  EXPECT_EQ(w[0], 'x');
  EXPECT_EQ(w[1], 0xE9);
  EXPECT_EQ(w[2], 0);
  // With a null source the length 5 is disregarded and the result is an empty, terminated text.
  w.reset(Utf8ToWideNew(nullptr, 5));
  EXPECT_EQ(w[0], 0);

  unsigned short units[] = {0xD83D, 0xDE00, 'z', 0};
  std::unique_ptr<char[]> n(WideToUtf8New(units));
  EXPECT_STREQ(n.get(), "\xED\xA0\xBD\xED\xB8\x80z");
  // The range ends between the two halves of the pair; the high surrogate is still encoded by
  // itself.
  n.reset(WideToUtf8New(units, units + 1));
  EXPECT_STREQ(n.get(), "\xED\xA0\xBD");
  n.reset(WideToUtf8New(nullptr));
  EXPECT_STREQ(n.get(), "");
  n.reset(WideToUtf8New(units, units));
  EXPECT_STREQ(n.get(), "");
}

}  // namespace
