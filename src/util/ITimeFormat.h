// A reference-counted date/time format: made from a format text and a set of
// seven field letters, it writes a broken-down time as text and reads such
// text back.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"

// The broken-down time that a format reads and writes.
struct TimeFields {
  std::int32_t year;
  std::uint32_t month;
  std::uint32_t day;
  std::uint32_t hour;
  std::uint32_t minute;
  std::uint32_t second;
  double fraction;
};

namespace kx {
namespace util {
namespace conv {

// The order of the slots below is binary and must not change. Objects are
// destroyed by Release alone.
class ITimeFormat {
 public:
  virtual std::uint32_t Release() = 0;                                                        // 0
  virtual std::uint32_t AddRef() = 0;                                                         // 1
  virtual WideString Format(const TimeFields& time) = 0;                                      // 2
  virtual TimeFields Parse(const WideString& text) = 0;                                       // 3
  virtual bool SetFormat(const WideString& format, const WideString& letters) = 0;            // 4
  virtual bool SetCanonicalFormat(const WideString& format) = 0;                              // 5
  virtual TimeFields ParseText(const unsigned short* text, const std::uint32_t* length) = 0;  // 6
  virtual TimeFields ParseString(const WideString& text) = 0;                                 // 7
  virtual WideString FormatTime(const TimeFields& time) = 0;                                  // 8

 protected:
  ~ITimeFormat() = default;
};

// A new format with one reference, given `format` in the letters of `letters`
// (year, month, day, hour, minute, second, fraction). Throws the library's
// "bad allocation" when the object cannot be made.
ITimeFormat* CreateTimeFormat(const WideString& format, const WideString& letters);
// The same for a format already written in the canonical letters "YMDhmsf".
ITimeFormat* CreateCanonicalTimeFormat(const WideString& format);

}  // namespace conv
}  // namespace util
}  // namespace kx
