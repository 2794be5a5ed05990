/*
 * Tests time formats through ITimeFormat: writing fields as text, reading them back, reference
 * counts, behaviour when allocation fails, and the order of the virtual slots. A format is split
 * into runs of equal units; runs of the canonical letters YMDhmsf are fields and the rest is
 * literal text. Formats in another alphabet are first mapped to those letters. The tables drive
 * both directions, with Make choosing the factory and FormatRef releasing the object. Two switches
 * cause failures: g_failNothrowNew for the object itself and FailingFrom for the task allocator's
 * blocks.
 */
#include "util/TimeFormatImp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "platform/TaskAlloc.h"
#include "support/SlotCall.h"
#include "support/TaskAllocFailure.h"
#include "util/ITimeFormat.h"

// Fails the driver's nothrow object allocations while set; every other
// allocation goes to the ordinary operator new.
static bool g_failNothrowNew = false;

// Replaces the nothrow form for the whole program. Memory comes from the ordinary operator new, so
// the ordinary delete matches it, and its exception has to be turned into null here because this
// function is noexcept.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (g_failNothrowNew) return nullptr;
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using kx::util::conv::CreateCanonicalTimeFormat;
using kx::util::conv::CreateTimeFormat;
using kx::util::conv::ITimeFormat;
using kx::util::conv::TimeFormatImp;

WideString W(const std::string& text) {
  WideString s;
  // The step through unsigned char keeps a character above 0x7F from being sign-extended to 0xFFxx
  // where char is signed.
  for (char c : text) s += static_cast<unsigned short>(static_cast<unsigned char>(c));
  return s;
}

std::string Ascii(const WideString& s) {
  std::string out;
  // Keeps only the low byte, so it suits ASCII results only.
  for (std::uint32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s[i]);
  return out;
}

// Owns the one reference a factory hands out.
struct FormatRef {
  explicit FormatRef(ITimeFormat* f) : format(f) {}
  ~FormatRef() {
    if (format != nullptr) format->Release();
  }
  // A copy would release the same single reference a second time.
  FormatRef(const FormatRef&) = delete;
  FormatRef& operator=(const FormatRef&) = delete;
  ITimeFormat* operator->() const { return format; }
  ITimeFormat* format;
};

// Letters null: the format is canonical.
ITimeFormat* Make(const char* format, const char* letters) {
  return letters != nullptr ? CreateTimeFormat(W(format), W(letters)) : CreateCanonicalTimeFormat(W(format));
}

// The fraction 0.25 is exact in binary, so its digits and the comparisons with == do not depend on
// rounding.
const TimeFields kLeapDay = {2004, 2, 29, 13, 5, 9, 0.25};

TimeFields WithFraction(double fraction) {
  TimeFields t = kLeapDay;
  t.fraction = fraction;
  return t;
}

TimeFields Fields(std::int32_t y, std::uint32_t mo, std::uint32_t d, std::uint32_t h = 0,
                  std::uint32_t mi = 0, std::uint32_t s = 0, double f = 0.0) {
  return TimeFields{y, mo, d, h, mi, s, f};
}

void ExpectFields(const TimeFields& got, const TimeFields& expected) {
  EXPECT_EQ(got.year, expected.year);
  EXPECT_EQ(got.month, expected.month);
  EXPECT_EQ(got.day, expected.day);
  EXPECT_EQ(got.hour, expected.hour);
  EXPECT_EQ(got.minute, expected.minute);
  EXPECT_EQ(got.second, expected.second);
  EXPECT_EQ(got.fraction, expected.fraction);
}

const char kIso[] = "YYYY-MM-DD hh:mm:ss.fff";

struct FormatCase {
  const char* format;
  const char* letters;
  TimeFields time;
  const char* expected;
  const char* shows;
};

