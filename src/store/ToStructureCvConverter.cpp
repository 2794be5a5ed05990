// The model's value converter: its options, markers and conversions.
#include <cmath>
#include <cstdint>

#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "store/ToValueConverterCv.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace {

// The format options, their types and the model's defaults.
struct FormatOption {
  // Option number that SetConverterOption receives for this format; the numbers 11 to 19 and 41
  // are taken by the markers in its switch.
  std::int32_t index;
  // Type code whose format the option sets, passed on as the second argument of SetFormat.
  std::int32_t type;
  const char* defaultText;  // null: the float picture
};

// One row per type with a format, read both by SetConverterOption, which matches the index, and by
// SetConverterDefaults, which applies each default text. A new row therefore takes part in both,
// but the type list in CopyConverterOptions is separate and has to be extended by hand.
constexpr FormatOption kFormatOptions[] = {
    {21, dtByte, "D"},   {22, dtI16, "D"},     {23, dtI32, "D"}, {24, dtI64, "D"},
    {42, dtU64, "D"},    {25, dtR32, nullptr}, {26, dtR64, nullptr},
    {27, dtTime, "yyyymmddhhnnss"}, {28, dtText, ""},
};

}  // namespace

// The option number decides which of the three value arguments counts: integer for 11 to 14, 41
// and 19, real for 15 to 17, text for 18 and for the formats. The other arguments are ignored, so
// callers may pass zeros and empty texts. An unknown number changes nothing and is not reported.
void ToStructureCv::SetConverterOption(std::int32_t index, std::int32_t integer, double real,
                                       const WideString& text) {
  ToValueConverterCv& c = converter_;
  switch (index) {
    case 11:
      // Keeps the low eight bits, so 255 stays 255 and 256 becomes 0.
      c.byteMarker = static_cast<std::uint8_t>(integer);
      return;
    case 12:
      // The step through the unsigned type lets callers give the marker as a bit pattern: 0x8001
      // is 32769 as an integer and is stored as -32767.
      c.i16Marker = static_cast<std::int16_t>(static_cast<std::uint16_t>(integer));
      return;
    case 13:
      c.i32Marker = integer;
      return;
    case 14:
      c.i64Marker = integer;
      return;
    case 41:
      // Widened with its sign before the change to unsigned, so -1 gives the largest 64-bit value
      // and not 4294967295.
      c.u64Marker = static_cast<std::uint64_t>(static_cast<std::int64_t>(integer));
      return;
    case 15:
      c.r32Marker = ToValueConverterCv::RoundToR32(real);
      return;
    case 16:
      c.r64Marker = real;
      return;
    case 17:
      // Whole seconds from the year-0 origin.
      c.timeMarker = Corvane::ToTimeCv(std::trunc(real));
      return;
    case 18:
      c.textMarker = text;
      return;
    case 19:
      c.referenceMarker = reinterpret_cast<ToInstCv*>(static_cast<std::intptr_t>(integer));
      return;
    default:
      break;
  }
  // Reached only by numbers without a case above; the table then supplies the type whose format
  // the text replaces.
  for (const FormatOption& option : kFormatOptions) {
    if (option.index == index) c.SetFormat(text, option.type);
  }
}

// Goes through SetConverterOption for the markers, so the defaults undergo the same narrowing as
// values set by a caller. Afterwards each type in kFormatOptions gets its default format again,
// which discards formats set earlier.
void ToStructureCv::SetConverterDefaults() {
  SetConverterOption(11, 0, 0.0, WideString());
  // Stored as -32767, one above the smallest 16-bit value.
  SetConverterOption(12, 0x8001, 0.0, WideString());
  SetConverterOption(13, -1234567890, 0.0, WideString());
  SetConverterOption(14, -1234567890, 0.0, WideString());
  SetConverterOption(41, 1234567890, 0.0, WideString());
  SetConverterOption(15, 0, 1.111111e30, WideString());
  SetConverterOption(16, 0, 1.1111111e300, WideString());
  SetConverterOption(17, 0, 0.0, WideString());
  SetConverterOption(18, 0, 0.0, WideString(";;;;;"));
  SetConverterOption(19, 0, 0.0, WideString());
  for (const FormatOption& option : kFormatOptions) {
    // A null default text selects kDefaultFloatPicture, as in the rows for dtR32 and dtR64; the
    // test also keeps a null pointer from reaching the WideString constructor.
    const WideString text =
        option.defaultText != nullptr ? WideString(option.defaultText) : WideString(kDefaultFloatPicture);
    converter_.SetFormat(text, option.type);
  }
}

