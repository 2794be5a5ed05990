/*
 * Converts a fixed-point count of seconds from 1904 to and from calendar parts, digit texts,
 * FILETIME, SYSTEMTIME, std::tm and OLE dates. The calendar forms meet in GetParts and SetParts,
 * which shift the origin by kSeconds1904 and leave the day arithmetic to BreakDownSeconds and
 * ComposeSeconds. These two rest on the same YearStartDay, IsLeapYear and month tables and must
 * agree on them. FILETIME needs no calendar, just a fixed offset. A double near 60084288000 has
 * steps of about 7.6 microseconds, hence the fractions passed separately.
 */
#include "values/ToTimeCv.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Corvane {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::uint32_t kMonthStartCommon[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::uint32_t kMonthStartLeap[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

// Days from the year-0 origin to the first of January of `year`.
std::int64_t YearStartDay(std::int64_t year) {
  // The leap days of the years before this one count, hence year - 1: year 5 starts at 1825 + 4 /
  // 4 = 1826, since year 4 is leap. Year 0 gives 0 and year 1 gives 365. For negative years the
  // truncating divisions count from `year` itself.
  std::int64_t y = year >= 0 ? year - 1 : year;
  return 365 * year + y / 4 - y / 100 + y / 400;
}

// A number as the runtime's text-to-integer conversion reads it, from at most
// `length` characters: leading blanks, a sign, digits up to the first other.
int ReadNumber(const char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int value = 0;
  // No overflow check: the callers here pass at most four characters. Without a digit the result
  // is 0.
  for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return negative ? -value : value;
}

// The group of `width` characters at `pos`, as far as the text reaches.
int ReadGroup(const char* text, std::size_t n, std::size_t pos, std::size_t width) {
  if (pos >= n) return 0;
  std::size_t k = n - pos < width ? n - pos : width;
  return ReadNumber(text + pos, k);
}

// Sub-second groups shorter than three characters count as padded with "0".
int ReadPaddedGroup(const char* text, std::size_t n, std::size_t pos) {
  char group[3] = {'0', '0', '0'};
  // `pos` must lie before the end of the text, as ParseText checks; beyond it n - pos would wrap.
  // A last group "25" becomes "250" and reads as 250.
  std::size_t k = n - pos < 3 ? n - pos : 3;
  std::memcpy(group, text + pos, k);
  return ReadNumber(group, 3);
}

}  // namespace

const ToTimeCv ToTimeCv::kLargest(Fixed64x64::Maximum());
const ToTimeCv ToTimeCv::kSmallest(Fixed64x64::Minimum());

ToTimeCv::ToTimeCv(double seconds) : Fixed64x64(FromDouble(seconds - 60084288000.0)) {}

ToTimeCv::ToTimeCv(double seconds, double fraction) : Fixed64x64(FromDouble(seconds - 60084288000.0)) {
  Add(FromDouble(fraction));
}

ToTimeCv ToTimeCv::FromWholeSeconds1904(std::int64_t whole, double fraction) {
  // The fraction goes in first and the whole part is then set as an integer, so a large count does
  // not pass through a double.
  ToTimeCv t(Fixed64x64::FromDouble(fraction));
  t.SetWholePart(whole);
  return t;
}

ToTimeCv ToTimeCv::FromSecondsCount(std::int64_t count, double seconds) {
  double integral;
  // modf cuts toward zero, so negative seconds leave a negative fraction, which borrows one whole
  // second: count 10 with -0.25 gives whole 9 and fraction 0.75.
  double fractional = std::modf(seconds, &integral);
  std::int64_t whole = count + std::int64_t(integral);
  if (fractional < -DBL_EPSILON) {
    fractional += 1.0;
    whole -= 1;
  } else if (fractional < 0.0) {
    // The tiniest of these would give exactly 1.0 once 1.0 is added and so leave the range [0, 1).
    fractional = 0.0;
  }
  return FromWholeSeconds1904(whole - kSeconds1904, fractional);
}