// With fff a fraction is first rounded to four digits, then cut to three, then stripped of
// trailing zeros. 0.9999 stays 0.9999 and prints .999; 0.99999 becomes 1.0000, leaves no digits
// and loses its point too. That carry is not passed on, so the seconds stay 09. In "Date YYYY" the
// D is the day field, hence "29ate".
const FormatCase kFormatCases[] = {
    {"yyyymmddhhnnss", "ymdhnsf", kLeapDay, "20040229130509", "the converter's default"},
    {kIso, nullptr, kLeapDay, "2004-02-29 13:05:09.25", "trailing zeros of the fraction dropped"},
    {kIso, nullptr, WithFraction(0.0), "2004-02-29 13:05:09", "no fraction, no point"},
    {kIso, nullptr, WithFraction(0.99999), "2004-02-29 13:05:09",
     "rounds to 1.0000, nothing after the point"},
    {kIso, nullptr, WithFraction(0.9999), "2004-02-29 13:05:09.999", "rounded to n + 1, cut to n"},
    {kIso, nullptr, WithFraction(3.25), "2004-02-29 13:05:09.25", "only the fractional part"},
    {"ss.f", nullptr, kLeapDay, "09.2", "one fraction digit"},
    {"at YYYY", nullptr, kLeapDay, "2004", "literal text before the first field is dropped"},
    {"YYYY!", nullptr, kLeapDay, "2004", "literal text after the last field is dropped"},
    {"Date YYYY", nullptr, kLeapDay, "29ate 2004", "a canonical letter in literal text is a field"},
    {"YYYY", nullptr, Fields(12345, 1, 1), "12345", "never cut"},
    {"Y", nullptr, kLeapDay, "2004", "one letter, the whole number"},
    {"MM/DD", nullptr, Fields(2004, 7, 4), "07/04", "padded with zeros"},
    {"hh", nullptr, Fields(0, 0, 0, 4294967295u), "4294967295", "unsigned fields"},
    {"", nullptr, kLeapDay, "", "empty format"},
};

TEST(TimeFormat, FormatsByTable) {
  for (const FormatCase& c : kFormatCases) {
    SCOPED_TRACE(std::string(c.format) + ": " + c.shows);
    FormatRef f(Make(c.format, c.letters));
    EXPECT_EQ(Ascii(f->FormatTime(c.time)), c.expected);
    EXPECT_EQ(Ascii(f->Format(c.time)), c.expected);
  }
}

struct ParseCase {
  const char* format;
  const char* letters;
  const char* text;
  TimeFields expected;
  const char* shows;
};

// Formats whose field runs touch cut the text by run length. For "2004-2-29 1305" with "YYYY-MM-DD
// hhmm" the pieces are "2004", "-", "2-", "2", "9 ", "1", "30" and "5": month 2, day 9, hour 30,
// and the lone "5" is dropped as shorter than mm. Other formats split at separators, and
// "2004--29" yields just two numbers, so 29 lands in the month.
const ParseCase kParseCases[] = {
    {"yyyymmddhhnnss", "ymdhnsf", "20040229130509", Fields(2004, 2, 29, 13, 5, 9), "fixed-width"},
    {"yyyymmddhhnnss", "ymdhnsf", "2004022913", Fields(2004, 2, 29, 13),
     "a short text leaves later fields 0"},
    {"yyyymmddhhnnss", "ymdhnsf", "200402291", Fields(2004, 2, 29),
     "a last piece shorter than its run drops"},
    {kIso, nullptr, "2004-2-29 13:05:09.25", Fields(2004, 2, 29, 13, 5, 9, 0.25), "separators"},
    {kIso, nullptr, "2004--29", Fields(2004, 29, 0), "a doubled separator matches no run"},
    {kIso, nullptr, "2004/02/29", Fields(2004, 2, 29), "unmatched separators keep the order"},
    {"YYYY-MM-DD hhmm", nullptr, "2004/02/29 1305", Fields(2004, 2, 29, 13, 5), "literal runs cut by length"},
    {"YYYY-MM-DD hhmm", nullptr, "2004-2-29 1305", Fields(2004, 2, 9, 30), "cut by length, not by separator"},
    {"DD. MM. YYYY", nullptr, "29. 02. 2004", Fields(2004, 2, 29), "a separator without number before it"},
    {"YYYY-MM", nullptr, "-05", Fields(0, 5, 0), "an empty field keeps its place"},
    {"at YYYY", nullptr, "2004", Fields(2004, 0, 0), "no literal text before the first field"},
    {"at YYYY", nullptr, "at 2004", Fields(2004, 0, 0), "the literal text written out"},
    {"YYYY-MM", nullptr, "99999999999-99999999999", Fields(2147483647, 4294967295u, 0), "saturated"},
    {"MMDD", nullptr, "-1+7", Fields(0, 0, 7), "a negative month saturates at 0"},
    {"YYYYMM", nullptr, " 12 04", Fields(12, 4, 0), "leading blanks of a piece"},
    {"hh:mm:ss.ffffff", nullptr, "1:2:3.000001", Fields(0, 0, 0, 1, 2, 3, 0.000001), "fraction digits"},
    {kIso, nullptr, "", Fields(0, 0, 0), "empty text"},
};

