/*
 * Exercises conversion between 16-bit units and the bytes of a named Windows code page, plus a
 * simpler ASCII pair. The end of the output buffer is an in-out parameter: it goes in as the limit
 * and comes back as the end of what was written, so it must be set anew before each call. The page
 * name is resolved before the range is looked at, except in the functions that allocate, which
 * answer empty input first. A bad name raises InvalidLocale and a full buffer raises WinError,
 * each with a known source position.
 */
#include "kx/pvl/osdep/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kx/pvl/Exception.h"
#include "kx/pvl/TranscodingErrors.h"
#include "kx/pvl/osdep/OSException.h"
#include "platform/TextServices.h"

namespace {

using kx::pvl::PositionOf;
using kx::pvl::exception::InvalidLocale;
using kx::pvl::osdep::_GetCodePageID;
using kx::pvl::osdep::AnsiToWide;
using kx::pvl::osdep::AnsiToWideLength;
using kx::pvl::osdep::AnsiToWideNew;
using kx::pvl::osdep::AsciiToWide;
using kx::pvl::osdep::WideToAnsi;
using kx::pvl::osdep::WideToAnsiLength;
using kx::pvl::osdep::WideToAnsiNew;
using kx::pvl::osdep::WideToAscii;
using kx::pvl::osdep::WinError;
using Units = std::vector<unsigned short>;

// Converts into a buffer one unit longer than measured, so a conversion that yields more than the
// measured length still fits and shows up in the returned text. The moved end pointer and the
// returned count must name the same place.
Units Widened(const std::string& bytes, const char* page) {
  const char* b = bytes.data();
  const char* e = b + bytes.size();
  Units out(AnsiToWideLength(b, e, page) + 1, 0xEEEE);
  unsigned short* end = out.data() + out.size();
  std::uint32_t n = AnsiToWide(b, e, page, out.data(), end);
  EXPECT_EQ(end, out.data() + n);
  out.resize(n);
  return out;
}

std::string Narrowed(const Units& units, const char* page) {
  const unsigned short* b = units.data();
  const unsigned short* e = b + units.size();
  // The spare byte serves the same purpose as in Widened and also keeps the buffer non-empty for
  // empty text.
  std::string out(WideToAnsiLength(b, e, page) + 1, '#');
  char* end = &out[0] + out.size();
  std::uint32_t n = WideToAnsi(b, e, page, &out[0], end);
  EXPECT_EQ(end, &out[0] + n);
  out.resize(n);
  return out;
}

TEST(CodePage, KnownNames) {
  // The empty name maps to 0, which Windows takes as the system's ANSI code page.
  EXPECT_EQ(_GetCodePageID(""), 0u);
  EXPECT_EQ(_GetCodePageID("US-ASCII"), 20127u);
  EXPECT_EQ(_GetCodePageID("cp932"), 932u);

  // Names are matched exactly: other case, a trailing blank or a page that exists in Windows but
  // is not among the known names is refused.
  const char* unknown[] = {"CP932", "us-ascii", "UTF-8", "cp1252", " ", "cp932 "};
  for (const char* name : unknown) {
    try {
      _GetCodePageID(name);
      ADD_FAILURE() << name;
    } catch (const InvalidLocale& x) {
      EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kCodePageName).line) << name;
      EXPECT_STREQ(x.File(), PositionOf(kx::pvl::kCodePageName).file) << name;
    }
    // Even an empty range resolves the name first.
    const char* none = "";
    unsigned short units[1];
    unsigned short* uend = units + 1;
    char bytes[1];
    char* bend = bytes + 1;
    // Both ranges are empty, so there is nothing to convert, yet the name must still be checked.
    EXPECT_THROW(AnsiToWideLength(none, none, name), InvalidLocale) << name;
    EXPECT_THROW(WideToAnsiLength(units, units, name), InvalidLocale) << name;
    EXPECT_THROW(AnsiToWide(none, none, name, units, uend), InvalidLocale) << name;
    EXPECT_THROW(WideToAnsi(units, units, name, bytes, bend), InvalidLocale) << name;
  }
}

