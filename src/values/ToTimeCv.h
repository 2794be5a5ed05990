// A point in time: signed 64.64 fixed-point seconds since 1904-01-01
// 00:00:00, with a Gregorian calendar counted back to a common year 0.
#pragma once

#include <cstdint>
#include <ctime>

#include "platform/TimeServices.h"
#include "values/Fixed64x64.h"

namespace Corvane {

class ToTimeCv : public Fixed64x64 {
 public:
  // Seconds from the year-0 origin to 1904-01-01 and to 1601-01-01.
  static constexpr std::int64_t kSeconds1904 = 60084288000LL;
  static constexpr std::int64_t kSeconds1601 = 50522659200LL;
  // Day of 1899-12-30, the origin of OLE automation dates, after the year-0 origin.
  static constexpr std::int64_t kOleOriginDay = 693958;

  // The largest and the smallest time.
  static const ToTimeCv kLargest;
  static const ToTimeCv kSmallest;

  // The unset time: the smallest value, ordered before every other.
  ToTimeCv() : Fixed64x64(Minimum()) {}
  ToTimeCv(const ToTimeCv& other) = default;
  ToTimeCv& operator=(const ToTimeCv& other) = default;
  // Seconds from the year-0 origin.
  explicit ToTimeCv(double seconds);
  // Whole seconds from the year-0 origin and a fraction of a second.
  ToTimeCv(double seconds, double fraction);
  // A time text (ParseText).
  explicit ToTimeCv(const char* text) : ToTimeCv() { ParseText(text); }
  ToTimeCv(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour, std::int16_t minute,
           std::int16_t second, std::int16_t milli, std::int16_t micro, std::int16_t nano) {
    SetParts(year, month, day, hour, minute, second, milli, micro, nano);
  }
  explicit ToTimeCv(const Fixed64x64& value) : Fixed64x64(value) {}

  // Whole seconds since 1904 with the bits of a fraction in [0, 1).
  static ToTimeCv FromWholeSeconds1904(std::int64_t whole, double fraction);
  // Calendar parts plus floating-point seconds; year and month both 0 make
  // the parts a duration from the year-0 origin.
  static ToTimeCv FromPartsAndSeconds(std::int32_t year, std::uint32_t month, std::uint32_t day,
                                      std::uint32_t hour, std::uint32_t minute, std::uint32_t second,
                                      double seconds);
  // A whole count of seconds from the year-0 origin plus floating-point seconds.
  static ToTimeCv FromSecondsCount(std::int64_t count, double seconds);

  friend bool operator==(const ToTimeCv& a, const ToTimeCv& b) {
    return static_cast<const Fixed64x64&>(a) == static_cast<const Fixed64x64&>(b);
  }
  friend bool operator!=(const ToTimeCv& a, const ToTimeCv& b) { return !(a == b); }
  friend bool operator<(const ToTimeCv& a, const ToTimeCv& b) {
    return static_cast<const Fixed64x64&>(a) < static_cast<const Fixed64x64&>(b);
  }
  friend bool operator<=(const ToTimeCv& a, const ToTimeCv& b) { return !(b < a); }
  friend bool operator>(const ToTimeCv& a, const ToTimeCv& b) { return b < a; }
  friend bool operator>=(const ToTimeCv& a, const ToTimeCv& b) { return !(a < b); }

  double ToDouble() const { return GetWholeSecondsAsDouble() + GetFraction(); }
  double GetWholeSecondsAsDouble() const { return double(WholePart()) + 60084288000.0; }
  void SetWholeSeconds(double seconds);
  void SetFraction(double fraction);
  // The seconds from a count of seconds from the year-0 origin to this time.
  double SecondsSince(std::int64_t count) const;

  void GetParts(std::int16_t& year, std::int16_t& month, std::int16_t& day, std::int16_t& hour,
                std::int16_t& minute, std::int16_t& second, std::int16_t& milli, std::int16_t& micro,
                std::int16_t& nano) const;
  void SetParts(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                std::int16_t minute, std::int16_t second, std::int16_t milli, std::int16_t micro,
                std::int16_t nano);

  // "YYYYMMDDhhmmssfffuuunnn" and any leading part of it.
  void ParseText(const char* text);
  // Writes `width` characters and a terminating zero into `buffer`.
  void ToText(int width, char* buffer) const;

  // Seconds from the year-0 origin; a month outside 1 to 12 counts as
  // January, day 0 as day 1, and larger parts carry into the next unit.
  static std::int64_t ComposeSeconds(std::int32_t year, std::uint32_t month, std::uint32_t day,
                                     std::uint32_t hour, std::uint32_t minute, std::uint32_t second);
  static void BreakDownSeconds(std::int64_t seconds, std::int32_t& year, std::uint32_t& month,
                               std::uint32_t& day, std::uint32_t& hour, std::uint32_t& minute,
                               std::uint32_t& second);
  static bool IsLeapYear(std::int64_t year);

  // 100-ns ticks since 1601-01-01, the time taken as it is.
  std::uint64_t ToFileTimeTicks() const;
  FILETIME ToFileTime() const;
  // The time taken as local time and answered as universal ticks.
  bool ToUniversalFileTime(FILETIME& out) const;
  static ToTimeCv FromFileTime(const FILETIME& fileTime);

  std::tm ToTm() const;
  static ToTimeCv FromTm(const std::tm& value);
  // Through the local time zone; an instant without a local time leaves the value.
  void SetTimeT(std::int64_t seconds);
  std::int64_t ToTimeT() const;

  SYSTEMTIME ToSystemTime() const;
  static ToTimeCv FromSystemTime(const SYSTEMTIME& value);

  // Days since 1899-12-30; milliseconds kept, finer parts dropped.
  double ToOleDate() const;
  // False when the date lies outside the platform's range (the value is kept).
  bool SetOleDate(double date);

  void SetFractionWords(std::uint64_t fraction) { SetFractionBits(fraction); }
  void SetWholeWords(std::int64_t whole) { SetWholePart(whole); }
};

}  // namespace Corvane
