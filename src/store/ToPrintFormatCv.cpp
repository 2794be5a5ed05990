/*
 * Checks a format against the type of the one value it will print, rebuilds a bare specification
 * from it, and leaves only the number itself to the platform's printer. The Print overloads name
 * the argument class and hand over to PrintValue, which has Parse locate the single conversion,
 * PrintOne produce the digits and AppendLiteral copy the text on both sides. The printer gets just
 * the characters that Parse copied one by one, not the caller's text. No state is kept between
 * calls, and the output string changes only in the last step.
 */
#include "store/ToPrintFormatCv.h"

#include <cstring>
#include <vector>

#include "platform/NumberServices.h"
#include "values/StatusCodes.h"

namespace {

// Widths and precisions beyond four digits serve no value and would let a
// format ask for gigabytes of padding.
constexpr int kMaxNumberDigits = 4;

bool IsDigit(unsigned short c) { return c >= '0' && c <= '9'; }

// The terminating zero of the set ends the loop before it is compared, so a zero unit in the text
// never matches.
bool IsOneOf(unsigned short c, const char* set) {
  for (; *set != 0; ++set) {
    if (c == static_cast<unsigned char>(*set)) return true;
  }
  return false;
}

// Whether the units at p (up to end) begin with the ASCII text.
bool StartsWith(const unsigned short* p, const unsigned short* end, const char* text) {
  for (; *text != 0; ++p, ++text) {
    if (p == end || *p != static_cast<unsigned char>(*text)) return false;
  }
  return true;
}

// Appends format units [first, last) with "%%" read as '%'.
void AppendLiteral(WideString& out, const unsigned short* first, const unsigned short* last) {
  const unsigned short* run = first;
  for (const unsigned short* p = first; p != last; ++p) {
    // The run goes out up to and including the first '%' and the second is skipped: "a%%b" appends
    // "a%" and then "b". Testing p + 1 first keeps the look-ahead inside the range.
    if (*p == '%' && p + 1 != last && p[1] == '%') {
      out.Append(run, static_cast<std::uint32_t>(p + 1 - run));
      ++p;
      run = p + 1;
    }
  }
  out.Append(run, static_cast<std::uint32_t>(last - run));
}

// The overloads let the PrintValue template reach the printer of the right width through the type
// of its value alone.
int PrintOne(char* out, std::size_t capacity, const char* spec, char conversion, std::int32_t value) {
  return platform::PrintInt32(out, capacity, spec, conversion, value);
}
int PrintOne(char* out, std::size_t capacity, const char* spec, char conversion, std::int64_t value) {
  return platform::PrintInt64(out, capacity, spec, conversion, value);
}
int PrintOne(char* out, std::size_t capacity, const char* spec, char conversion, std::uint64_t value) {
  // The cast keeps the 64 bits as they are. Parse has already turned d and i into u, so the letter
  // that arrives reads them as unsigned.
  return platform::PrintInt64(out, capacity, spec, conversion, static_cast<std::int64_t>(value));
}
int PrintOne(char* out, std::size_t capacity, const char* spec, char conversion, double value) {
  return platform::PrintDouble(out, capacity, spec, conversion, value);
}

}  // namespace

struct ToPrintFormatCv::Conversion {
  std::uint32_t start = 0;  // the '%'
  std::uint32_t end = 0;    // after the conversion letter
  // Flags, width, precision and length only, without the '%' or the letter. The longest accepted
  // content is 8 flags, 4 digits, a point, 4 digits and "hh", 19 characters and the terminator.
  char spec[32] = {};
  char letter = 0;
};

bool ToPrintFormatCv::IsPrintFormat(const WideString& format) {
  return format.Find(static_cast<unsigned short>('%')) != WideString::npos;
}