TEST(TimeFormat, ParsesByTable) {
  for (const ParseCase& c : kParseCases) {
    SCOPED_TRACE(std::string(c.format) + " <- " + c.text + ": " + c.shows);
    FormatRef f(Make(c.format, c.letters));
    ExpectFields(f->ParseString(W(c.text)), c.expected);
    ExpectFields(f->Parse(W(c.text)), c.expected);
  }
}

TEST(TimeFormat, ReadsBackItsOwnOutput) {
  // Texts are compared instead of fields, because a format such as "at YYYY-MM" does not carry the
  // day or the time. A second object does the writing, so nothing kept in the first can help.
  const char* formats[] = {kIso, "DD. MM. YYYY hh:mm", "at YYYY-MM", "YYYYMMDDhhmmss", "D.M.Y h:m:s.ff"};
  for (const char* format : formats) {
    SCOPED_TRACE(format);
    FormatRef f(Make(format, nullptr));
    WideString text = f->FormatTime(kLeapDay);
    TimeFields back = f->ParseString(text);
    FormatRef again(Make(format, nullptr));
    EXPECT_EQ(Ascii(again->FormatTime(back)), Ascii(text));
  }
}

TEST(TimeFormat, FieldTextStopsAtUnitsAbove7F) {
  FormatRef f(Make("YYYY", nullptr));
  // The low byte of U+0130 is "0"; it must not read as a digit.
  const unsigned short text[] = {'2', 0x0130, '0', '4'};
  const std::uint32_t length = 4;
  TimeFields t = f->ParseText(text, &length);
  EXPECT_EQ(t.year, 2);
  FormatRef fraction(Make("ss.ff", nullptr));
  // The low byte of U+0135 is "5"; narrowing it would give 0.55 instead of 0.5.
  const unsigned short seconds[] = {'0', '1', '.', '5', 0x0135};
  const std::uint32_t secondsLength = 5;
  EXPECT_EQ(fraction->ParseText(seconds, &secondsLength).fraction, 0.5);
}

TEST(TimeFormat, ParseTextReadsOnlyItsLength) {
  FormatRef f(Make("YYYY-MM", nullptr));
  const unsigned short text[] = {'2', '0', '0', '4', '-', '0', '5'};
  // Four of the seven units, and the array has no terminator: the month must stay 0 although "-05"
  // follows in memory.
  const std::uint32_t length = 4;
  ExpectFields(f->ParseText(text, &length), Fields(2004, 0, 0));
  ExpectFields(f->ParseText(nullptr, &length), Fields(0, 0, 0));
}

