// The model's routines for value texts: number checks and parsing, formatted
// numbers, time texts and the comparison of typed arrays.
#include <cstdint>
#include <cstring>
#include <vector>

#include "store/ToPictureFormatterCv.h"
#include "store/ToPrintFormatCv.h"
#include "store/ToStructureCv.h"
#include "util/DecimalText.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace {

// Bounds the stack buffers: CheckNumberText refuses longer texts, ParseDecimalText moves them to
// the heap.
constexpr std::uint32_t kMaxNumberText = 254;
constexpr std::uint32_t kMaxTimeText = 39;

bool IsSpace(unsigned short c) { return c == ' ' || (c >= 9 && c <= 13); }
bool IsDigit(unsigned short c) { return c >= '0' && c <= '9'; }

// Blanks, an optional sign and at least one digit; the end of the digits, or
// the start when there are none.
const unsigned short* IntegerEnd(const unsigned short* text) {
  const unsigned short* p = text;
  while (IsSpace(*p)) ++p;
  if (*p == '+' || *p == '-') ++p;
  // Returning the start, and not the place reached, lets the caller tell "-" or blanks alone from
  // a number.
  if (!IsDigit(*p)) return text;
  while (IsDigit(*p)) ++p;
  return p;
}

// Compares element by element and stops at the first difference. A count of zero or less gives 1.
template <typename T, typename Equal>
std::int32_t AllEqual(const void* first, const void* second, std::int32_t count, Equal equal) {
  const T* a = static_cast<const T*>(first);
  const T* b = static_cast<const T*>(second);
  for (std::int32_t i = 0; i < count; ++i) {
    if (!equal(a[i], b[i])) return 0;
  }
  return 1;
}

// Uses the type's own ==. For float and double this means that NaN differs from itself, so an
// array holding one is not equal even to itself.
template <typename T>
std::int32_t AllEqual(const void* first, const void* second, std::int32_t count) {
  return AllEqual<T>(first, second, count, [](const T& a, const T& b) { return a == b; });
}

}  // namespace

// Kind 1 demands an integer, kind 2 a decimal number; any other kind checks the length only. A
// comma counts as a decimal point.
std::int32_t ToStructureCv::CheckNumberText(const WideString& text, std::int32_t kind) {
  const std::uint32_t n = text.Length();
  if (n > kMaxNumberText) return cErrDataType;
  if (kind != 1 && kind != 2) return cErrOk;
  unsigned short units[kMaxNumberText + 1];
  for (std::uint32_t i = 0; i < n; ++i) units[i] = text[i] == ',' ? static_cast<unsigned short>('.') : text[i];
  units[n] = 0;
  const unsigned short* end = units;
  if (kind == 1) {
    end = IntegerEnd(units);
  } else {
    ParseDoubleWithEnd(units, &end);
  }
  // The number must reach the end of the text: for kind 1, "12" passes, while "12 " and "3,5" stop
  // early and give cErrDataType. An empty text of kind 1 passes, as start and end coincide.
  return end == units + n ? cErrOk : cErrDataType;
}

double ToStructureCv::ParseDecimalText(const WideString& text) {
  const std::uint32_t n = text.Length();
  char small[kMaxNumberText + 2];
  std::vector<char> large;
  char* bytes = small;
  // The extra byte is the terminating zero: up to 255 characters fit the 256-byte buffer, longer
  // texts use the vector.
  if (n + 1 > sizeof small) {
    large.resize(std::size_t(n) + 1);
    bytes = large.data();
  }
  for (std::uint32_t i = 0; i < n; ++i) {
    const char c = static_cast<char>(text[i] & 0xFF);
    bytes[i] = c == ',' ? '.' : c;
  }
  bytes[n] = 0;
  return ParseDoubleNarrow(bytes);
}

std::int32_t ToStructureCv::FormatNumberPicture(WideString& out, double number, std::int32_t maxLength,
                                                const WideString& picture) {
  // A maxLength of 0 means that no limit is given, and the formatter's current one is left alone.
  if (maxLength != 0) ToPictureFormatterCv::SetFormatMaxLength(&maxLength);
  return ToPictureFormatterCv::FormatNumber(out, number, picture);
}

std::int32_t ToStructureCv::FormatInt64Text(WideString& out, const WideString& format, std::int64_t value) {
  return ToPrintFormatCv::Print(out, format, value);
}

std::int32_t ToStructureCv::FormatInt32Text(WideString& out, const WideString& format, std::int32_t value) {
  return ToPrintFormatCv::Print(out, format, value);
}