// `out` is filled as soon as one conversion is accepted, but a second one further on still makes
// the answer false, so `out` counts only when the answer is true.
bool ToPrintFormatCv::Parse(const WideString& format, Argument argument, Conversion& out) {
  const unsigned short* begin = format.CStr();
  const unsigned short* end = format.End();
  bool found = false;
  for (const unsigned short* p = begin; p != end; ++p) {
    if (*p != '%') continue;
    if (p + 1 != end && p[1] == '%') {
      ++p;
      continue;
    }
    // One value is passed, so a second conversion would have no argument to read.
    if (found) return false;
    found = true;
    Conversion c;
    c.start = static_cast<std::uint32_t>(p - begin);
    std::size_t n = 0;
    const unsigned short* q = p + 1;
    // Flags; repeats mean nothing more, so a few suffice.
    while (q != end && IsOneOf(*q, "-+ #0")) {
      if (n == 8) return false;
      c.spec[n++] = static_cast<char>(*q++);
    }
    // The first pass reads the width, the second a point and the precision: "%8.3f" leaves "8.3"
    // in spec. A '*' is no digit and no accepted letter, so a width taken from a further argument
    // is refused below.
    for (int part = 0; part < 2; ++part) {
      if (part == 1) {
        if (q == end || *q != '.') break;
        c.spec[n++] = static_cast<char>(*q++);
      }
      int digits = 0;
      while (q != end && IsDigit(*q)) {
        if (++digits > kMaxNumberDigits) return false;
        c.spec[n++] = static_cast<char>(*q++);
      }
    }
    // Length modifiers: those of the platform the formats were written for, each
    // accepted only where it names the width of the value actually passed.
    bool fits = false;
    switch (argument) {
      case Argument::kInt32:
        // The longer modifier is tested first because "hh" also begins with "h". Both are kept in
        // spec since they narrow the printed value; I32 and l are dropped because the value
        // already has that width.
        if (StartsWith(q, end, "hh")) {
          c.spec[n++] = 'h';
          c.spec[n++] = 'h';
          q += 2;
        } else if (StartsWith(q, end, "h")) {
          c.spec[n++] = 'h';
          q += 1;
        } else if (StartsWith(q, end, "I32")) {
          q += 3;
        } else if (StartsWith(q, end, "l") && !StartsWith(q, end, "ll")) {
          q += 1;  // long is 32 bits wide on the module's platform
        }
        fits = q != end && IsOneOf(*q, "diouxX");
        break;
      case Argument::kInt64:
      case Argument::kUInt64:
        // The modifier is required but not copied: the 64-bit PrintOne overloads already settle
        // the width.
        if (StartsWith(q, end, "ll")) {
          q += 2;
        } else if (StartsWith(q, end, "I64")) {
          q += 3;
        } else {
          return false;
        }
        fits = q != end && IsOneOf(*q, "diouxX");
        break;
      case Argument::kDouble:
        if (StartsWith(q, end, "l")) q += 1;
        fits = q != end && IsOneOf(*q, "fFeEgGaA");
        break;
    }
    if (!fits) return false;
    c.letter = static_cast<char>(*q);
    // With d, the value 2^63 would come out as -9223372036854775808.
    if (argument == Argument::kUInt64 && (c.letter == 'd' || c.letter == 'i')) c.letter = 'u';
    c.spec[n] = 0;
    c.end = static_cast<std::uint32_t>(q + 1 - begin);
    // The loop's own increment then steps past the letter, and the scan goes on for further
    // conversions.
    p = q;
    out = c;
  }
  return found;
}

template <typename T>
std::int32_t ToPrintFormatCv::PrintValue(WideString& out, const WideString& format, Argument argument, T value) {
  Conversion c;
  if (!Parse(format, argument, c)) return cErrDataType;
  char small[128];
  std::vector<char> large;
  char* text = small;
  // The answer is taken as the full length without the terminator. 127 characters still fit into
  // the small buffer; 128 need the second pass with a buffer of 129.
  int n = PrintOne(small, sizeof small, c.spec, c.letter, value);
  if (n < 0) return cErrDataType;
  if (static_cast<std::size_t>(n) >= sizeof small) {
    large.resize(static_cast<std::size_t>(n) + 1);
    if (PrintOne(large.data(), large.size(), c.spec, c.letter, value) != n) return cErrDataType;
    text = large.data();
  }
  // The text is built aside and swapped in after the last read of the format, so `out` keeps its
  // text on failure and may even be the same string as `format`.
  WideString result;
  result.Reserve(format.Length() + static_cast<std::uint32_t>(n));
  AppendLiteral(result, format.CStr(), format.CStr() + c.start);
  // The cast to unsigned char keeps a character above 127 from being sign-extended into a wide
  // unit.
  for (int i = 0; i < n; ++i) result.Append(1, static_cast<unsigned char>(text[i]));
  AppendLiteral(result, format.CStr() + c.end, format.End());
  out.Swap(result);
  return cErrOk;
}

std::int32_t ToPrintFormatCv::Print(WideString& out, const WideString& format, std::int32_t value) {
  return PrintValue(out, format, Argument::kInt32, value);
}

std::int32_t ToPrintFormatCv::Print(WideString& out, const WideString& format, std::int64_t value) {
  return PrintValue(out, format, Argument::kInt64, value);
}

std::int32_t ToPrintFormatCv::Print(WideString& out, const WideString& format, std::uint64_t value) {
  return PrintValue(out, format, Argument::kUInt64, value);
}

std::int32_t ToPrintFormatCv::Print(WideString& out, const WideString& format, double value) {
  return PrintValue(out, format, Argument::kDouble, value);
}