ToTimeCv ToTimeCv::FromPartsAndSeconds(std::int32_t year, std::uint32_t month, std::uint32_t day,
                                       std::uint32_t hour, std::uint32_t minute, std::uint32_t second,
                                       double seconds) {
  std::int64_t base;
  if (year == 0 && month == 0) {
    // In a duration the day is a plain count: day 1, hour 2 makes 93600 seconds, where
    // ComposeSeconds would count 7200 from the start of the month.
    base = std::int64_t(day) * kDay + std::int64_t(hour) * 3600 + std::int64_t(minute) * 60 + second;
  } else {
    base = ComposeSeconds(year, month, day, hour, minute, second);
  }
  return FromSecondsCount(base, seconds);
}

void ToTimeCv::SetWholeSeconds(double seconds) {
  Fixed64x64 v = FromDouble(seconds - 60084288000.0);
  // The old fraction is read before *this is overwritten; a fraction within `seconds` adds to it.
  v.Add(FromDouble(GetFraction()));
  static_cast<Fixed64x64&>(*this) = v;
}

void ToTimeCv::SetFraction(double fraction) {
  Fixed64x64 v = FromDouble(double(WholePart()));
  v.Add(FromDouble(fraction));
  static_cast<Fixed64x64&>(*this) = v;
}

double ToTimeCv::SecondsSince(std::int64_t count) const {
  Fixed64x64 other = FromWhole(count - kSeconds1904);
  Fixed64x64 difference(*this);
  // Subtracting in fixed point before the change to double keeps the sub-second digits of times
  // that lie close together.
  difference.Subtract(other);
  return difference.ToDouble();
}

