// Numbers written as text under a picture: a number picture (digit positions,
// sign, decimal point, exponent), a time picture (the number as seconds from the
// year-0 origin) or a hex or binary picture; a picture that none accepts, or a
// value that does not fit, gives a text of stars.
//
// The maximum output length, the reference lengths and the time field texts are
// process-wide: one formatting runs at a time in a process.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "util/ITimeFormat.h"

class ToPictureFormatterCv {
 public:
  // Statuses below 0 are failures (the text is then stars); on success the status
  // is 0, or by how many characters the text is longer than the picture (a
  // widened number) or than the characters a time or hex picture walked.
  static constexpr std::int32_t kEmptyPicture = -2;
  static constexpr std::int32_t kSignNotFirst = -3;
  static constexpr std::int32_t kSecondSign = -4;
  static constexpr std::int32_t kComma = -5;  // also an unknown character of a time picture
  static constexpr std::int32_t kOpenQuote = -6;
  static constexpr std::int32_t kTimeRunTooLong = -7;
  static constexpr std::int32_t kBadDigitRun = -8;
  static constexpr std::int32_t kBadExponentPlace = -9;
  static constexpr std::int32_t kTooManyExponentDigits = -10;
  static constexpr std::int32_t kStrictTooShort = -12;
  static constexpr std::int32_t kStrictFraction = -13;
  static constexpr std::int32_t kStrictOpenExponent = -14;
  static constexpr std::int32_t kBadExponentSign = -15;
  static constexpr std::int32_t kUnknownCharacter = -16;
  static constexpr std::int32_t kStrictExponent = -17;
  static constexpr std::int32_t kTooLong = -18;
  static constexpr std::int32_t kBarNotFirst = -19;
  static constexpr std::int32_t kBarNoNumber = -20;

  // `picture` is zero-terminated; `status` may be null. NaN, infinities and a null
  // picture give stars with a failure status.
  static WideString FormatPicture(const double* value, const unsigned short* picture, std::int32_t* status);
  static WideString FormatPicture(const double* value, const WideString& picture);
  // The converter's entry.
  static WideString FormatNumber(const double* value, const WideString& picture);
  // The same into `out`, reusing its buffer; answers the status.
  static std::int32_t FormatNumber(WideString& out, double value, const WideString& picture);

  // Front-ends by source type (signed 8-, 16- and 32-bit integers, 32- and 64-bit floats).
  template <typename T>
  static WideString FormatValue(T value, const WideString& picture) {
    const double x = static_cast<double>(value);
    return FormatPicture(&x, picture);
  }
  template <typename T>
  static WideString FormatValue(T value, const unsigned short* picture, std::int32_t* status) {
    const double x = static_cast<double>(value);
    return FormatPicture(&x, picture, status);
  }

  // A negative length means no maximum. Answers 1 (0 for a null pointer, which changes nothing).
  static std::int32_t SetFormatMaxLength(const std::int32_t* length);
  static std::int32_t GetFormatMaxLength();
  static std::int32_t GetHexReferenceLength();
  static std::int32_t GetTimeReferenceLength();

  // The value as hex or binary digits; status -2 and "No Hex Format!" outside the
  // 32-bit ranges; "No Hex Format!" without a status at a second field.
  static WideString FormatHexPicture(double value, const unsigned short* picture, std::int32_t* status);
  // Writes the time field texts under the picture; status 1, or the first error.
  static WideString FormatTimePicture(const unsigned short* picture, std::int32_t* status);
  // Fills the time field texts from seconds since the year-0 origin; false, with
  // nothing changed, for a value of 0 or below or one that the fixed-point time
  // cannot hold.
  static bool SetTimeFieldsFromNumber(double seconds);
  // Fills them from a broken-down time.
  static void SetTimeFieldsFromRecord(const TimeFields& time);

  // 1 when a 'd' or 'z' comes before any 'D' or 'Z' up to the first '.'.
  static std::int32_t UsesLowercaseDigits(const unsigned short* picture);
  // 0-based; outside the table an empty name and -3 (weekdays) or -4 (months).
  static std::int32_t GetWeekdayName(std::int32_t index, WideString& name);
  static std::int32_t GetMonthName(std::int32_t index, WideString& name);
};