// One touching pair is enough, as hh and mm in "YYYY-MM-DD hhmm". Canonical letters inside words
// count too: the D of "hhDate" touches hh, while in "Date YYYY" the literal "ate " lies between
// the fields.
TEST(TimeFormat, FixedWidthWhenTwoFieldRunsTouch) {
  const struct {
    const char* format;
    bool fixed;
  } cases[] = {
      {"YYYYMMDD", true}, {"YYYY-MM-DD", false}, {"YYYY-MM-DD hhmm", true},
      {"ss.f", false},    {"sf", true},          {"Date YYYY", false},
      {"hhDate", true},   {"", false},           {"hh:mm-YYYYx", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    FormatRef f(Make(c.format, nullptr));
    EXPECT_EQ(static_cast<TimeFormatImp*>(f.format)->IsFixedWidth(), c.fixed);
  }
  // A new object reports fixed width before a format is set, unlike one that was given the empty
  // format.
  TimeFormatImp* fresh = new TimeFormatImp();
  EXPECT_TRUE(fresh->IsFixedWidth());
  EXPECT_EQ(fresh->Runs().Size(), 0u);
  fresh->Release();
}

// A letter's position in the alphabet picks the field: 0 to 6 stand for Y, M, D, h, m, s and f. So
// with "ymdhnsf" the n, at position 4, becomes the minute m, and m, at position 1, becomes the
// month M. Unmapped units stay as they are, and a run ends where the unit changes, so "axx" gives
// "a" and "xx".
TEST(TimeFormat, LettersMapByTheirFirstPosition) {
  const struct {
    const char* format;
    const char* letters;
    std::vector<std::string> runs;
  } cases[] = {
      {"yyyymmddhhnnss", "ymdhnsf", {"YYYY", "MM", "DD", "hh", "mm", "ss"}},
      {"ttaxx", "ttmdhnsf", {"YY", "a", "xx"}},  // "t" counts at position 0
      {"xa", "abcdefgx", {"x", "Y"}},            // position 7 stays as it is
      {"jjmm", "jmdhnsf", {"YY", "MM"}},         // another alphabet
      {"yyyy", "", {"yyyy"}},                    // no letters
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    FormatRef f(Make(c.format, c.letters));
    const auto& runs = static_cast<TimeFormatImp*>(f.format)->Runs();
    std::vector<std::string> got;
    for (std::uint32_t i = 0; i < runs.Size(); ++i) got.push_back(Ascii(runs[i]));
    EXPECT_EQ(got, c.runs);
  }
}

// A factory's object starts with a count of 1, owned by the caller; both calls return the new
// count.
TEST(TimeFormat, ReferenceCounting) {
  ITimeFormat* f = CreateTimeFormat(W("yyyy"), W("ymdhnsf"));
  EXPECT_EQ(f->AddRef(), 2u);
  EXPECT_EQ(f->Release(), 1u);
  EXPECT_EQ(f->Release(), 0u);
}

TEST(TimeFormat, FactoriesThrowBadAllocation) {
  for (bool canonical : {false, true}) {
    g_failNothrowNew = true;
    try {
      ITimeFormat* f = canonical ? CreateCanonicalTimeFormat(W("YYYY")) : CreateTimeFormat(W("yyyy"), W("y"));
      g_failNothrowNew = false;
      f->Release();
      ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc& e) {
      // Cleared first on either path: the flag is global, and left set it would make the factories
      // in later tests throw.
      g_failNothrowNew = false;
      EXPECT_STREQ(e.what(), "bad allocation");
    }
  }
}

TEST(TimeFormat, FailedAllocationLeaksNothingAndKeepsTheFormat) {
  const WideString format = W("yyyy-mm-dd"), letters = W("ymdhnsf"), other = W("hh:mm");
  // Taken after the three strings are built, so their blocks belong to the baseline.
  const long before = platform::TaskAllocLiveBlocks();
  int failures = 0;
  // Each round lets one more allocation succeed, so the failure moves through the steps of the
  // factory one by one until a round succeeds and ends the loop.
  for (int n = 0; n < 100; ++n) {
    support::FailingFrom failing(n);
    if (!failing.Active()) GTEST_SKIP() << "task allocator cannot be controlled";
    try {
      CreateTimeFormat(format, letters)->Release();
      break;
    } catch (const std::bad_alloc&) {
      ++failures;
    }
  }
  EXPECT_GT(failures, 5);
  FormatRef f(Make(kIso, nullptr));
  {
    // Lets two allocations through, so SetCanonicalFormat fails part way; the old format must
    // still write its full text afterwards.
    support::FailingFrom failing(2);
    EXPECT_THROW(f->SetCanonicalFormat(other), std::bad_alloc);
  }
  EXPECT_EQ(Ascii(f->FormatTime(kLeapDay)), "2004-02-29 13:05:09.25");
  // Released by hand so that its blocks are gone before the count; the null pointer then keeps
  // FormatRef from releasing it again.
  f.format->Release();
  f.format = nullptr;
  // A negative count means that live blocks cannot be counted here.
  if (before >= 0) {
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
  }
}

using support::CallSlot;

// Calls by slot number instead of by name, so reordering the virtual methods of the interface
// fails here even though the named calls still compile. Slots 0 and 1 release and add a reference;
// adding comes first, so the object survives the first release. Slots 4 and 5 change the format,
// and the call after each shows that the new one is in use.
TEST(TimeFormat, SlotOrder) {
  void* f = CreateTimeFormat(W("yyyy"), W("ymdhnsf"));
  EXPECT_EQ((CallSlot<std::uint32_t>(f, 1)), 2u);
  EXPECT_EQ((CallSlot<std::uint32_t>(f, 0)), 1u);
  EXPECT_EQ(Ascii(CallSlot<WideString, const TimeFields&>(f, 2, kLeapDay)), "2004");
  EXPECT_EQ((CallSlot<TimeFields, const WideString&>(f, 3, W("1999")).year), 1999);
  EXPECT_TRUE((CallSlot<bool, const WideString&, const WideString&>(f, 4, W("mm-yyyy"), W("ymdhnsf"))));
  EXPECT_EQ(Ascii(CallSlot<WideString, const TimeFields&>(f, 8, kLeapDay)), "02-2004");
  EXPECT_TRUE((CallSlot<bool, const WideString&>(f, 5, W("DD"))));
  const unsigned short text[] = {'1', '7'};
  const std::uint32_t length = 2;
  EXPECT_EQ((CallSlot<TimeFields, const unsigned short*, const std::uint32_t*>(f, 6, text, &length).day),
            17u);
  EXPECT_EQ((CallSlot<TimeFields, const WideString&>(f, 7, W("21")).day), 21u);
  EXPECT_EQ((CallSlot<std::uint32_t>(f, 0)), 0u);
}

}  // namespace
