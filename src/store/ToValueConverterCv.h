// Converts arrays of values between element types, and holds per type the
// no-value marker and the format text that governs conversions to and from text.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "util/ITimeFormat.h"
#include "values/ToTimeCv.h"

class ToInstCv;

namespace Corvane {
class IEnumCv;
}

// The special words of the text conversions, made when the library is loaded.
extern const WideString kConverterInfWord;     // "INF"
extern const WideString kConverterNegInfWord;  // "-INF"
extern const WideString kConverterNanWord;     // "Nan"
extern const WideString kConverterNoValueWord;  // "NoValue"
// The picture of R32 and R64 texts unless a format says otherwise.
extern const unsigned short kDefaultFloatPicture[];

class ToValueConverterCv {
 public:
  // Slots of the format texts: one per type that stores a format, then the default.
  enum FormatSlot : std::int32_t {
    kFormatByte,
    kFormatI16,
    kFormatI32,
    kFormatI64,
    kFormatU64,
    kFormatR32,
    kFormatR64,
    kFormatTime,
    kFormatText,
    kFormatDefault,
    kFormatCount
  };

  // The construction markers and formats, the time range of +-1e15 s from the
  // year-0 origin, and a time format object over the time format. Throws the
  // library's "bad allocation" when the format object cannot be made.
  ToValueConverterCv();
  ~ToValueConverterCv();
  ToValueConverterCv(const ToValueConverterCv&) = delete;
  ToValueConverterCv& operator=(const ToValueConverterCv&) = delete;

  // Converts `count` elements of `sourceType` into `destinationType`; element i
  // of the source into element i of the destination, which must already hold
  // `count` elements (texts constructed). Answers 1 (and writes nothing) for a
  // pair that is not converted, 0 when every element converted, else the code of
  // the last element that failed; a failed element keeps its old value. The
  // enumeration (or null) names numbers where the source or the destination is
  // text. Other exceptions than codes (allocation failures) leave the call.
  std::int32_t Convert(void* destination, std::int32_t destinationType, const void* source,
                       std::int32_t sourceType, std::int32_t count, Corvane::IEnumCv* enumeration) const;

  // The format of type 1 to 8 or 11, else the default format.
  const WideString& GetFormat(std::int32_t type) const;
  // Stores the format of type 1 to 8 or 11, or the default format for type 9, and
  // answers 0; the time format also re-sets the time format object. Any other
  // code answers 20 and changes nothing.
  std::int32_t SetFormat(const WideString& format, std::int32_t type);

  // Whether a value is its type's marker: floats by the nearly-equal rule, texts
  // ignoring case. Bytes and 16-bit integers have no marker test.
  bool IsNoValueByte(std::uint8_t value) const;
  bool IsNoValueI16(std::int16_t value) const;
  bool IsNoValueI32(std::int32_t value) const;
  bool IsNoValueR32(float value) const;
  bool IsNoValueR64(double value) const;
  bool IsNoValueReference(const ToInstCv* value) const;
  bool IsNoValueText(const WideString& value) const;
  bool IsNoValueTime(const Corvane::ToTimeCv& value) const;
  bool IsNoValueI64(std::int64_t value) const;
  bool IsNoValueU64(std::uint64_t value) const;

  // Two floats of the same class that are equal, both tiny, or within a relative
  // epsilon of their type (R32 values are classed after widening).
  static bool NearlyEqualR32(float a, float b);
  static bool NearlyEqualR64(double a, double b);
  // The nearest float; beyond the float range an infinity of the sign.
  static float RoundToR32(double value);

  // The markers and formats are public: the model's options and the instance
  // store read and write them directly.
  std::uint8_t byteMarker;
  std::int16_t i16Marker;
  std::int32_t i32Marker;
  std::int64_t i64Marker;
  std::uint64_t u64Marker;
  float r32Marker;
  double r64Marker;
  Corvane::ToTimeCv timeMarker;
  WideString textMarker;
  ToInstCv* referenceMarker;
  WideString formats[kFormatCount];
  WideString nanWord;
  WideString infWord;
  WideString negInfWord;
  // Times accepted by the time-to-time conversion, both ends included.
  Corvane::ToTimeCv timeRangeStart;
  Corvane::ToTimeCv timeRangeEnd;

  // The slot of a type's format.
  static FormatSlot SlotOf(std::int32_t type);
  kx::util::conv::ITimeFormat* TimeFormat() const { return timeFormat_; }

 private:
  kx::util::conv::ITimeFormat* timeFormat_;
};