bool ToTimeCv::IsLeapYear(std::int64_t year) {
  // Agrees with YearStartDay, where year 1 begins 365 days after year 0; the rule below alone
  // would make year 0 leap.
  if (year == 0) return false;
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::int64_t ToTimeCv::ComposeSeconds(std::int32_t year, std::uint32_t month, std::uint32_t day,
                                      std::uint32_t hour, std::uint32_t minute, std::uint32_t second) {
  if (month < 1 || month > 12) month = 1;
  if (day == 0) day = 1;
  const std::uint32_t* table = IsLeapYear(year) ? kMonthStartLeap : kMonthStartCommon;
  std::int64_t days = table[month - 1] + YearStartDay(year);
  std::int64_t withinDay =
      (((std::int64_t(day) - 1) * 24 + std::int64_t(hour)) * 60 + std::int64_t(minute)) * 60 + second;
  return days * kDay + withinDay;
}

void ToTimeCv::BreakDownSeconds(std::int64_t seconds, std::int32_t& year, std::uint32_t& month,
                                std::uint32_t& day, std::uint32_t& hour, std::uint32_t& minute,
                                std::uint32_t& second) {
  // The year whose first second is the last at or before `seconds`: an
  // estimate by the mean Gregorian year, then corrected by whole years.
  std::int64_t days = seconds / kDay;
  // Division truncates toward zero, so a time before the origin needs a floor: second -1 lies in
  // day -1, not in day 0.
  if (seconds % kDay < 0) --days;
  // 146097 days make 400 years. Day 695420, the first of 1904, gives 1600 + 303 = 1903, and the
  // second loop moves on to 1904, which starts at 695420.
  std::int64_t y = days / 146097 * 400 + (days % 146097) * 400 / 146097;
  while (YearStartDay(y) > days) --y;
  while (YearStartDay(y + 1) <= days) ++y;
  // Wrapping arithmetic: near the ends of the range the product alone may
  // overflow while the difference, below one year, never does.
  std::int64_t rest = std::int64_t(std::uint64_t(seconds) - std::uint64_t(YearStartDay(y)) * kDay);
  std::uint32_t dayOfYear = std::uint32_t(rest / kDay);
  std::uint32_t secondOfDay = std::uint32_t(rest % kDay);
  hour = secondOfDay / 3600;
  minute = secondOfDay % 3600 / 60;
  second = secondOfDay % 60;
  const std::uint32_t* table = IsLeapYear(y) ? kMonthStartLeap : kMonthStartCommon;
  // The search ends at January at the latest, whose entry is 0. Day of the year 59 is March 1 in a
  // common year; in a leap year March starts at 60, so it is February 59 - 31 + 1 = 29.
  int m = 11;
  while (m > 0 && table[m] > dayOfYear) --m;
  month = std::uint32_t(m + 1);
  day = dayOfYear - table[m] + 1;
  year = std::int32_t(y);
}

void ToTimeCv::GetParts(std::int16_t& year, std::int16_t& month, std::int16_t& day, std::int16_t& hour,
                        std::int16_t& minute, std::int16_t& second, std::int16_t& milli, std::int16_t& micro,
                        std::int16_t& nano) const {
  std::int64_t whole = WholePart();
  std::int64_t seconds = whole > INT64_MAX - kSeconds1904 ? whole : whole + kSeconds1904;
  std::int32_t y;
  std::uint32_t mo, d, h, mi, s;
  BreakDownSeconds(seconds, y, mo, d, h, mi, s);
  year = std::int16_t(y);
  month = std::int16_t(mo);
  day = std::int16_t(d);
  hour = std::int16_t(h);
  minute = std::int16_t(mi);
  second = std::int16_t(s);

  double x = GetFraction() * 1000.0;
  // Milliseconds and microseconds are cut and the nanoseconds rounded, with carries upward:
  // 0.0019999999 gives 1, 999 and 999.9 + 0.5, so ns becomes 0, us 0 and ms 2.
  int ms = int(x);
  x = (x - ms) * 1000.0;
  int us = int(x);
  x = (x - us) * 1000.0 + 0.5;
  int ns = int(x);
  if (ns >= 1000) {
    ns -= 1000;
    ++us;
  }
  if (us >= 1000) {
    us -= 1000;
    ++ms;
  }
  // Rounding reached a full second; the date parts are already set, so the fraction stops at its
  // largest value instead of carrying.
  if (ms >= 1000) ms = us = ns = 999;
  milli = std::int16_t(ms);
  micro = std::int16_t(us);
  nano = std::int16_t(ns);
}

void ToTimeCv::SetParts(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                        std::int16_t minute, std::int16_t second, std::int16_t milli, std::int16_t micro,
                        std::int16_t nano) {
  double f = ((nano * 0.001 + micro) * 0.001 + milli) * 0.001;
  std::int64_t whole = ComposeSeconds(year, std::uint32_t(month), std::uint32_t(day), std::uint32_t(hour),
                                      std::uint32_t(minute), std::uint32_t(second)) -
                       kSeconds1904;
  // f has to stay below 1, because the whole part set next replaces what FromDouble put there.
  Fixed64x64 v = FromDouble(f);
  v.SetWholePart(whole);
  static_cast<Fixed64x64&>(*this) = v;
}

void ToTimeCv::ParseText(const char* text) {
  const std::size_t n = text != nullptr ? std::strlen(text) : 0;
  // Four characters reach at most 9999, so it takes a minus sign to pass the test: "-001" reads as
  // -1, turns into 65535 and resets the time to the start of year 0.
  std::uint16_t year = std::uint16_t(ReadGroup(text, n, 0, 4));
  if (year > 9999) {
    SetParts(0, 1, 1, 0, 0, 0, 0, 0, 0);
    return;
  }
  std::int16_t month = n > 4 ? std::int16_t(ReadGroup(text, n, 4, 2)) : 0;
  std::int16_t day = n > 6 ? std::int16_t(ReadGroup(text, n, 6, 2)) : 0;
  std::int16_t hour = n > 8 ? std::int16_t(ReadGroup(text, n, 8, 2)) : 0;
  std::int16_t minute = n > 10 ? std::int16_t(ReadGroup(text, n, 10, 2)) : 0;
  std::int16_t second = n > 12 ? std::int16_t(ReadGroup(text, n, 12, 2)) : 0;
  std::int16_t milli = n > 14 ? std::int16_t(ReadPaddedGroup(text, n, 14)) : 0;
  std::int16_t micro = n > 17 ? std::int16_t(ReadPaddedGroup(text, n, 17)) : 0;
  std::int16_t nano = n > 20 ? std::int16_t(ReadPaddedGroup(text, n, 20)) : 0;
  if (month == 0) month = 1;
  if (day == 0) day = 1;
  SetParts(std::int16_t(year), month, day, hour, minute, second, milli, micro, nano);
}

void ToTimeCv::ToText(int width, char* buffer) const {
  if (width < 0 || buffer == nullptr) return;
  std::memset(buffer, ' ', std::size_t(width));
  // `buffer` must hold width + 1 characters.
  buffer[width] = '\0';
  if (width == 0) return;
  std::int16_t y, mo, d, h, mi, s, ms, us, ns;
  GetParts(y, mo, d, h, mi, s, ms, us, ns);
  // Clamped so that the year fills exactly four places; a longer one would shift the groups
  // ParseText finds by position. A width of 8 keeps the date alone.
  int year = y < 0 ? 0 : (y > 9999 ? 9999 : y);
  char text[96];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d%03d%03d%03d", year, int(mo), int(d), int(h),
                int(mi), int(s), int(ms), int(us), int(ns));
  std::strncpy(buffer, text, std::size_t(width));
}