// Takes over the ten markers by assignment and the nine formats by type. A marker or type added to
// the converter must be added here too, or the copy keeps its own old setting.
void ToStructureCv::CopyConverterOptions(const ToValueConverterCv& other) {
  ToValueConverterCv& c = converter_;
  c.byteMarker = other.byteMarker;
  c.i16Marker = other.i16Marker;
  c.i32Marker = other.i32Marker;
  c.i64Marker = other.i64Marker;
  c.u64Marker = other.u64Marker;
  c.r32Marker = other.r32Marker;
  c.r64Marker = other.r64Marker;
  c.timeMarker = other.timeMarker;
  c.textMarker = other.textMarker;
  c.referenceMarker = other.referenceMarker;
  // Through SetFormat, so that the time format object follows the time format.
  for (std::int32_t type : {dtByte, dtI16, dtI32, dtI64, dtR32, dtR64, dtTime, dtText, dtU64}) {
    c.SetFormat(other.GetFormat(type), type);
  }
}

// Takes the first element of each value as the new marker for that value's type; further elements
// are ignored. When two values have the same type, the later one wins. Names play no part, and
// types without a case leave their marker as it is.
void ToStructureCv::SetMarkersFromValues(const ToNamedValueCv* values, std::int32_t count) {
  if (values == nullptr) return;
  static const WideString kNoValue("NOVALUE");
  ToValueConverterCv& c = converter_;
  for (std::int32_t i = 0; i < count; ++i) {
    const ToValueCv& value = values[i].Value();
    const void* data = value.GetData();
    // A value without data or elements leaves its marker unchanged, and the check must precede the
    // reads below, which dereference the first element.
    if (data == nullptr || value.GetCount() < 1) continue;
    switch (value.GetType()) {
      case dtByte:
        c.byteMarker = *static_cast<const std::uint8_t*>(data);
        break;
      case dtI16:
        c.i16Marker = *static_cast<const std::int16_t*>(data);
        break;
      case dtI32:
        c.i32Marker = *static_cast<const std::int32_t*>(data);
        break;
      case dtI64:
        c.i64Marker = *static_cast<const std::int64_t*>(data);
        break;
      case dtR32:
        c.r32Marker = *static_cast<const float*>(data);
        break;
      case dtR64:
        c.r64Marker = *static_cast<const double*>(data);
        break;
      case dtTime:
        c.timeMarker = *static_cast<const Corvane::ToTimeCv*>(data);
        break;
      case dtText: {
        const WideString& text = *static_cast<const WideString*>(data);
        // The text NOVALUE is treated as no setting, so the current text marker survives it.
        if (!(text == kNoValue)) c.textMarker = text;
        break;
      }
      // Value arrays carry references as interfaces, which name no instance of a model: only the
      // null reference is a marker an instance channel can hold.
      case dtReference:
        if (*static_cast<Corvane::IUnknown* const*>(data) == nullptr) c.referenceMarker = nullptr;
        break;
      default:
        break;
    }
  }
}

std::int32_t ToStructureCv::Convert(void* destination, std::int32_t destinationType, const void* source,
                                    std::int32_t sourceType, std::int32_t count,
                                    Corvane::IEnumCv* enumeration) const {
  return converter_.Convert(destination, destinationType, source, sourceType, count, enumeration);
}

// Passes no enumeration; otherwise the same conversion as the overload above, with the model's own
// markers and formats.
std::int32_t ToStructureCv::Convert(void* destination, std::int32_t destinationType, const void* source,
                                    std::int32_t sourceType, std::int32_t count) const {
  return converter_.Convert(destination, destinationType, source, sourceType, count, nullptr);
}

// Looks up the enumeration through the entity's attribute instead of taking it from the caller. A
// null entity or an attribute that is not found is no error: the conversion then runs without an
// enumeration.
std::int32_t ToStructureCv::Convert(void* destination, std::int32_t destinationType, const void* source,
                                    std::int32_t sourceType, std::int32_t count, ToEntityCv* entity,
                                    std::int32_t attribute) const {
  Corvane::IEnumCv* enumeration = nullptr;
  if (entity != nullptr) {
    if (ToAttributeCv* a = entity->AttributeAt(attribute)) enumeration = a->GetEnum();
  }
  return converter_.Convert(destination, destinationType, source, sourceType, count, enumeration);
}

std::int32_t ToStructureCv::ConvertWithFormat(void* destination, std::int32_t destinationType, const void* source,
                                              std::int32_t sourceType, std::int32_t count,
                                              const WideString& format) {
  // A separate converter carries the format for this one call, so the model's formats stay as they
  // were; equally, markers and formats set on the model have no effect here.
  ToValueConverterCv converter;
  converter.SetFormat(format, destinationType);
  // Numbers and times become text under their own type's format.
  if (destinationType == dtText) converter.SetFormat(format, sourceType);
  return converter.Convert(destination, destinationType, source, sourceType, count, nullptr);
}
