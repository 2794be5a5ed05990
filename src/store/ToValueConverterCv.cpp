/*
 * Converts arrays of elements between number, time and text types, carrying no-value markers over
 * to the destination's own marker. Convert checks the type pair, then ConvertArray runs
 * ConvertElement for each index. That hands text sources to FromText, time sources to FromTime and
 * text destinations to ToText, while number pairs that need a range check travel as a Number into
 * StoreNumber. A Context brings the converter's markers, formats and special words to these steps,
 * along with the optional enumeration. An element that fails does not stop the rest; the last
 * failure code becomes the answer.
 */
#include "store/ToValueConverterCv.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/NumberServices.h"
#include "store/IEnumCv.h"
#include "store/ToPrintFormatCv.h"
#include "store/ToStructureCv.h"
#include "values/DataTypeTable.h"
#include "values/StatusCodes.h"

const WideString kConverterInfWord("INF");
const WideString kConverterNegInfWord("-INF");
const WideString kConverterNanWord("Nan");
const WideString kConverterNoValueWord("NoValue");
// Zero-terminated, since it is assigned and compared as a plain character pointer. ToText compares
// the current format with this text to decide whether the wider exponent picture may step in.
const unsigned short kDefaultFloatPicture[] = {'m', 'd', '.', 'd', 'd', 'd', 'd', 'd', 'd', 'd',
                                               'd', 'd', 'e', 's', 'd', 'd', 0};