// The cases with an empty name expect the system's ANSI page to be Windows-1252, where byte 0x80
// is the euro sign 0x20AC. In cp932 a character may take one or two bytes: the kanji case has six
// bytes but four units, and the second byte of its last kanji, 0x7B, would be '{' by itself.
TEST(CodePage, RoundTrips) {
  struct Case {
    const char* what;
    const char* page;
    std::string bytes;
    Units units;
  } cases[] = {
      {"ASCII in the ANSI page", "", "Name_1", {'N', 'a', 'm', 'e', '_', '1'}},
      {"Latin-1 letters and the euro in Windows-1252",
       "",
       "caf\xE9 \x80",
       {'c', 'a', 'f', 0xE9, ' ', 0x20AC}},
      {"typographic quotes in Windows-1252", "", "\x93q\x94", {0x201C, 'q', 0x201D}},
      {"zero byte", "", std::string("a\0b", 3), {'a', 0, 'b'}},
      {"US-ASCII", "US-ASCII", "Az09~", {'A', 'z', '0', '9', '~'}},
      {"hiragana in cp932", "cp932", "\x82\xA0", {0x3042}},
      {"kanji and ASCII in cp932", "cp932", "x\x93\xFA\x96\x7By", {'x', 0x65E5, 0x672C, 'y'}},
      {"half-width katakana in cp932", "cp932", "\xB1", {0xFF71}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Widened(c.bytes, c.page), c.units) << c.what;
    EXPECT_EQ(Narrowed(c.units, c.page), c.bytes) << c.what;
  }
}

TEST(CodePage, EmptyRangesMakeNoSystemCall) {
  const char* none = "x";
  unsigned short units[2];
  unsigned short* uend = units + 2;
  char bytes[2];
  char* bend = bytes + 2;
  for (const char* page : {"", "US-ASCII", "cp932"}) {
    // The value 5 is a marker. MultiByteToWideChar and WideCharToMultiByte reject a length of 0
    // and set an error, so finding 5 afterwards shows that the empty ranges did not reach them.
    SetLastError(5);
    EXPECT_EQ(AnsiToWideLength(none, none, page), 0u);
    EXPECT_EQ(WideToAnsiLength(units, units, page), 0u);
    // Set back on each round, because the call moves the end down to the start when nothing is
    // written.
    uend = units + 2;
    EXPECT_EQ(AnsiToWide(none, none, page, units, uend), 0u);
    EXPECT_EQ(uend, units);
    bend = bytes + 2;
    EXPECT_EQ(WideToAnsi(units, units, page, bytes, bend), 0u);
    EXPECT_EQ(bend, bytes);
    EXPECT_EQ(GetLastError(), 5u);
  }
}

TEST(CodePage, ShortBufferFailsWithTheSystemError) {
  // Capacity 0 too: the system would only measure there.
  for (std::ptrdiff_t capacity : {2, 0}) {
    // Three characters meet room for two or none, so the conversion can't fit in either round.
    const char* abc = "abc";
    unsigned short units[2];
    unsigned short* uend = units + capacity;
    try {
      AnsiToWide(abc, abc + 3, "", units, uend);
      ADD_FAILURE() << capacity;
    } catch (const WinError& x) {
      EXPECT_EQ(x.OsErrorCode(), static_cast<std::uint32_t>(ERROR_INSUFFICIENT_BUFFER)) << capacity;
      EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kAnsiToWideConvert).line) << capacity;
      EXPECT_STREQ(x.File(), PositionOf(kx::pvl::kAnsiToWideConvert).file) << capacity;
    }
    // After a failure the end still marks the capacity, so a caller must not take it for the end
    // of converted text.
    EXPECT_EQ(uend, units + capacity);
    unsigned short wide[] = {'a', 'b', 'c'};
    char bytes[2];
    char* bend = bytes + capacity;
    try {
      WideToAnsi(wide, wide + 3, "cp932", bytes, bend);
      ADD_FAILURE() << capacity;
    } catch (const WinError& x) {
      EXPECT_EQ(x.OsErrorCode(), static_cast<std::uint32_t>(ERROR_INSUFFICIENT_BUFFER)) << capacity;
      EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kWideToAnsiConvert).line) << capacity;
    }
    EXPECT_EQ(bend, bytes + capacity);
  }
}