std::uint64_t ToTimeCv::ToFileTimeTicks() const {
  double whole = GetWholeSecondsAsDouble() - 50522659200.0;
  // A time before 1601 is negative here and passes through int64_t, because a negative double has
  // no defined conversion to an unsigned type. The 0.5 rounds to the nearest tick.
  return std::uint64_t(std::int64_t(whole * 1e7)) + std::uint64_t(std::int64_t(GetFraction() * 1e7 + 0.5));
}

FILETIME ToTimeCv::ToFileTime() const {
  std::uint64_t ticks = ToFileTimeTicks();
  FILETIME out;
  out.dwLowDateTime = DWORD(ticks);
  out.dwHighDateTime = DWORD(ticks >> 32);
  return out;
}

bool ToTimeCv::ToUniversalFileTime(FILETIME& out) const {
  FILETIME local = ToFileTime();
  return LocalFileTimeToFileTime(&local, &out) != FALSE;
}

ToTimeCv ToTimeCv::FromFileTime(const FILETIME& fileTime) {
  std::uint64_t ticks = (std::uint64_t(fileTime.dwHighDateTime) << 32) | fileTime.dwLowDateTime;
  std::uint64_t whole = ticks / 10000000u;
  std::uint64_t rest = ticks - whole * 10000000u;
  return ToTimeCv(double(whole) + 50522659200.0, double(rest) / 1e7);
}

std::tm ToTimeCv::ToTm() const {
  std::int16_t y, mo, d, h, mi, s, ms, us, ns;
  GetParts(y, mo, d, h, mi, s, ms, us, ns);
  std::tm out;
  std::memset(&out, 0, sizeof out);
  out.tm_year = y - 1900;
  out.tm_mon = mo - 1;
  out.tm_mday = d;
  out.tm_hour = h;
  out.tm_min = mi;
  out.tm_sec = s;
  return out;
}

ToTimeCv ToTimeCv::FromTm(const std::tm& value) {
  ToTimeCv t;
  t.SetParts(std::int16_t(value.tm_year + 1900), std::int16_t(value.tm_mon + 1), std::int16_t(value.tm_mday),
             std::int16_t(value.tm_hour), std::int16_t(value.tm_min), std::int16_t(value.tm_sec), 0, 0, 0);
  return t;
}