namespace {

using Corvane::IEnumCv;
using Corvane::ToTimeCv;

// Widening this pattern to 64 bits gives exactly kR64QuietNaN: the fraction bits 0x600000 shifted
// left by 29 are 0xC000000000000. The two constants must stay a matching pair.
constexpr std::uint32_t kR32QuietNaN = 0x7FE00000u;
constexpr std::uint64_t kR64QuietNaN = 0x7FFC000000000000ULL;
constexpr double kR32Max = 3.4028234663852886e38;
// Halfway between the largest float and 2^128: from here on a double rounds to infinity.
constexpr double kR32Overflow = 3.4028235677973366e38;
constexpr double kTwoTo63 = 9223372036854775808.0;
// Whole seconds since 1904 whose year still fits 32 bits.
constexpr std::int64_t kBreakDownLimit = 67000000000000000LL;

// The default picture with room for three exponent digits.
const unsigned short kWideFloatPicture[] = {'m', 'd', '.', 'd', 'd', 'd', 'd', 'd', 'd', 'd',
                                            'd', 'd', 'e', 's', 'd', 'd', 'd', 0};

// Copies the bytes because reading an integer's storage through a float pointer would break the
// aliasing rules.
float R32FromBits(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

double R64FromBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

template <int T>
using ElementOf = typename DataTypeElement<T>::Type;

constexpr bool IsFloat(int t) { return t == dtR32 || t == dtR64; }

// A numeric source value on its way into the destination.
struct Number {
  // Tells which of s, u and r holds the value; the helpers below set the other two to zero.
  // Integers keep their own 64-bit fields because a double holds whole numbers exactly only up to
  // 2^53.
  enum Kind { kSigned, kUnsigned, kReal } kind;
  std::int64_t s;
  std::uint64_t u;
  double r;
  // Set for values looked up by item name. StoreInteger then refuses a negative value for U64
  // instead of keeping its bit pattern.
  bool fromEnumeration;
};

Number Signed(std::int64_t v, bool fromEnumeration = false) { return {Number::kSigned, v, 0, 0.0, fromEnumeration}; }
Number Unsigned(std::uint64_t v) { return {Number::kUnsigned, 0, v, 0.0, false}; }
Number Real(double v) { return {Number::kReal, 0, 0, v, false}; }

double AsDouble(const Number& n) {
  switch (n.kind) {
    case Number::kSigned:
      return static_cast<double>(n.s);
    case Number::kUnsigned:
      return static_cast<double>(n.u);
    default:
      return n.r;
  }
}

template <int S>
Number NumberOf(const ElementOf<S>& v) {
  // U64 needs its own kind because values from 2^63 up do not fit the signed field. The remaining
  // integer types widen to 64 bits without loss.
  if constexpr (S == dtU64) {
    return Unsigned(v);
  } else if constexpr (IsFloat(S)) {
    return Real(static_cast<double>(v));
  } else {
    return Signed(static_cast<std::int64_t>(v));
  }
}

// Floating-point values must lie within the destination's range before they
// are truncated toward zero; the upper end counts up to the next whole number,
// for U64 up to 2^63 itself. NaN lies in no range.
template <typename D>
bool RealFits(double v) {
  if constexpr (std::is_same<D, std::uint64_t>::value) {
    return v >= 0.0 && v <= kTwoTo63;
  } else {
    // For I32 this accepts -2147483648.0 up to but not including 2147483648.0, so 2147483647.9
    // passes and truncates to 2147483647. For I64 the maximum already becomes 2^63 as a double and
    // adding 1.0 changes nothing, which still leaves the right exclusive bound.
    return v >= static_cast<double>(std::numeric_limits<D>::min()) &&
           v < static_cast<double>(std::numeric_limits<D>::max()) + 1.0;
  }
}

template <typename D>
std::int32_t StoreInteger(D& out, const Number& n) {
  switch (n.kind) {
    case Number::kSigned:
      if constexpr (std::is_same<D, std::uint64_t>::value) {
        // Signed sources keep their 64-bit pattern; an item value must not be negative.
        if (n.fromEnumeration && n.s < 0) return cErrDataType;
        // A plain signed source of -1 arrives here and is stored as 18446744073709551615.
        out = static_cast<std::uint64_t>(n.s);
        return cErrOk;
      } else {
        // The bounds are widened to 64 bits so that the comparison sees the whole source value.
        // For a byte destination 300 and -1 both fail here, before the cast could wrap them.
        if (n.s < static_cast<std::int64_t>(std::numeric_limits<D>::min()) ||
            n.s > static_cast<std::int64_t>(std::numeric_limits<D>::max())) {
          return cErrDataType;
        }
        out = static_cast<D>(n.s);
        return cErrOk;
      }
    case Number::kUnsigned:
      if constexpr (!std::is_same<D, std::uint64_t>::value) {
        // Compared as unsigned, so a source above 2^63 cannot look negative and slip under the
        // limit. The U64 destination needs no test.
        if (n.u > static_cast<std::uint64_t>(std::numeric_limits<D>::max())) return cErrDataType;
      }
      out = static_cast<D>(n.u);
      return cErrOk;
    default:
      // The test has to come before the cast, because converting a double outside the integer's
      // range is undefined in C++. For a byte 255.9 is stored as 255, while 256.0, -0.5 and NaN
      // fail.
      if (!RealFits<D>(n.r)) return cErrDataType;
      out = static_cast<D>(n.r);
      return cErrOk;
  }
}

// Rounds to the nearest float; beyond the float range an infinity of the sign.
float NarrowToR32(double x) {
  // The limits are tested first because a cast from far outside the float range is undefined.
  // Values between kR32Max and kR32Overflow, such as 3.4028235e38, still round down to the largest
  // float. NaN fails both comparisons and reaches the cast.
  if (x >= kR32Overflow) return std::numeric_limits<float>::infinity();
  if (x <= -kR32Overflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(x);
}

std::int32_t StoreR32(float& out, const Number& n) {
  // The range test is negated as a whole so that NaN, for which both comparisons are false, is
  // refused too. Real values from texts and times thus fail beyond the float range, whereas
  // ConvertElement turns a too large R64 source into an infinity. Integers need no test, as even
  // 2^64 is far below the limit.
  if (n.kind == Number::kReal && !(n.r >= -kR32Max && n.r <= kR32Max)) return cErrDataType;
  out = static_cast<float>(AsDouble(n));
  return cErrOk;
}

std::int32_t StoreR64(double& out, const Number& n) {
  // Cannot fail; 64-bit integers beyond 2^53 are rounded to a neighbouring double.
  out = AsDouble(n);
  return cErrOk;
}

template <int D>
std::int32_t StoreNumber(ElementOf<D>& out, const Number& n) {
  if constexpr (D == dtR32) {
    return StoreR32(out, n);
  } else if constexpr (D == dtR64) {
    return StoreR64(out, n);
  } else {
    return StoreInteger(out, n);
  }
}

// Seconds from the year-0 origin as a time; the 64.64 time would saturate
// outside 2^63 seconds from 1904.
std::int32_t StoreTime(ToTimeCv& out, double seconds) {
  const double since1904 = seconds - static_cast<double>(ToTimeCv::kSeconds1904);
  // Written as a negated range so that NaN is refused as well. The upper end is exclusive because
  // 2^63 itself does not fit a signed 64-bit whole part.
  if (!(since1904 >= -kTwoTo63 && since1904 < kTwoTo63)) return cErrDataType;
  out = ToTimeCv(seconds);
  return cErrOk;
}

// The marker of a destination type.
template <int D>
const ElementOf<D>& MarkerOf(const ToValueConverterCv& c) {
  if constexpr (D == dtByte) {
    return c.byteMarker;
  } else if constexpr (D == dtI16) {
    return c.i16Marker;
  } else if constexpr (D == dtI32) {
    return c.i32Marker;
  } else if constexpr (D == dtI64) {
    return c.i64Marker;
  } else if constexpr (D == dtR32) {
    return c.r32Marker;
  } else if constexpr (D == dtR64) {
    return c.r64Marker;
  } else if constexpr (D == dtTime) {
    return c.timeMarker;
  } else if constexpr (D == dtText) {
    return c.textMarker;
  } else {
    // Stops the build when a type without a marker is used as a destination here, so a new
    // destination type needs its own branch above.
    static_assert(D == dtU64, "no marker");
    return c.u64Marker;
  }
}

// Bytes, 16-bit and the source-only types have no marker test: their marker
// values convert as numbers.
template <int S>
bool IsSourceMarker(const ToValueConverterCv& c, const ElementOf<S>& v) {
  // These integer markers match exactly, the float ones by the nearly-equal rule. With the
  // construction marker, a quiet NaN, any quiet NaN in the source therefore counts as no value.
  if constexpr (S == dtI32) {
    return v == c.i32Marker;
  } else if constexpr (S == dtI64) {
    return v == c.i64Marker;
  } else if constexpr (S == dtU64) {
    return v == c.u64Marker;
  } else if constexpr (S == dtR32) {
    return ToValueConverterCv::NearlyEqualR32(v, c.r32Marker);
  } else if constexpr (S == dtR64) {
    return ToValueConverterCv::NearlyEqualR64(v, c.r64Marker);
  } else {
    return false;
  }
}

// Ignore-case equality, taken only for texts of the word's length: number
// texts, the common case, then cost no comparison.
bool SameWord(const WideString& text, const WideString& word) {
  return text.Length() == word.Length() && text == word;
}

bool IsNoValueText(const ToValueConverterCv& c, const WideString& text) {
  // Two spellings mean no value: the converter's own marker text, which can be changed, and the
  // fixed word "NoValue".
  return SameWord(text, c.textMarker) || SameWord(text, kConverterNoValueWord);
}

bool IsSpecialText(const ToValueConverterCv& c, const WideString& text) {
  return IsNoValueText(c, text) || SameWord(text, c.nanWord) || SameWord(text, c.infWord) ||
         SameWord(text, c.negInfWord);
}

// Runs a call of the enumeration; its codes fail the element.
template <typename F>
std::int32_t CallEnumeration(F&& call) {
  // Only thrown codes are turned into a result; other exceptions pass through to the caller of
  // Convert. Callers put the assignment to the destination inside the callable, so a lookup that
  // throws leaves the destination untouched.
  try {
    call();
  } catch (cErrCodeCv code) {
    return code;
  }
  return cErrOk;
}

// Lives for one ConvertArray call and owns nothing. The enumeration may be null, and scratch is
// null unless the destination type is text, so only ToText may use it.
struct Context {
  const ToValueConverterCv& converter;
  IEnumCv* enumeration;
  WideString* scratch;  // text destinations: the picture's output before it is known good
};

// ---- Time parts ----

bool TimeFieldsOf(const ToTimeCv& t, TimeFields& f) {
  const std::int64_t whole = t.WholePart();
  // The year must fit the 32-bit field. At about 31.56 million seconds a year the limit is some
  // 2.12 billion years, just under 2147483647. Testing first also keeps the addition below from
  // overflowing.
  if (whole < -kBreakDownLimit || whole > kBreakDownLimit) return false;
  ToTimeCv::BreakDownSeconds(whole + ToTimeCv::kSeconds1904, f.year, f.month, f.day, f.hour, f.minute, f.second);
  f.fraction = t.GetFraction();
  return true;
}

ToTimeCv TimeOfFields(const TimeFields& f) {
  // Whole seconds and fraction are joined in fixed point rather than as one double. Present-day
  // times are more than 6e10 seconds from the year-0 origin, where neighbouring doubles lie about
  // 7.6 microseconds apart, so a finer fraction would be lost.
  const std::int64_t seconds = ToTimeCv::ComposeSeconds(f.year, f.month, f.day, f.hour, f.minute, f.second);
  Fixed64x64 v = Fixed64x64::FromWhole(seconds - ToTimeCv::kSeconds1904);
  v.Add(Fixed64x64::FromDouble(f.fraction));
  return ToTimeCv(v);
}

// Decimal digits of a value, at least `digits` of them, with a '-' before.
void AppendDecimal(WideString& out, std::int64_t value, int digits) {
  char text[24];
  // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose positive
  // counterpart does not exist as a signed value.
  std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  int n = 0;
  do {
    // Digits come out lowest first and are appended backwards at the end. For -7 with two digits
    // the buffer holds '7', '0', '-' and the text becomes "-07"; the sign does not count towards
    // the width. A 64-bit value needs at most 20 characters with its sign, so 24 are enough for
    // the widths used here.
    text[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (n < digits) text[n++] = '0';
  if (value < 0) text[n++] = '-';
  while (n > 0) out.Append(1, static_cast<unsigned char>(text[--n]));
}

// A time format with '%': each '%' takes a conversion letter, optionally after
// one digit.
void FormatPercentTime(WideString& out, const WideString& format, const TimeFields& f) {
  static const char kFormatError[] = "Format Error!";
  // Collected apart from the output, so that a format error found halfway replaces the whole text
  // instead of leaving a partial one.
  WideString text;
  const unsigned short* p = format.CStr();
  const std::uint32_t n = format.Length();
  for (std::uint32_t i = 0; i < n; ++i) {
    if (p[i] != '%') {
      text.Append(1, p[i]);
      continue;
    }
    int digit = -1;
    // Steps past the '%' and, if there is one, the digit, leaving i on the conversion letter. The
    // length is tested before each read.
    if (++i < n && p[i] >= '0' && p[i] <= '9') {
      digit = p[i] - '0';
      ++i;
    }
    // The format ended after '%' or after its digit, so no letter is left to convert.
    if (i >= n) {
      out = kFormatError;
      return;
    }
    switch (p[i]) {
      case '%':
        text.Append(1, '%');
        break;
      case 'H':
        AppendDecimal(text, f.hour, 2);
        break;
      case 'I':
        AppendDecimal(text, f.hour > 12 ? f.hour - 12 : f.hour, 2);
        break;
      case 'M':
        AppendDecimal(text, f.minute, 2);
        break;
      case 'S':
        AppendDecimal(text, f.second, 2);
        break;
      case 'd':
        AppendDecimal(text, f.day, 2);
        break;
      case 'm':
        AppendDecimal(text, f.month, 2);
        break;
      case 'Y':
        if (digit == 2) {
          AppendDecimal(text, f.year % 100, 2);
        } else {
          AppendDecimal(text, f.year, 4);
        }
        break;
      case 'p':
        text.Append(f.hour < 13 ? "AM" : "PM");
        break;
      case 's': {
        // Without a digit, or with 0, one decimal is written. For "%3s" and a fraction of 0.0789
        // the scaled value 78.9 is cut to 78 and padded to "078". Truncating rather than rounding
        // keeps 0.999 from growing to an extra digit.
        const int places = digit >= 1 ? digit : 1;
        const double scaled = std::trunc(f.fraction * std::pow(10.0, places));
        AppendDecimal(text, static_cast<std::int64_t>(scaled), places);
        break;
      }
      default:
        text.Append(1, static_cast<unsigned short>(p[i] & 0xFF));
        break;
    }
  }
  out.Swap(text);
}

// ---- Element conversions ----

template <int D>
std::int32_t FromTime(const Context& ctx, ElementOf<D>& dst, const ToTimeCv& src) {
  const ToValueConverterCv& c = ctx.converter;
  // Tested before anything else, so the marker passes even when it lies outside the accepted time
  // range, and is not formatted as a date.
  if (src == c.timeMarker) {
    dst = MarkerOf<D>(c);
    return cErrOk;
  }
  if constexpr (D == dtTime) {
    // Both ends are accepted. This range applies to time-to-time conversion alone; the other
    // destinations below have their own limits.
    if (src < c.timeRangeStart || src > c.timeRangeEnd) return cErrDataType;
    dst = src;
    return cErrOk;
  } else if constexpr (D == dtText) {
    if (ctx.enumeration != nullptr) {
      const double seconds = src.ToDouble();
      // The enumeration is asked with a 32-bit number, so the seconds must fit one; their fraction
      // is dropped.
      if (!RealFits<std::int32_t>(seconds)) return cErrDataType;
      return CallEnumeration(
          [&] { dst = ctx.enumeration->GetItemNameByValue(static_cast<std::int32_t>(seconds)); });
    }
    TimeFields f;
    if (!TimeFieldsOf(src, f)) return cErrDataType;
    const WideString& format = c.GetFormat(dtTime);
    if (ToPrintFormatCv::IsPrintFormat(format)) {
      // The text is written, and the element still reports the print format.
      FormatPercentTime(dst, format, f);
      return cErrDataType;
    }
    dst = c.TimeFormat()->FormatTime(f);
    return cErrOk;
  } else if constexpr (D == dtR64) {
    const double seconds = src.ToDouble();
    if (!(std::fabs(seconds) <= DBL_MAX)) {
      dst = c.r64Marker;
      return cErrDataType;
    }
    dst = seconds;
    return cErrOk;
  } else {
    return StoreNumber<D>(dst, Real(src.ToDouble()));
  }
}

template <int D>
std::int32_t FromText(const Context& ctx, ElementOf<D>& dst, const WideString& src) {
  const ToValueConverterCv& c = ctx.converter;
  IEnumCv* enumeration = ctx.enumeration;
  if constexpr (D == dtText) {
    if (enumeration == nullptr) {
      dst = src;
      return cErrOk;
    }
    // Goes from name to value and back, so the destination receives the enumeration's own name for
    // the item, and a text whose lookup throws a code fails the element.
    return CallEnumeration([&] { dst = enumeration->GetItemNameByValue(enumeration->GetItemValue(src)); });
  } else if constexpr (D == dtTime) {
    if (IsSpecialText(c, src)) {
      dst = c.timeMarker;
      return cErrOk;
    }
    dst = TimeOfFields(c.TimeFormat()->ParseString(src));
    return cErrOk;
  } else {
    if constexpr (IsFloat(D)) {
      // Floats have values for the words of NaN and the infinities.
      typedef ElementOf<D> F;
      // These words are tested before the no-value texts, so a marker text set to the same word as
      // NaN still reads as NaN.
      if (SameWord(src, c.nanWord)) {
        dst = D == dtR32 ? F(R32FromBits(kR32QuietNaN)) : F(R64FromBits(kR64QuietNaN));
        return cErrOk;
      }
      if (SameWord(src, c.infWord)) {
        dst = std::numeric_limits<F>::infinity();
        return cErrOk;
      }
      if (SameWord(src, c.negInfWord)) {
        dst = -std::numeric_limits<F>::infinity();
        return cErrOk;
      }
      if (IsNoValueText(c, src)) {
        dst = MarkerOf<D>(c);
        return cErrOk;
      }
    } else if (IsSpecialText(c, src)) {
      // Integers have no NaN or infinity, so those words become the marker as well: with the
      // construction values "INF" read as I32 gives 1234567890.
      dst = MarkerOf<D>(c);
      return cErrOk;
    }
    Number n;
    if (enumeration != nullptr) {
      std::int32_t value = 0;
      const std::int32_t code = CallEnumeration([&] { value = enumeration->GetItemValue(src); });
      if (code != cErrOk) return code;
      // Flagged as an item value, which makes StoreInteger refuse a negative one for U64.
      n = Signed(value, true);
    } else {
      // The text is checked first, so that the parser below sees only accepted number texts. The
      // parsed value travels as a double, also for integer destinations, and is then truncated:
      // "2.9" accepted here would be stored as 2.
      if (ToStructureCv::CheckNumberText(src, 2) != cErrOk) return cErrDataType;
      n = Real(ToStructureCv::ParseDecimalText(src));
    }
    return StoreNumber<D>(dst, n);
  }
}

// The 32-bit value that names a number in an enumeration; false outside 32 bits.
template <int S>
bool EnumerationValueOf(const ElementOf<S>& v, std::int32_t& out) {
  if constexpr (IsFloat(S)) {
    // The fraction is dropped, so 2.9 asks for item 2. NaN never gets this far from ToText, and
    // the range test would refuse it anyway.
    if (!RealFits<std::int32_t>(v)) return false;
    out = static_cast<std::int32_t>(v);
  } else if constexpr (S == dtU64) {
    if (v > static_cast<std::uint64_t>(INT32_MAX)) return false;
    out = static_cast<std::int32_t>(v);
  } else if constexpr (S == dtI64) {
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<std::int32_t>(v);
  } else {
    out = v;
  }
  return true;
}

template <int S>
std::int32_t PrintNumber(WideString& dst, const WideString& format, const ElementOf<S>& v) {
  if constexpr (IsFloat(S)) {
    WideString text;
    // Printed into a separate text so that a failing format leaves the destination as it was.
    const std::int32_t code = ToPrintFormatCv::Print(text, format, static_cast<double>(v));
    if (code != cErrOk) return code;
    for (std::uint32_t i = 0; i < text.Length(); ++i) {
      // Makes the decimal separator a point whatever the print call used. Every comma changes,
      // including one that stands literally in the format.
      if (text[i] == ',') text[i] = '.';
    }
    dst.Swap(text);
    return cErrOk;
  } else if constexpr (S == dtI64 || S == dtU64) {
    return ToPrintFormatCv::Print(dst, format, v);
  } else {
    return ToPrintFormatCv::Print(dst, format, static_cast<std::int32_t>(v));
  }
}

template <int S>
std::int32_t ToText(const Context& ctx, WideString& dst, const ElementOf<S>& src) {
  const ToValueConverterCv& c = ctx.converter;
  // Must precede the NaN test: with the construction marker a quiet NaN is the no-value marker and
  // gives ";;;;;". The NaN word appears for a quiet NaN only once the marker has been set to
  // something else.
  if (IsSourceMarker<S>(c, src)) {
    dst = c.textMarker;
    return cErrOk;
  }
  if constexpr (IsFloat(S)) {
    if (std::isnan(src)) {
      dst = c.nanWord;
      return cErrOk;
    }
    if (std::isinf(src)) {
      dst = src < 0 ? c.negInfWord : c.infWord;
      return cErrOk;
    }
  }
  if (ctx.enumeration != nullptr) {
    std::int32_t value = 0;
    if (!EnumerationValueOf<S>(src, value)) return cErrDataType;
    return CallEnumeration([&] { dst = ctx.enumeration->GetItemNameByValue(value); });
  }
  const WideString& format = c.GetFormat(S);
  if (ToPrintFormatCv::IsPrintFormat(format)) return PrintNumber<S>(dst, format, src);
  // A picture works on a double, which holds whole numbers exactly up to 2^53; a print format
  // receives 64-bit integers as they are.
  const double value = AsDouble(NumberOf<S>(src));
  WideString& text = *ctx.scratch;
  std::int32_t status = ToStructureCv::FormatNumberPicture(text, value, 0, format);
  // The second try is made only while the format is still the default picture, so any other
  // picture keeps its exponent width and fails. A value such as 1e100 needs the third digit;
  // finite R32 values stay below 1e39 and do not.
  if (status == -17 && format.Compare(kDefaultFloatPicture) == 0) {
    // The default picture's exponent grows to three digits rather than fail.
    static const WideString wide(kWideFloatPicture);
    status = ToStructureCv::FormatNumberPicture(text, value, 0, wide);
  }
  if (status < 0) return cErrDataType;
  // Copied rather than swapped, so that the working text stays with the loop for the next element.
  dst = text;
  return cErrOk;
}

template <int D, int S>
std::int32_t ConvertElement(const Context& ctx, ElementOf<D>& dst, const ElementOf<S>& src) {
  const ToValueConverterCv& c = ctx.converter;
  if constexpr (S == dtText) {
    return FromText<D>(ctx, dst, src);
  } else if constexpr (S == dtTime) {
    return FromTime<D>(ctx, dst, src);
  } else if constexpr (D == dtText) {
    return ToText<S>(ctx, dst, src);
  } else if constexpr (D == S) {
    // Time and text have been handled above, so only plain numbers are copied as bytes. No marker
    // test is needed, since source and destination share the same marker, and a NaN keeps its
    // exact bits.
    std::memcpy(&dst, &src, sizeof dst);  // floats bit for bit
    return cErrOk;
  } else {
    if (IsSourceMarker<S>(c, src)) {
      dst = MarkerOf<D>(c);
      return cErrOk;
    }
    if constexpr (D == dtR32 && S == dtR64) {
      // A NaN that did not match the marker is replaced by the one fixed pattern, so its payload
      // is not carried over. Too large values become infinities here and do not fail the element.
      dst = std::isnan(src) ? R32FromBits(kR32QuietNaN) : NarrowToR32(src);
      return cErrOk;
    } else if constexpr (D == dtR64 && S == dtR32) {
      dst = std::isnan(src) ? R64FromBits(kR64QuietNaN) : static_cast<double>(src);
      return cErrOk;
    } else if constexpr (D == dtTime) {
      if constexpr (IsFloat(S)) {
        if (!std::isfinite(src)) {
          // NaN and the infinities have no place on the time line and become the no-value time
          // instead of failing.
          dst = c.timeMarker;
          return cErrOk;
        }
      }
      return StoreTime(dst, AsDouble(NumberOf<S>(src)));
    } else {
      return StoreNumber<D>(dst, NumberOf<S>(src));
    }
  }
}

template <int D, int S>
std::int32_t ConvertArray(const ToValueConverterCv& c, void* destination, const void* source, std::int32_t count,
                          IEnumCv* enumeration) {
  ElementOf<D>* dst = static_cast<ElementOf<D>*>(destination);
  const ElementOf<S>* src = static_cast<const ElementOf<S>*>(source);
  auto loop = [&](const Context& ctx) {
    std::int32_t last = cErrOk;
    for (std::int32_t i = 0; i < count; ++i) {
      const std::int32_t code = ConvertElement<D, S>(ctx, dst[i], src[i]);
      // Overwrites an earlier code, so with failures at elements 2 and 5 the answer is that of
      // element 5. The loop goes on to the end in either case.
      if (code != cErrOk) last = code;
    }
    return last;
  };
  if constexpr (D == dtText) {
    // One working text per call, so that elements reuse its buffer.
    WideString scratch;
    return loop(Context{c, enumeration, &scratch});
  } else {
    return loop(Context{c, enumeration, nullptr});
  }
}

// The pairs that convert: destination, then source.
#define OSTREVO_CONVERTER_PAIRS(X)                                                                           \
  X(1, 1) X(1, 2) X(1, 3) X(1, 4) X(1, 5) X(1, 6) X(1, 7) X(1, 8) X(1, 11)                                   \
  X(2, 1) X(2, 2) X(2, 3) X(2, 4) X(2, 5) X(2, 6) X(2, 7) X(2, 8) X(2, 11) X(2, 14)                          \
  X(3, 1) X(3, 2) X(3, 3) X(3, 4) X(3, 5) X(3, 6) X(3, 7) X(3, 8) X(3, 11) X(3, 13)                          \
  X(4, 1) X(4, 2) X(4, 3) X(4, 4) X(4, 5) X(4, 6) X(4, 7) X(4, 8) X(4, 11)                                   \
  X(5, 1) X(5, 2) X(5, 3) X(5, 4) X(5, 5) X(5, 6) X(5, 7) X(5, 8) X(5, 11)                                   \
  X(6, 1) X(6, 2) X(6, 3) X(6, 4) X(6, 5) X(6, 6) X(6, 7) X(6, 8) X(6, 11) X(6, 12) X(6, 13)                 \
  X(7, 1) X(7, 2) X(7, 3) X(7, 4) X(7, 5) X(7, 6) X(7, 7) X(7, 8) X(7, 11)                                   \
  X(8, 1) X(8, 2) X(8, 3) X(8, 4) X(8, 5) X(8, 6) X(8, 7) X(8, 8) X(8, 11)                                   \
  X(11, 1) X(11, 2) X(11, 3) X(11, 4) X(11, 5) X(11, 6) X(11, 7) X(11, 8) X(11, 11)

// Gives a distinct key only while the source code is 0 to 15: the pair (2, 3) is 35, and so would
// be (0, 35). Convert therefore checks the range before it builds a key.
constexpr std::int32_t PairKey(std::int32_t destination, std::int32_t source) { return destination * 16 + source; }

}  // namespace

// Sets the same number as the marker of I32, I64 and U64, and quiet NaNs for the floats. The
// formats are filled in the body, because the time format object is created from the time slot and
// needs its text in place.
ToValueConverterCv::ToValueConverterCv()
    : byteMarker(0),
      i16Marker(static_cast<std::int16_t>(-32767)),
      i32Marker(1234567890),
      i64Marker(1234567890),
      u64Marker(1234567890),
      r32Marker(R32FromBits(kR32QuietNaN)),
      r64Marker(R64FromBits(kR64QuietNaN)),
      timeMarker(0.0),
      textMarker(";;;;;"),
      referenceMarker(nullptr),
      // From literals, so that a converter made during static initialisation needs no other global.
      nanWord("Nan"),
      infWord("INF"),
      negInfWord("-INF"),
      timeRangeStart(-1e15),
      timeRangeEnd(1e15),
      timeFormat_(nullptr) {
  // Every slot gets the integer format first, the default slot included; the lines below then
  // replace those of floats, times and texts.
  for (WideString& format : formats) format = "D";
  formats[kFormatR32] = kDefaultFloatPicture;
  formats[kFormatR64] = kDefaultFloatPicture;
  formats[kFormatTime] = "yyyymmddhhnnss";
  formats[kFormatText] = "%s";
  timeFormat_ = kx::util::conv::CreateTimeFormat(formats[kFormatTime], WideString("ymdhnsf"));
}

ToValueConverterCv::~ToValueConverterCv() {
  if (timeFormat_ != nullptr) timeFormat_->Release();
}

ToValueConverterCv::FormatSlot ToValueConverterCv::SlotOf(std::int32_t type) {
  switch (type) {
    case dtByte:
      return kFormatByte;
    case dtI16:
      return kFormatI16;
    case dtI32:
      return kFormatI32;
    case dtI64:
      return kFormatI64;
    case dtU64:
      return kFormatU64;
    case dtR32:
      return kFormatR32;
    case dtR64:
      return kFormatR64;
    case dtTime:
      return kFormatTime;
    case dtText:
      return kFormatText;
    default:
      return kFormatDefault;
  }
}

// Returns a reference to the stored slot, not a copy, so a later SetFormat for that slot changes
// what it shows.
const WideString& ToValueConverterCv::GetFormat(std::int32_t type) const { return formats[SlotOf(type)]; }

std::int32_t ToValueConverterCv::SetFormat(const WideString& format, std::int32_t type) {
  // U64 is tested on its own because its code lies outside the contiguous range. Types in the
  // range without a slot of their own write the default one through SlotOf.
  if (!((type >= dtByte && type <= dtReference) || type == dtU64)) return cErrDataType;
  // Copied first, so that a failed allocation leaves text and time format object as they were.
  WideString copy(format);
  if (type == dtTime) timeFormat_->SetFormat(copy, WideString("ymdhnsf"));
  // The swap comes last, after the steps that may throw.
  formats[SlotOf(type)].Swap(copy);
  return cErrOk;
}

std::int32_t ToValueConverterCv::Convert(void* destination, std::int32_t destinationType, const void* source,
                                         std::int32_t sourceType, std::int32_t count,
                                         Corvane::IEnumCv* enumeration) const {
  // Keeps each code within four bits, as PairKey needs for unique keys.
  if (destinationType < 0 || destinationType > 15 || sourceType < 0 || sourceType > 15) return cErrNotImplemented;
  const std::int32_t key = PairKey(destinationType, sourceType);
  switch (key) {
// Checks the pair before the count, so an unsupported pair is reported even for an empty array.
// Both switches expand the same list, so a pair added there is accepted and converted together.
#define OSTREVO_SUPPORTED_PAIR(d, s) case PairKey(d, s):
    OSTREVO_CONVERTER_PAIRS(OSTREVO_SUPPORTED_PAIR)
#undef OSTREVO_SUPPORTED_PAIR
    break;
    default:
      return cErrNotImplemented;
  }
  if (count < 1) return cErrOk;
  // This pair answers null arrays with a code. For the others the caller must pass valid arrays
  // whenever count is at least 1.
  if (key == PairKey(dtI16, dtI8) && (source == nullptr || destination == nullptr)) return cErrFailed;
  switch (key) {
#define OSTREVO_CONVERT_PAIR(d, s) \
  case PairKey(d, s):              \
    return ConvertArray<d, s>(*this, destination, source, count, enumeration);
    OSTREVO_CONVERTER_PAIRS(OSTREVO_CONVERT_PAIR)
#undef OSTREVO_CONVERT_PAIR
    default:
      return cErrNotImplemented;
  }
}

bool ToValueConverterCv::NearlyEqualR32(float a, float b) {
  // Widening makes every 32-bit NaN a quiet one.
  auto classOf = [](float x) {
    platform::FloatClass k = platform::ClassifyDouble(static_cast<double>(x));
    return k == platform::kFloatSignalingNaN ? platform::kFloatQuietNaN : k;
  };
  const platform::FloatClass ka = classOf(a);
  if (ka != classOf(b)) return false;
  // The classes already agree here, so two NaNs count as equal although == would deny it. This is
  // what lets a NaN serve as a marker.
  if (!std::isfinite(a) || a == 0.0f || a == b) return true;
  const double m = std::fmax(std::fabs(static_cast<double>(a)), std::fabs(static_cast<double>(b)));
  if (m <= 1e-38) return true;
  const float difference = a - b;
  // The epsilon is 2^-23, the spacing of floats just above 1, so direct neighbours count as equal:
  // 1 and 1.00000012 differ by about 1.19209e-7, within the allowed 1.19209304e-7.
  return std::fabs(static_cast<double>(difference)) <= m * 1.1920928955078125e-7;
}

bool ToValueConverterCv::NearlyEqualR64(double a, double b) {
  // Most values lie far from the marker: a relative difference beyond the
  // epsilon answers no whatever the classes.
  const double m = std::fmax(std::fabs(a), std::fabs(b));
  // NaN and infinities make the second comparison false, so they fall through to the class test
  // instead of being answered here.
  if (m > 1e-300 && std::fabs(a - b) > m * 2.220446049250313e-16) return false;
  const platform::FloatClass ka = platform::ClassifyDouble(a);
  // Unlike the R32 version this does not fold signaling NaNs into quiet ones, so a signaling NaN
  // does not match a quiet marker.
  if (ka != platform::ClassifyDouble(b)) return false;
  if (!std::isfinite(a) || a == 0.0 || a == b) return true;
  if (m <= 1e-300) return true;
  return std::fabs(a - b) <= m * 2.220446049250313e-16;
}

// Byte and 16-bit markers are written as results but not recognised as input, in line with
// IsSourceMarker; a byte of 0 stays an ordinary number.
bool ToValueConverterCv::IsNoValueByte(std::uint8_t) const { return false; }
bool ToValueConverterCv::IsNoValueI16(std::int16_t) const { return false; }
bool ToValueConverterCv::IsNoValueI32(std::int32_t value) const { return value == i32Marker; }
bool ToValueConverterCv::IsNoValueR32(float value) const { return NearlyEqualR32(value, r32Marker); }
bool ToValueConverterCv::IsNoValueR64(double value) const { return NearlyEqualR64(value, r64Marker); }
bool ToValueConverterCv::IsNoValueReference(const ToInstCv* value) const { return value == referenceMarker; }
// Looks for the marker text alone; the word "NoValue", which FromText also accepts, does not count
// here.
bool ToValueConverterCv::IsNoValueText(const WideString& value) const { return value == textMarker; }
bool ToValueConverterCv::IsNoValueTime(const Corvane::ToTimeCv& value) const { return value == timeMarker; }
bool ToValueConverterCv::IsNoValueI64(std::int64_t value) const { return value == i64Marker; }
bool ToValueConverterCv::IsNoValueU64(std::uint64_t value) const { return value == u64Marker; }

float ToValueConverterCv::RoundToR32(double value) { return NarrowToR32(value); }