// Fills year, month, day, hour, minute, second, milli-, micro- and nanoseconds in this order and
// returns how many leading parts were read. Parts not reached stay 0. The ranges are not checked,
// only that the characters are digits.
std::int32_t ToStructureCv::ParseTimeText(const WideString& text, std::uint16_t parts[9]) {
  for (int i = 0; i < 9; ++i) parts[i] = 0;
  const std::uint32_t n = text.Length();
  if (n > kMaxTimeText) return 0;
  const unsigned short* p = text.CStr();
  // A point anywhere selects the layout dd.mm.yyyy hh:nn:ss; without one the text is read as
  // yyyymmddhhnnss.
  const bool dotted = text.Find(static_cast<unsigned short>('.')) != WideString::npos;
  // Writes its result only when the whole field consists of digits, so a failed field leaves its
  // part at 0. With widths up to 4 the value is at most 9999 and fits 16 bits.
  auto field = [&](std::uint32_t at, std::uint32_t width, std::uint16_t& out) {
    if (at + width > n) return false;
    std::uint16_t value = 0;
    for (std::uint32_t k = 0; k < width; ++k) {
      if (!IsDigit(p[at + k])) return false;
      value = static_cast<std::uint16_t>(value * 10 + (p[at + k] - '0'));
    }
    out = value;
    return true;
  };
  // Offsets of year, month, day, hour, minute and second, and the length each needs.
  struct Field {
    std::uint32_t at, width, needs;
  };
  // The date parts all need 8 characters, so a shorter compact text returns 0. Ten characters give
  // year to hour and return 4.
  static const Field kCompact[6] = {{0, 4, 8}, {4, 2, 8}, {6, 2, 8}, {8, 2, 10}, {10, 2, 12}, {12, 2, 14}};
  static const Field kDotted[6] = {{6, 4, 10}, {3, 2, 10}, {0, 2, 10}, {11, 2, 13}, {14, 2, 16}, {17, 2, 19}};
  const Field* fields = dotted ? kDotted : kCompact;
  std::int32_t filled = 0;
  for (; filled < 6; ++filled) {
    const Field& f = fields[filled];
    // Stops at the first missing or non-numeric field; its index equals the number of parts
    // already filled.
    if (n < f.needs || !field(f.at, f.width, parts[filled])) return filled;
  }
  if (!dotted) return filled;
  // Up to nine fraction digits: milli-, micro- and nanoseconds, three digits each.
  static const std::uint16_t kWeights[3] = {100, 10, 1};
  // The seconds end at position 18, so the fraction digits start at 20, behind one separator.
  for (std::uint32_t k = 0; k < 9 && 20 + k < n && IsDigit(p[20 + k]); ++k) {
    std::uint16_t& part = parts[6 + k / 3];
    // The weights make short fractions count correctly: the digits 25 give 2 * 100 + 5 * 10 = 250
    // milliseconds.
    part = static_cast<std::uint16_t>(part + (p[20 + k] - '0') * kWeights[k % 3]);
    // The first digit of a group makes its part count: one to three digits return 7, four to six
    // return 8, seven to nine return 9.
    if (k % 3 == 0) filled = static_cast<std::int32_t>(7 + k / 3);
  }
  return filled;
}

// Nothing is converted: arrays of different types are unequal even when their numbers agree. Both
// pointers must address at least count elements of the given type.
std::int32_t ToStructureCv::EqualValues(const void* first, std::int32_t firstType, const void* second,
                                        std::int32_t secondType, std::int32_t count) {
  if (firstType != secondType) return 0;
  switch (firstType) {
    case dtByte:
      return AllEqual<std::uint8_t>(first, second, count);
    case dtI16:
      return AllEqual<std::int16_t>(first, second, count);
    case dtI32:
      return AllEqual<std::int32_t>(first, second, count);
    case dtI64:
      return AllEqual<std::int64_t>(first, second, count);
    case dtU64:
      return AllEqual<std::uint64_t>(first, second, count);
    case dtR32:
      return AllEqual<float>(first, second, count);
    case dtR64:
      return AllEqual<double>(first, second, count);
    case dtTime:
      return AllEqual<Corvane::ToTimeCv>(first, second, count);
    case dtText:
      return AllEqual<WideString>(first, second, count);
    case dtReference:
      // References are compared as addresses; what they point to is not looked at.
      return AllEqual<const void*>(first, second, count);
    default:
      return 1;
  }
}