TEST(CodePage, NewArrays) {
  std::unique_ptr<unsigned short[]> w(AnsiToWideNew("\x80z", 2 + static_cast<const char*>("\x80z"), ""));
  EXPECT_EQ(w[0], 0x20AC);
  EXPECT_EQ(w[1], 'z');
  EXPECT_EQ(w[2], 0);

  // The text form stops at the first zero byte or the maximum.
  struct Case {
    int maximum;
    // Includes the final 0, so the comparison below checks the terminator along with the text.
    Units expected;
  } cases[] = {{10, {'a', 'b', 'c', 0}}, {2, {'a', 'b', 0}}, {0, {0}}, {-1, {0}}};
  const char text[] = "abc\0def";
  for (const Case& c : cases) {
    // With 10 the zero byte after "abc" ends the text, with 2 the maximum does, and 0 or -1 gives
    // an empty text.
    w.reset(AnsiToWideNew(text, c.maximum, "US-ASCII"));
    EXPECT_EQ(Units(w.get(), w.get() + c.expected.size()), c.expected) << c.maximum;
  }

  // Empty input does not resolve the name.
  w.reset(AnsiToWideNew(text, text, "no such page"));
  EXPECT_EQ(w[0], 0);
  // Equal pointers make the range empty, so the unknown name goes unnoticed here; the call with
  // three bytes below does resolve it and throws.
  std::unique_ptr<char[]> n(WideToAnsiNew(w.get(), w.get(), "no such page"));
  EXPECT_STREQ(n.get(), "");
  EXPECT_THROW(delete[] AnsiToWideNew(text, 3, "no such page"), InvalidLocale);

  unsigned short kana[] = {0x3042, 'q', 0};
  // This form reads up to the zero unit: 0x3042 becomes the two bytes 82 A0, and 'q' stays one
  // byte.
  n.reset(WideToAnsiNew(kana, "cp932"));
  EXPECT_STREQ(n.get(), "\x82\xA0q");
  n.reset(WideToAnsiNew(kana + 1, kana + 2, ""));
  EXPECT_STREQ(n.get(), "q");
}

TEST(CodePage, AsciiPair) {
  unsigned short units[4];
  unsigned short* uend = units + 4;
  const char* bytes = "a\xE9";
  // Each byte is widened by value without a code page: 0xE9 becomes 0x00E9. The end then lies two
  // units in, matching the count.
  EXPECT_EQ(AsciiToWide(bytes, bytes + 2, "", units, uend), 2u);
  EXPECT_EQ(uend, units + 2);
  EXPECT_EQ(units[0], 'a');
  EXPECT_EQ(units[1], 0xE9);

  unsigned short wide[] = {'a', 0xE9, 0x20AC, 0x100};
  char out[4];
  char* oend = out + 4;
  // Units below 0x100 keep their low byte, and larger ones become '?'. 0x100 is the first that no
  // longer fits; cutting it to its low byte would give 0.
  EXPECT_EQ(WideToAscii(wide, wide + 4, "US-ASCII", out, oend), 4u);
  EXPECT_EQ(std::string(out, 4), "a\xE9??");

  oend = out + 4;
  EXPECT_EQ(WideToAscii(wide, wide, "", out, oend), 0u);
  EXPECT_EQ(oend, out);

  try {
    // cp932 is a known code page, but the ASCII pair refuses it with a position of its own, and
    // the reverse direction below does so even for an empty range.
    AsciiToWide(bytes, bytes + 2, "cp932", units, uend);
    ADD_FAILURE();
  } catch (const InvalidLocale& x) {
    EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kAsciiToWideName).line);
  }
  try {
    WideToAscii(wide, wide, "cp932", out, oend);
    ADD_FAILURE();
  } catch (const InvalidLocale& x) {
    EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kWideToAsciiName).line);
  }
}

// A full buffer is reported as such, whatever error an earlier call left behind.
TEST(CodePage, AsciiPairReportsFullBuffer) {
  for (DWORD stale : {0u, 5u}) {
    const char* bytes = "abc";
    unsigned short units[2] = {0x7777, 0x7777};
    unsigned short* uend = units + 2;
    // Plants an old error code. With 0 or 5 in place the exception must still carry
    // ERROR_INSUFFICIENT_BUFFER, so the code can't simply be whatever GetLastError held before the
    // call.
    SetLastError(stale);
    try {
      AsciiToWide(bytes, bytes + 3, "", units, uend);
      ADD_FAILURE();
    } catch (const WinError& x) {
      EXPECT_EQ(x.OsErrorCode(), static_cast<std::uint32_t>(ERROR_INSUFFICIENT_BUFFER));
      EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kAsciiToWideBuffer).line);
    }
    EXPECT_EQ(uend, units + 2);

    unsigned short wide[] = {'a', 'b', 'c'};
    char out[2];
    char* oend = out + 2;
    // Planted again because the first conversion may have changed the thread's last error.
    SetLastError(stale);
    try {
      WideToAscii(wide, wide + 3, "US-ASCII", out, oend);
      ADD_FAILURE();
    } catch (const WinError& x) {
      EXPECT_EQ(x.OsErrorCode(), static_cast<std::uint32_t>(ERROR_INSUFFICIENT_BUFFER));
      EXPECT_EQ(x.Line(), PositionOf(kx::pvl::kWideToAsciiBuffer).line);
    }
  }
}

}  // namespace