void ToTimeCv::SetTimeT(std::int64_t seconds) {
  std::tm local;
  if (!platform::LocalTime64(seconds, &local)) return;
  *this = FromTm(local);
}

std::int64_t ToTimeCv::ToTimeT() const {
  std::tm local = ToTm();
  // The value carries no daylight-saving flag: the zone decides it, else a
  // summer time would come back one hour off.
  local.tm_isdst = -1;
  return platform::MakeTime64(&local);
}

SYSTEMTIME ToTimeCv::ToSystemTime() const {
  std::int16_t y, mo, d, h, mi, s, ms, us, ns;
  GetParts(y, mo, d, h, mi, s, ms, us, ns);
  SYSTEMTIME out;
  out.wYear = WORD(y);
  out.wMonth = WORD(mo);
  out.wDayOfWeek = 0;
  out.wDay = WORD(d);
  out.wHour = WORD(h);
  out.wMinute = WORD(mi);
  out.wSecond = WORD(s);
  out.wMilliseconds = WORD(ms);
  return out;
}

ToTimeCv ToTimeCv::FromSystemTime(const SYSTEMTIME& value) {
  ToTimeCv t;
  t.SetParts(std::int16_t(value.wYear), std::int16_t(value.wMonth), std::int16_t(value.wDay),
             std::int16_t(value.wHour), std::int16_t(value.wMinute), std::int16_t(value.wSecond),
             std::int16_t(value.wMilliseconds), 0, 0);
  return t;
}

double ToTimeCv::ToOleDate() const {
  std::int16_t y, mo, d, h, mi, s, ms, us, ns;
  GetParts(y, mo, d, h, mi, s, ms, us, ns);
  double t = (h * 3600.0 + mi * 60.0 + s + ms / 1000.0) / 86400.0;
  // The counterpart of the short range in SetOleDate, which puts a bare time of day on the first
  // day of year 0.
  if (y == 0 && mo == 1 && d == 1) return t;
  std::int64_t year = y;
  std::int64_t month = mo >= 1 && mo <= 12 ? mo : 1;
  // The divisions already count this year's own leap day, which January and February have not
  // reached, hence the step back below: 2000-01-01 gives 730486, then 730485 and finally 36526.
  std::int64_t dayNumber = kMonthStartCommon[month - 1] + 365 * year + year / 4 - year / 100 + year / 400 + d;
  // Here year 0 counts as a leap year.
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (leap && month <= 2) --dayNumber;
  dayNumber -= kOleOriginDay + 1;
  // OLE dates count the time of day away from zero: 1899-12-29 06:00 is day -1 and 0.25, thus
  // -1.25.
  return dayNumber < 0 ? double(dayNumber) - t : double(dayNumber) + t;
}

bool ToTimeCv::SetOleDate(double date) {
  if (date > -1.0 && date < 1.0) {
    Fixed64x64 v = FromDouble(std::fabs(date) * 86400.0 - 60084288000.0);
    static_cast<Fixed64x64&>(*this) = v;
    return true;
  }
  SYSTEMTIME st;
  // The platform rounds to the nearest second; half a second less truncates.
  if (!VariantTimeToSystemTime(date - 5.787037037037037e-6, &st)) return false;
  double days;
  double part = std::fabs(std::modf(date, &days)) * 86400.0;
  double secondsPart = part - std::floor(part);
  long long ms = std::llround(secondsPart * 1000.0);
  // 1000 would make the fraction in SetParts a full second, which it does not carry.
  if (ms > 999) ms = 999;
  SetParts(std::int16_t(st.wYear), std::int16_t(st.wMonth), std::int16_t(st.wDay), std::int16_t(st.wHour),
           std::int16_t(st.wMinute), std::int16_t(st.wSecond), std::int16_t(ms), 0, 0);
  return true;
}

}  // namespace Corvane
