/*
 * Checks a time value kept as whole seconds from the start of 1904 plus a 64-bit fraction, while
 * its floating-point and composed seconds count from the start of year 0. Values go in as calendar
 * parts, digits or platform time types and are read back as parts, which shows a wrong date more
 * clearly than a raw count. One test walks through every day of eleven thousand years against a
 * running total. The rest fix the odd cases: the unset time, saturation, out-of-range parts and
 * negative years.
 */
#include "values/ToTimeCv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using Corvane::ToTimeCv;

namespace {

struct Parts {
  int year, month, day, hour, minute, second, milli, micro, nano;
};

// GetParts fills nine 16-bit values by reference, in order from year to nanosecond. They are
// widened to int here so that they can be printed and compared simply.
Parts PartsOf(const ToTimeCv& t) {
  std::int16_t p[9];
  t.GetParts(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
  return Parts{p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]};
}

ToTimeCv FromParts(const Parts& p) {
  return ToTimeCv(std::int16_t(p.year), std::int16_t(p.month), std::int16_t(p.day), std::int16_t(p.hour),
                  std::int16_t(p.minute), std::int16_t(p.second), std::int16_t(p.milli),
                  std::int16_t(p.micro), std::int16_t(p.nano));
}

// Puts all parts in one string, so that a failed comparison shows both complete times.
std::string Show(const Parts& p) {
  char b[96];
  std::snprintf(b, sizeof b, "%d-%d-%d %d:%d:%d.%d.%d.%d", p.year, p.month, p.day, p.hour, p.minute, p.second,
                p.milli, p.micro, p.nano);
  return b;
}

// The default width of 23 is 14 digits for date and time plus 9 for the fraction. The buffer must
// hold the width plus a terminator, so widths stay below 64.
std::string Text(const ToTimeCv& t, int width = 23) {
  char b[64];
  t.ToText(width, b);
  return b;
}

// The unset time is the smallest value there is, with a whole part of INT64_MIN, so it sorts
// before any real time without a separate check.
TEST(ToTimeCv, UnsetTimeOrdersFirst) {
  ToTimeCv unset;
  EXPECT_EQ(unset, ToTimeCv());
  EXPECT_EQ(unset.WholePart(), INT64_MIN);
  EXPECT_EQ(unset, ToTimeCv::kSmallest);
  EXPECT_LT(ToTimeCv(1e18), ToTimeCv::kLargest);
  EXPECT_LT(unset, ToTimeCv(0.0));
  EXPECT_LT(unset, FromParts({-30000, 1, 1, 0, 0, 0, 0, 0, 0}));
  EXPECT_FALSE(ToTimeCv(5.0) < unset);
  EXPECT_LT(ToTimeCv(5.0), ToTimeCv(5.5));
  EXPECT_GE(ToTimeCv(6.0), ToTimeCv(5.5));
}

TEST(ToTimeCv, FloatingPointSeconds) {
  // 60084288000 is the number of seconds from year 0 to 1904, so this input lands exactly on the
  // stored origin.
  ToTimeCv origin(60084288000.0);
  EXPECT_EQ(origin.WholePart(), 0);
  EXPECT_EQ(origin.FractionBits(), 0u);
  EXPECT_EQ(origin.ToDouble(), 60084288000.0);

  ToTimeCv t(63000000000.0, 0.25);
  EXPECT_EQ(t.GetWholeSecondsAsDouble(), 63000000000.0);
  EXPECT_EQ(t.GetFraction(), 0.25);
  // The exchange pair: whole seconds and fraction set back one after the other.
  ToTimeCv back;
  back.SetWholeSeconds(t.GetWholeSecondsAsDouble());
  back.SetFraction(t.GetFraction());
  EXPECT_EQ(back, t);

  ToTimeCv nearlyNext = ToTimeCv::FromWholeSeconds1904(10, 0.0);
  // A fraction of all ones would round up to 1.0 in a double. It is read as 0.0 instead, and the
  // second stays at 10, so the pair never shows a fraction of one.
  nearlyNext.SetFractionWords(0xFFFFFFFFFFFFFFFFull);
  EXPECT_EQ(nearlyNext.GetFraction(), 0.0);
  EXPECT_EQ(nearlyNext.ToDouble(), 10.0 + 60084288000.0);
  EXPECT_EQ(PartsOf(nearlyNext).milli, 0);

  // Far outside the range the value saturates instead of wrapping.
  EXPECT_EQ(ToTimeCv(1e300).WholePart(), INT64_MAX);
  EXPECT_EQ(ToTimeCv(-1e300), ToTimeCv());
  EXPECT_EQ(ToTimeCv(NAN).WholePart(), INT64_MAX);

  // A negative fraction borrows a second: 5 - 0.25 is stored as 4 and 0.75.
  EXPECT_EQ(ToTimeCv::FromSecondsCount(ToTimeCv::kSeconds1904 + 5, -0.25),
            ToTimeCv::FromWholeSeconds1904(4, 0.75));
  // Borrowing for -1e-17 would leave 1 - 1e-17, which is 1.0 in a double. The result must
  // therefore be second 0 with no fraction, and not second -1 with a fraction of one.
  EXPECT_EQ(ToTimeCv::FromSecondsCount(ToTimeCv::kSeconds1904, -1e-17),
            ToTimeCv::FromWholeSeconds1904(0, 0.0));
  EXPECT_EQ(ToTimeCv::FromWholeSeconds1904(0, 0.5).SecondsSince(ToTimeCv::kSeconds1904 - 2), 2.5);
}

TEST(ToTimeCv, CalendarCases) {
  EXPECT_EQ(FromParts({1904, 1, 1, 0, 0, 0, 0, 0, 0}).WholePart(), 0);
  EXPECT_EQ(FromParts({1, 1, 1, 0, 0, 0, 0, 0, 0}).WholePart(), -60052752000LL);
  // 1 March of year 0 is 31 + 28 = 59 days in, and 59 * 86400 = 5097600; year 0 has no leap day.
  EXPECT_EQ(ToTimeCv::ComposeSeconds(0, 3, 1, 0, 0, 0), 5097600);
  EXPECT_EQ(ToTimeCv::ComposeSeconds(1601, 1, 1, 0, 0, 0), ToTimeCv::kSeconds1601);
  // Minutes beyond 59 carry into the hour: 90 minutes is 1:30.
  EXPECT_EQ(ToTimeCv::ComposeSeconds(2024, 1, 1, 0, 90, 0), ToTimeCv::ComposeSeconds(2024, 1, 1, 1, 30, 0));
  EXPECT_TRUE(ToTimeCv::IsLeapYear(-4));
  // Year 0 is common although 400 divides it. Negative years follow the usual rule of 4, 100 and
  // 400.
  EXPECT_FALSE(ToTimeCv::IsLeapYear(0));
  EXPECT_FALSE(ToTimeCv::IsLeapYear(-100));
  EXPECT_TRUE(ToTimeCv::IsLeapYear(-400));

  struct Case {
    const char* what;
    Parts in;
    Parts out;
  } cases[] = {
      {"leap day 2000", {2000, 2, 29, 12, 0, 0, 0, 0, 0}, {2000, 2, 29, 12, 0, 0, 0, 0, 0}},
      {"2100 has no 29 February", {2100, 2, 29, 0, 0, 0, 0, 0, 0}, {2100, 3, 1, 0, 0, 0, 0, 0, 0}},
      {"year -4 is leap", {-4, 2, 29, 0, 0, 0, 0, 0, 0}, {-4, 2, 29, 0, 0, 0, 0, 0, 0}},
      {"year 0 is common", {0, 2, 29, 0, 0, 0, 0, 0, 0}, {0, 3, 1, 0, 0, 0, 0, 0, 0}},
      {"month 0 is January", {2023, 0, 5, 0, 0, 0, 0, 0, 0}, {2023, 1, 5, 0, 0, 0, 0, 0, 0}},
      {"month 13 is January", {2023, 13, 5, 0, 0, 0, 0, 0, 0}, {2023, 1, 5, 0, 0, 0, 0, 0, 0}},
      {"day 0 is the first", {2023, 6, 0, 0, 0, 0, 0, 0, 0}, {2023, 6, 1, 0, 0, 0, 0, 0, 0}},
      {"day 32 of January", {2023, 1, 32, 0, 0, 0, 0, 0, 0}, {2023, 2, 1, 0, 0, 0, 0, 0, 0}},
      {"sub-second parts", {1998, 7, 25, 14, 30, 5, 123, 456, 789}, {1998, 7, 25, 14, 30, 5, 123, 456, 789}},
      {"last nanosecond",
       {2023, 12, 31, 23, 59, 59, 999, 999, 999},
       {2023, 12, 31, 23, 59, 59, 999, 999, 999}},
      {"before the origin", {-1, 12, 31, 23, 59, 59, 500, 0, 0}, {-1, 12, 31, 23, 59, 59, 500, 0, 0}},
  };
  // Month and day are treated differently when out of range: a bad month becomes January, while a
  // day past the month's end carries into the next month.
  for (const Case& c : cases) {
    Parts got = PartsOf(FromParts(c.in));
    EXPECT_EQ(Show(got), Show(c.out)) << c.what;
  }
}

TEST(ToTimeCv, EveryDayRoundTripsThroughPartsAndSeconds) {
  // The running total grows by 86400 a day and is computed only once, here. A gap or overlap at a
  // month or year end would shift every later day, so the ASSERT checks stop at the first
  // mismatch.
  std::int64_t expectedSeconds = ToTimeCv::ComposeSeconds(-1000, 1, 1, 0, 0, 0);
  for (int year = -1000; year <= 10000; ++year) {
    for (unsigned month = 1; month <= 12; ++month) {
      static const unsigned kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
      unsigned days = kLength[month - 1] + (month == 2 && ToTimeCv::IsLeapYear(year) ? 1 : 0);
      for (unsigned day = 1; day <= days; ++day) {
        std::int64_t s = ToTimeCv::ComposeSeconds(year, month, day, 13, 14, 15);
        // 13:14:15 is 13 * 3600 + 14 * 60 + 15 = 47655 seconds into the day.
        ASSERT_EQ(s, expectedSeconds + 47655) << year << "-" << month << "-" << day;
        std::int32_t y;
        std::uint32_t mo, d, h, mi, sec;
        ToTimeCv::BreakDownSeconds(s, y, mo, d, h, mi, sec);
        ASSERT_TRUE(y == year && mo == month && d == day && h == 13 && mi == 14 && sec == 15)
            << year << "-" << month << "-" << day << " came back as " << y << "-" << mo << "-" << d;
        // And through the time itself: parts in, parts out, and via floating-point seconds.
        ToTimeCv t(std::int16_t(year), std::int16_t(month), std::int16_t(day), 13, 14, 15, 250, 0, 0);
        ASSERT_EQ(t.WholePart(), s - ToTimeCv::kSeconds1904);
        // The quarter second survives the double exactly: the seconds stay below 2^39, which
        // leaves more than enough of the 53 bits for it.
        Parts back = PartsOf(ToTimeCv(t.ToDouble()));
        ASSERT_TRUE(back.year == year && back.month == int(month) && back.day == int(day) &&
                    back.hour == 13 && back.minute == 14 && back.second == 15 && back.milli == 250 &&
                    back.micro == 0 && back.nano == 0)
            << Show(back);
        ToTimeCv::BreakDownSeconds(expectedSeconds, y, mo, d, h, mi, sec);
        ASSERT_TRUE(y == year && mo == month && d == day && h == 0 && mi == 0 && sec == 0) << year;
        // One second before midnight must fall on another day at 23:59:59, which tests the lower
        // edge of each day as well.
        ToTimeCv::BreakDownSeconds(expectedSeconds - 1, y, mo, d, h, mi, sec);
        ASSERT_TRUE(h == 23 && mi == 59 && sec == 59 && (d != day || mo != month || y != year)) << year;
        expectedSeconds += 86400;
      }
    }
  }
}

TEST(ToTimeCv, ExtremeSecondsBreakDownWithoutFault) {
  std::int32_t y;
  std::uint32_t mo, d, h, mi, s;
  // Only the ranges are checked, since a year this far out need not fit the 32-bit result.
  for (std::int64_t seconds : {INT64_MIN, INT64_MIN + 1, INT64_MAX, INT64_MAX - 86400, std::int64_t(0)}) {
    ToTimeCv::BreakDownSeconds(seconds, y, mo, d, h, mi, s);
    EXPECT_GE(mo, 1u);
    EXPECT_LE(mo, 12u);
    EXPECT_GE(d, 1u);
    EXPECT_LE(d, 31u);
    EXPECT_LT(h, 24u);
  }
  PartsOf(ToTimeCv());  // the unset time gives parts that mean nothing, but no fault
  PartsOf(ToTimeCv(1e300));
}

// Fields are read by position: four digits for the year, two for each part down to the second,
// then up to nine fraction digits. Missing fraction digits count as zeros on the right, so "5" is
// 500 milliseconds, and digits after the ninth are dropped. Blanks are accepted, but another
// non-digit ends the reading: "-0011231" gives the first day of year 0 despite the digits that
// follow.
TEST(ToTimeCv, ParseText) {
  struct Case {
    const char* text;
    Parts expected;
  } cases[] = {
      {"2023", {2023, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"202301021504", {2023, 1, 2, 15, 4, 0, 0, 0, 0}},
      {"202301021504055", {2023, 1, 2, 15, 4, 5, 500, 0, 0}},
      {"2023010215040512", {2023, 1, 2, 15, 4, 5, 120, 0, 0}},
      {"20230102150405123456789", {2023, 1, 2, 15, 4, 5, 123, 456, 789}},
      {"2023010215040512345678", {2023, 1, 2, 15, 4, 5, 123, 456, 780}},
      {"20230102150405123456789999", {2023, 1, 2, 15, 4, 5, 123, 456, 789}},
      {"99999", {9999, 9, 1, 0, 0, 0, 0, 0, 0}},
      {"-0011231", {0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"20231399", {2023, 1, 1, 0, 0, 0, 0, 0, 0}},  // month 13 is January; day 99 carries
      {"", {0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {"abcd", {0, 1, 1, 0, 0, 0, 0, 0, 0}},
      {" 7  0203", {7, 2, 3, 0, 0, 0, 0, 0, 0}},
      {"2023x1", {2023, 1, 1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    ToTimeCv t(c.text);
    Parts got = PartsOf(t);
    // This text is compared with a time built from the same day 99, which carries from January to
    // 9 April, and not with the parts in its table row.
    if (std::strcmp(c.text, "20231399") == 0) {
      EXPECT_EQ(t, FromParts({2023, 1, 99, 0, 0, 0, 0, 0, 0})) << c.text;
      continue;
    }
    EXPECT_EQ(Show(got), Show(c.expected)) << c.text;
  }
  ToTimeCv t;
  // Null reads like an empty text and sets the start of year 0; it does not leave the time unset.
  t.ParseText(nullptr);
  EXPECT_EQ(Show(PartsOf(t)), Show({0, 1, 1, 0, 0, 0, 0, 0, 0}));
}

TEST(ToTimeCv, ToText) {
  ToTimeCv t = FromParts({1998, 7, 25, 14, 30, 5, 123, 456, 789});
  EXPECT_EQ(Text(t), "19980725143005123456789");
  EXPECT_EQ(Text(t, 8), "19980725");
  EXPECT_EQ(Text(t, 0), "");
  char buffer[40];
  std::memset(buffer, 'x', sizeof buffer);
  // A width beyond 23 is filled with zero bytes up to and including index 30, so the caller must
  // provide width + 1 bytes.
  t.ToText(30, buffer);
  EXPECT_EQ(std::string(buffer), "19980725143005123456789");
  EXPECT_EQ(buffer[29], '\0');
  EXPECT_EQ(buffer[30], '\0');
  std::memset(buffer, 'x', sizeof buffer);
  // A negative width writes nothing, not even a terminator.
  t.ToText(-1, buffer);
  EXPECT_EQ(buffer[0], 'x');
  // The year field has no room for a sign, so a negative year is written as 0000.
  EXPECT_EQ(Text(FromParts({-5, 1, 1, 0, 0, 0, 0, 0, 0})).substr(0, 4), "0000");
  EXPECT_EQ(ToTimeCv(Text(t).c_str()), t);
}

TEST(ToTimeCv, PlatformConversions) {
  ToTimeCv t = FromParts({2001, 2, 3, 4, 5, 6, 700, 0, 0});
  FILETIME ft = t.ToFileTime();
  EXPECT_EQ(Show(PartsOf(ToTimeCv::FromFileTime(ft))), Show(PartsOf(t)));
  // File times count steps of 100 nanoseconds from 1601, so one second is 10000000.
  EXPECT_EQ(FromParts({1601, 1, 1, 0, 0, 1, 0, 0, 0}).ToFileTimeTicks(), 10000000u);

  SYSTEMTIME st = t.ToSystemTime();
  EXPECT_EQ(st.wYear, 2001);
  EXPECT_EQ(st.wMilliseconds, 700);
  EXPECT_EQ(ToTimeCv::FromSystemTime(st), t);

  std::tm tm = t.ToTm();
  // std::tm counts years from 1900 and months from 0, and it has no part below the second, which
  // is why the expected time has lost its 700 milliseconds.
  EXPECT_EQ(tm.tm_year, 101);
  EXPECT_EQ(tm.tm_mon, 1);
  EXPECT_EQ(ToTimeCv::FromTm(tm), FromParts({2001, 2, 3, 4, 5, 6, 0, 0, 0}));
  ToTimeCv local = FromParts({2001, 2, 3, 4, 5, 6, 0, 0, 0});
  ToTimeCv viaTimeT;
  viaTimeT.SetTimeT(local.ToTimeT());
  EXPECT_EQ(viaTimeT, local);
#if !defined(_WIN32)
  // A summer time in a zone with daylight saving comes back unchanged too.
  const char* oldZone = std::getenv("TZ");
  // The zone is copied before setenv runs, because the pointer from getenv may no longer be valid
  // afterwards. Later the pointer is only tested for null, to tell an unset variable from an empty
  // one.
  const std::string savedZone = oldZone != nullptr ? oldZone : "";
  if (std::FILE* zone = std::fopen("/usr/share/zoneinfo/Europe/Berlin", "rb")) {
    std::fclose(zone);
    setenv("TZ", "Europe/Berlin", 1);
    // The C library may go on using the old zone rules until tzset is called, so it follows both
    // the change and the restoration.
    tzset();
    ToTimeCv summer = FromParts({2001, 7, 3, 12, 0, 0, 0, 0, 0});
    viaTimeT.SetTimeT(summer.ToTimeT());
    EXPECT_EQ(Show(PartsOf(viaTimeT)), Show(PartsOf(summer)));
    if (oldZone != nullptr) {
      setenv("TZ", savedZone.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
#endif

  EXPECT_EQ(FromParts({1899, 12, 30, 0, 0, 0, 0, 0, 0}).ToOleDate(), 0.0);
  EXPECT_EQ(FromParts({1900, 1, 1, 12, 0, 0, 0, 0, 0}).ToOleDate(), 2.5);
  // Before the base day 30 December 1899, the day count is negative but the time of day is still
  // added in magnitude: one day back at 6:00 is -1.25, not -0.75.
  EXPECT_EQ(FromParts({1899, 12, 29, 6, 0, 0, 0, 0, 0}).ToOleDate(), -1.25);
  EXPECT_EQ(FromParts({2000, 3, 1, 0, 0, 0, 0, 0, 0}).ToOleDate(), 36586.0);
  ToTimeCv fromOle;
  ASSERT_TRUE(fromOle.SetOleDate(36586.5));
  EXPECT_EQ(Show(PartsOf(fromOle)), Show({2000, 3, 1, 12, 0, 0, 0, 0, 0}));
  ASSERT_TRUE(fromOle.SetOleDate(2.25 + 0.123 / 86400.0));
  EXPECT_EQ(Show(PartsOf(fromOle)), Show({1900, 1, 1, 6, 0, 0, 123, 0, 0}));
  // -0.5 has no whole day, so only the time of day is kept: noon on the first day of year 0.
  ASSERT_TRUE(fromOle.SetOleDate(-0.5));
  EXPECT_EQ(Show(PartsOf(fromOle)), Show({0, 1, 1, 12, 0, 0, 0, 0, 0}));
  ToTimeCv kept = t;
  // A date out of range is refused and the previous value is kept.
  EXPECT_FALSE(kept.SetOleDate(1e12));
  EXPECT_EQ(kept, t);

  // With year and month 0 the arguments are a duration, and day 1 counts as a full 86400 seconds.
  // With a real date, as in the next check, day 1 is the start of the month.
  ToTimeCv d = ToTimeCv::FromPartsAndSeconds(0, 0, 1, 2, 0, 0, 0.5);
  EXPECT_EQ(d.ToDouble(), 86400.0 + 7200.0 + 0.5);
  EXPECT_EQ(ToTimeCv::FromPartsAndSeconds(2000, 1, 1, 0, 0, 0, 1.25),
            ToTimeCv::FromWholeSeconds1904(
                ToTimeCv::ComposeSeconds(2000, 1, 1, 0, 0, 1) - ToTimeCv::kSeconds1904, 0.25));
}

}  // namespace
