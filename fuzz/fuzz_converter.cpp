// Value texts from outside (plug-in values, STEP files, conditions) through the
// model's converter: a text into each data type and back. Where the conversion
// is exact (integers, floats written with enough digits, times of four-digit
// years) the round trip must give the same value; elsewhere every answer must
// be a value or a code. Part of the input can also become a format text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/NumberServices.h"
#include "store/IEnumCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

using Corvane::ToTimeCv;

const std::int32_t kTypes[] = {dtByte, dtI16, dtI32, dtI64, dtR32, dtR64, dtTime, dtText, dtU64};

// One element of any destination type.
struct Slot {
  std::uint64_t number[2] = {0, 0};
  ToTimeCv time;
  WideString text;
  void* Data(std::int32_t type) {
    if (type == dtTime) return &time;
    if (type == dtText) return &text;
    return number;
  }
};

bool SameValue(std::int32_t type, Slot& a, Slot& b) {
  switch (type) {
    case dtTime:
      return a.time == b.time;
    case dtText:
      return a.text.Compare(b.text) == 0;
    case dtR32:
      return std::memcmp(a.number, b.number, 4) == 0;
    default:
      return std::memcmp(a.number, b.number, 8) == 0;
  }
}

bool IsExact(std::int32_t type, Slot& value, const ToValueConverterCv& c) {
  switch (type) {
    case dtR32: {
      float f;
      std::memcpy(&f, value.number, 4);
      // A value near the marker comes back as the marker itself.
      return !ToValueConverterCv::NearlyEqualR32(f, c.r32Marker) || f == c.r32Marker;
    }
    case dtR64: {
      double d;
      std::memcpy(&d, value.number, 8);
      return !ToValueConverterCv::NearlyEqualR64(d, c.r64Marker) || d == c.r64Marker;
    }
    case dtTime: {
      // The time format writes four-digit years; the parse yields whole seconds.
      std::int32_t year;
      std::uint32_t month, day, hour, minute, second;
      ToTimeCv::BreakDownSeconds(value.time.WholePart() + ToTimeCv::kSeconds1904, year, month, day, hour, minute,
                                 second);
      return value.time == c.timeMarker || (year >= 0 && year <= 9999);
    }
    case dtI64: {
      // Texts keep 17 significant digits when they are read, so only integers below 10^17 come back whole.
      std::int64_t v;
      std::memcpy(&v, value.number, 8);
      return v > -100000000000000000 && v < 100000000000000000;
    }
    case dtU64: {
      std::uint64_t v;
      std::memcpy(&v, value.number, 8);
      return v < 100000000000000000u;
    }
    default:
      return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  platform::PinUserDecimalPoint('.');
  static ToStructureCv* model = ToStructureCv::Create();
  static Corvane::IEnumCv* colours = [] {
    Corvane::IEnumCv* e = model->CreateEnum(WideString("colour"));
    e->AddItemWithValue(WideString("red"), 3);
    e->AddItemWithValue(WideString("far"), -70000);
    e->AddItemWithValue(WideString("Big"), 1000000);
    return e;
  }();
  model->SetOption(0, 0, 0.0, WideString());
  ToValueConverterCv& c = *model->GetConverter();
  // Enough digits that floats come back exactly.
  c.SetFormat(WideString("%.17g"), dtR64);
  c.SetFormat(WideString("%.9g"), dtR32);

  const std::int32_t type = kTypes[data[0] % 9];
  const std::uint8_t mode = data[1];
  // Times are named by their seconds, which rarely fit 32 bits: they go without one.
  Corvane::IEnumCv* enumeration = (mode & 1) != 0 && type != dtTime ? colours : nullptr;
  WideString text;
  if ((mode & 2) != 0) {
    for (std::size_t i = 2; i + 1 < size; i += 2) text.Append(1, static_cast<unsigned short>(data[i] | data[i + 1] << 8));
  } else {
    for (std::size_t i = 2; i < size; ++i) text.Append(1, data[i]);
  }

  if ((mode & 4) != 0) {
    // The text as every type's format, with values of each type written under it.
    for (std::int32_t t : kTypes) c.SetFormat(text, t);
    const double values[] = {0.0, -1.5, 1234.5, 1e300, 60084288000.25, -2147483648.0, 4294967296.0, NAN};
    for (double v : values) {
      Slot source, out;
      for (std::int32_t t : kTypes) {
        if (t == dtText) continue;
        if (t == dtTime) {
          source.time = ToTimeCv(v);
        } else if (t == dtR32) {
          const float f = static_cast<float>(std::fmax(-1e30, std::fmin(1e30, v)));
          std::memcpy(source.number, &f, 4);
        } else if (t == dtR64) {
          std::memcpy(source.number, &v, 8);
        } else {
          const std::int64_t whole = std::isnan(v) ? 0 : static_cast<std::int64_t>(std::fmod(v, 9e18));
          std::memcpy(source.number, &whole, 8);  // the low bytes serve the narrower types
        }
        model->Convert(out.Data(dtText), dtText, source.Data(t), t, 1, enumeration);
      }
      model->Convert(out.Data(dtTime), dtTime, &text, dtText, 1, nullptr);
    }
    return 0;
  }

  Slot first;
  if (model->Convert(first.Data(type), type, &text, dtText, 1, enumeration) != cErrOk) return 0;
  Slot written;
  const std::int32_t back = model->Convert(&written.text, dtText, first.Data(type), type, 1, enumeration);
  if (back != cErrOk) {
    // Only an enumeration that lacks a value may refuse to name what it gave.
    if (enumeration == nullptr || back != cErrEnumeration) __builtin_trap();
    return 0;
  }
  Slot second;
  if (model->Convert(second.Data(type), type, &written.text, dtText, 1, enumeration) != cErrOk) __builtin_trap();
  if (IsExact(type, first, c) && !SameValue(type, first, second)) __builtin_trap();
  return 0;
}
