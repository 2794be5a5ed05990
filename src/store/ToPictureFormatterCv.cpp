/*
 * Turns a double into text by a picture string, which can be a number picture, a time picture or a
 * hex or binary picture. Format tries the kinds in that order; when the number parser refuses a
 * picture, its code is kept as the status in case no other kind can write the value. Text is built
 * in an Output, and the public entry points copy it into a WideString. The length limit, the time
 * fields and the two reference lengths are process-wide and unlocked, so calls share them. The
 * time fields must be set before FormatTimePicture, which writes whatever the last setter left.
 */
#include "store/ToPictureFormatterCv.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/NumberServices.h"
#include "values/ToTimeCv.h"

namespace {

typedef unsigned short Unit;

// Index 0 is Sunday. GetWeekdayName takes the same index.
const char* const kWeekdayNames[7] = {"Sonntag", "Montag", "Dienstag", "Mittwoch",
                                      "Donnerstag", "Freitag", "Samstag"};
// Kept to ASCII, hence "Maerz": PutAscii widens each byte to one unit, so a multi-byte character
// would come out as several units.
const char* const kMonthNames[12] = {"Januar", "Februar", "Maerz",     "April",   "Mai",      "Juni",
                                     "Juli",   "August",  "September", "Oktober", "November", "Dezember"};

// The weekday that time pictures write: the fields are filled without one.
constexpr int kFixedWeekday = 1;
// Bounds the runs of 't' and 'w'; runs of 'T' and 'W' are not checked against it.
constexpr std::int32_t kMaxTextRun = 100;

// Seconds from the year-0 origin beyond which the 64.64 time would saturate.
constexpr double kTimeOverflow = 9223372036854775808.0;

// Zero-terminated field text of at most 23 characters (a year of any 64-bit size).
struct FieldText {
  // Starts as "0", so a time picture walked before any field was set writes zeros.
  char text[24] = {'0', 0};
  std::int32_t length = 1;
  void Set(const char* format, long long value) {
    // snprintf returns the length the full text would need, so the result is cut to what the
    // buffer holds; an error counts as empty text.
    int n = std::snprintf(text, sizeof text, format, value);
    length = n < 0 ? 0 : (n >= int(sizeof text) ? int(sizeof text) - 1 : n);
  }
};

// Process-wide state.
std::int32_t g_maxLength = -1;
// Picture units the last FormatHex got through. A value outside its range leaves the earlier
// number in place.
std::int32_t g_hexReferenceLength = 0;
// Where the last time picture walk stopped: the picture's length on success, otherwise the start
// of the run that was refused.
std::int32_t g_timeReferenceLength = 0;
// The fields are held as text so that a walk merely copies characters. Apart from the year, which
// has at least four digits once filled, they carry no leading zeros; the picture decides the
// padding.
struct TimeFieldTexts {
  FieldText second, minute, hour, day, month, year;
  std::int32_t monthIndex = 0;  // 0-based; outside 0 to 11 the month name is empty
  std::uint64_t fraction = 0;   // units of 2^-64 s
} g_time;

// Output text: a stack buffer for the usual lengths, the heap beyond.
class Output {
 public:
  Output() = default;
  // Not copyable, because data_ may point into the object's own small_ buffer.
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  void Put(Unit c) {
    if (size_ == capacity_) Grow();
    data_[size_++] = c;
  }
  // A negative count writes nothing. Callers rely on this and pass differences such as run length
  // minus digit count unchecked.
  void Put(std::int32_t count, Unit c) {
    for (std::int32_t i = 0; i < count; ++i) Put(c);
  }
  void PutAscii(const char* text, std::int32_t count) {
    // Going through unsigned char keeps bytes above 127 from being sign-extended into the 16-bit
    // unit.
    for (std::int32_t i = 0; i < count; ++i) Put(static_cast<unsigned char>(text[i]));
  }
  void PutUnits(const Unit* text, std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) Put(text[i]);
  }
  std::int32_t Size() const { return static_cast<std::int32_t>(size_); }
  Unit* Data() { return data_; }
  Unit& operator[](std::int32_t i) { return data_[i]; }
  // For shortening: the buffer does not grow here, so n must not exceed the capacity.
  void Resize(std::int32_t n) { size_ = static_cast<std::size_t>(n); }
  void Clear() { size_ = 0; }

 private:
  void Grow() {
    heap_.resize(capacity_ * 2);
    // The first growth, from 256 to 512 units, has to copy the stack buffer; after that the vector
    // carries its contents over itself. data_ is set again each time because resize may move the
    // storage.
    if (data_ == small_) std::memcpy(heap_.data(), small_, sizeof small_);
    data_ = heap_.data();
    capacity_ = heap_.size();
  }

  Unit small_[256];
  std::vector<Unit> heap_;
  Unit* data_ = small_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 256;
};

// Decimal digits: a stack buffer for the usual counts.
class Digits {
 public:
  // Fills the buffer with `count` digits of x and sets *point to the decimal point's position. The
  // buffer is sized with the slack DecimalDigits asks for, and the text stays valid until the next
  // Make.
  bool Make(double x, std::int32_t count, std::int32_t* point) {
    std::size_t need = std::size_t(count < 1 ? 1 : count) + platform::kDecimalDigitsSlack;
    char* buffer = small_;
    if (need > sizeof small_) {
      heap_.resize(need);
      buffer = heap_.data();
    }
    text_ = buffer;
    return platform::DecimalDigits(x, count, buffer, point);
  }
  const char* Text() const { return text_; }

 private:
  char small_[96];
  std::vector<char> heap_;
  const char* text_ = small_;
};

std::int32_t TextLength(const Unit* text) {
  std::int32_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

bool IsDigitLetter(Unit c) { return c == 'D' || c == 'd' || c == 'Z' || c == 'z'; }
bool IsSignLetter(Unit c) { return c == 'M' || c == 'm' || c == 'S' || c == 's'; }
Unit Upper(Unit c) { return c >= 'a' && c <= 'z' ? Unit(c - 32) : c; }

// Replaces the output by the error text: one star per picture unit, cut to the length limit, with
// points kept in place. "DDD.DD" becomes "***.**", or "***,**" where the user's decimal point is a
// comma.
void PutStars(Output& out, const Unit* picture, std::int32_t length, Unit point) {
  out.Clear();
  std::int32_t n = length;
  if (g_maxLength >= 0 && n > g_maxLength) n = g_maxLength;
  for (std::int32_t i = 0; i < n; ++i) out.Put(picture[i] == '.' ? point : Unit('*'));
}

// ---- Number pictures ----

struct NumberPicture {
  // Set by a lower-case digit letter before the point. A strict picture fails where another would
  // widen its field.
  bool strict = false;
  bool point = false;
  Unit sign = 0;  // ' ', '+' or none
  Unit fill = 0;  // ' ' (D), '0' (Z) or none
  std::int32_t integerDigits = 0;
  std::int32_t fractionDigits = 0;
  Unit exponentLetter = 0;
  Unit exponentSign = 0;  // ' ', '+' or none
  std::int32_t exponentDigits = 0;
  bool trimZeros = false;
};

// Reads an optional '|', a sign letter, a digit run, a point with its digit run, and an exponent.
// `out` is written on success alone. "|MDDD.ZZ" gives trimZeros, sign ' ', three integer digits
// filled with blanks and two fraction digits.
std::int32_t ParseNumberPicture(const Unit* p, std::int32_t n, NumberPicture& out) {
  NumberPicture pic;
  if (n == 0) return ToPictureFormatterCv::kEmptyPicture;
  std::int32_t i = 0;
  if (p[0] == '|') {
    pic.trimZeros = true;
    i = 1;
  }
  if (i == n) return ToPictureFormatterCv::kEmptyPicture;
  // The sign letter must stand here, and an exponent letter may, so a leading '|' does not count
  // as something before them.
  const std::int32_t first = i;
  bool seenSign = false;
  while (i < n) {
    const Unit c = p[i];
    if (c == '|') return ToPictureFormatterCv::kBarNotFirst;
    if (IsSignLetter(c)) {
      if (seenSign) return ToPictureFormatterCv::kSecondSign;
      if (i != first || i + 1 == n) return ToPictureFormatterCv::kSignNotFirst;
      // A second sign letter or an exponent letter next answers its own code below.
      const Unit next = p[i + 1];
      if (!IsDigitLetter(next) && !IsSignLetter(next) && next != 'E' && next != 'e') {
        return ToPictureFormatterCv::kSignNotFirst;
      }
      seenSign = true;
      pic.sign = Upper(c) == 'M' ? Unit(' ') : Unit('+');
      ++i;
    } else if (IsDigitLetter(c)) {
      const Unit letter = Upper(c);
      std::int32_t j = i;
      // The run ignores case, so "Dd" is one run of two and strict. Changing from D to Z ends the
      // run, and the check below answers kBadDigitRun.
      for (; j < n && Upper(p[j]) == letter; ++j) {
        if (!pic.point && p[j] != letter) pic.strict = true;
      }
      if (j < n) {
        const Unit next = p[j];
        if (next == '|') return ToPictureFormatterCv::kBarNotFirst;
        if (next == ',') return ToPictureFormatterCv::kComma;
        if (next != '.' && next != 'E' && next != 'e') return ToPictureFormatterCv::kBadDigitRun;
      }
      if (pic.point) {
        // After the point the letter and its case do not matter: the digits are counted and fill
        // and strict stay as they are.
        pic.fractionDigits += j - i;
      } else {
        pic.integerDigits = j - i;
        pic.fill = letter == 'D' ? Unit(' ') : Unit('0');
      }
      i = j;
    } else if (c == '.') {
      if (pic.point) return ToPictureFormatterCv::kUnknownCharacter;
      pic.point = true;
      ++i;
    } else if (c == 'E' || c == 'e') {
      // "ME" passes the sign letter's check and is refused here, since an exponent may start the
      // picture or follow a point or a digit letter, but not a sign.
      if (i != first && p[i - 1] != '.' && !IsDigitLetter(p[i - 1])) return ToPictureFormatterCv::kBadExponentPlace;
      pic.exponentLetter = c;
      if (i + 1 == n) {
        if (pic.strict) return ToPictureFormatterCv::kStrictOpenExponent;
        // A bare E at the end stands for two exponent digits. exponentSign stays 0, which prints
        // '+' for exponents that are not negative.
        pic.exponentDigits = 2;
        break;
      }
      const Unit s = p[i + 1];
      if (!IsSignLetter(s)) return ToPictureFormatterCv::kBadExponentSign;
      pic.exponentSign = Upper(s) == 'M' ? Unit(' ') : Unit('+');
      std::int32_t k = i + 2;
      if (k == n || !IsDigitLetter(p[k])) return ToPictureFormatterCv::kBadDigitRun;
      const Unit letter = Upper(p[k]);
      std::int32_t j = k;
      while (j < n && Upper(p[j]) == letter) ++j;
      if (j - k > 4) return ToPictureFormatterCv::kTooManyExponentDigits;
      if (j < n) return ToPictureFormatterCv::kBadDigitRun;
      pic.exponentDigits = j - k;
      break;
    } else if (c == ',') {
      return ToPictureFormatterCv::kComma;
    } else {
      return ToPictureFormatterCv::kUnknownCharacter;
    }
  }
  // The exponent form always prints one digit before the point, so a picture such as ".DDE" gets a
  // place for it.
  if (pic.exponentLetter != 0 && pic.integerDigits == 0 && !pic.strict) pic.integerDigits = 1;
  out = pic;
  return 0;
}

// Half away from zero at `digits` fraction digits, only where the scaled value
// lies from 1 to 1e19; the truncation stays in floating point, so that scaled
// values above 2^63 do not overflow an integer.
double RoundTo(double v, std::int32_t digits) {
  // With very many fraction digits the scale becomes infinite; the range tests below then hand the
  // value back unchanged.
  const double scale = std::pow(10.0, double(digits));
  // From 2^52 on every double is whole, so the value has nothing left to round; adding the half would
  // itself round (to even) and change the last digit.
  const double plain = std::fabs(v * scale);
  if (plain >= 4503599627370496.0 && plain <= 1e19) return v;
  // For 2.5 and no fraction digits this gives 3.0, for -2.5 it gives -3.0, which the truncation
  // keeps.
  const double scaled = (v + (v < 0 ? -0.5 : 0.5) / scale) * scale;
  const double magnitude = std::fabs(scaled);
  // Written as a negation so that NaN, from zero times an infinite scale, also returns v.
  if (!(magnitude >= 1.0 && magnitude <= 1e19)) return v;
  return std::trunc(scaled) / scale;
}

// Digits before the point for a magnitude of 1 or more; below 1 the floor of
// log10 (-1 for 0.5); 0 for zero.
std::int32_t DecimalExponent(double v) {
  // Examples: 100 gives 3, 99.9 gives 2, 1 gives 1, 0.5 gives -1 and 0.05 gives -2. A nonzero
  // value never gives 0.
  if (v == 0.0) return 0;
  const double a = std::fabs(v);
  const std::int32_t f = static_cast<std::int32_t>(std::floor(std::log10(a)));
  return a >= 1.0 ? f + 1 : f;
}

// The exponent that a digit string's point position stands for.
std::int32_t ExponentOfPoint(std::int32_t point) { return point >= 1 ? point : point - 1; }

// Fixes how many integer digits, leading zeros and fraction digits to print, fetches that many
// digits as one string, then writes sign, fill and digits. 12.5 in "DDDD.D" prints 2 integer
// digits and 1 fraction digit from "125" after 2 blanks: "  12.5". In "ZZZZ.Z" it is "0012.5".
std::int32_t FormatNumberPicture(Output& out, double v, const NumberPicture& pic, Unit decimalPoint) {
  // A null value also ends here, because Format passes it on as NaN.
  if (!std::isfinite(v)) return ToPictureFormatterCv::kStrictTooShort;
  const bool exponentForm = pic.exponentLetter != 0;
  const std::int32_t n = pic.fractionDigits;
  // The exponent form is not rounded here, since its digits start at the value's first one and not
  // at a fixed decimal place.
  if (!exponentForm) v = RoundTo(v, n);
  const bool negative = v < 0;
  std::int32_t baseWidth = pic.integerDigits;
  // Without a sign letter the minus takes one of the integer places: -12 in "DDD" has two places
  // left and still fits in three units.
  if (negative && pic.sign == 0 && baseWidth != 0) --baseWidth;

  std::int32_t exponent = DecimalExponent(v);
  std::int32_t width = baseWidth;
  std::int32_t integerPrinted = 0, fractionPrinted = 0, leadingZeros = 0;
  Digits digits;
  std::int32_t point = 0;
  // The layout follows the exponent; when the digits disagree with it (log10 a
  // little off, or rounding in the last place carrying into a new digit), the
  // layout is made again with the digits' exponent.
  for (int attempt = 0; attempt < 3; ++attempt) {
    width = baseWidth;
    if (!exponentForm) {
      // 12345 in "DDD" widens the field to five places, and Format later reports the 2 extra
      // units. A strict picture fails instead.
      if (exponent > width) {
        if (pic.strict) return ToPictureFormatterCv::kStrictTooShort;
        width = exponent;
      }
      // The first nonzero digit lies beyond the fraction digits, as for 0.002 with two of them
      // (exponent -3). A strict picture fails; others print zeros.
      if (exponent < 0 && -exponent > n) {
        if (pic.strict) return ToPictureFormatterCv::kStrictFraction;
        v = RoundTo(v, n);
        exponent = DecimalExponent(v);
      }
      integerPrinted = exponent >= 1 && exponent <= width ? exponent : 0;
      fractionPrinted = n;
      leadingZeros = 0;
      // The digit string starts at the first nonzero digit, so zeros right after the point are
      // written separately. 0.05 with three fraction digits has exponent -2: 1 leading zero, then
      // the 2 digits "50", giving ".050".
      if (exponent < 0) {
        // A value that the fraction digits cannot reach prints as zeros only.
        leadingZeros = -exponent - 1 < n ? -exponent - 1 : n;
        fractionPrinted = n - leadingZeros;
      }
    } else {
      // The width can be 0 here when a minus took the only integer place, as for -5 in "d.DDESDD".
      if (pic.strict && width == 0) return ToPictureFormatterCv::kStrictExponent;
      integerPrinted = 1;
      // Without fraction digits one is printed all the same: 5 in "DE" becomes "5.0E+00".
      fractionPrinted = n == 0 && !pic.strict ? 1 : n;
    }
    const std::int32_t count = integerPrinted + fractionPrinted;
    // Zero needs no digit string: digitText stays null below and each printed digit becomes '0'.
    if (count == 0 || v == 0.0) break;
    if (!digits.Make(v, count, &point)) return ToPictureFormatterCv::kStrictTooShort;
    const std::int32_t actual = ExponentOfPoint(point);
    if (exponentForm) {
      exponent = actual;
      break;
    }
    // Only a value that reaches the printed digits decides them.
    if (actual == exponent || (exponent < 0 && fractionPrinted == 0)) break;
    exponent = actual;
  }
  const std::int32_t count = integerPrinted + fractionPrinted;
  const char* digitText = nullptr;
  if (count > 0 && v != 0.0) {
    digitText = digits.Text();
  }

  out.Clear();
  const Unit signChar = negative ? Unit('-') : pic.sign;
  // With zero fill the sign goes before the fill, with blank fill after it, next to the digits:
  // -12.5 is "-012.5" in "ZZZZ.Z" and " -12.5" in "DDDD.D".
  if (pic.fill != ' ' && signChar != 0) out.Put(signChar);
  bool zeroFromFill = false;
  if (pic.fill != 0) {
    std::int32_t free = width - integerPrinted;
    // A value below 1 still shows a zero before the point, which takes one of the fill places: 0.5
    // in "DDD.D" is "  0.5".
    if (integerPrinted == 0 && width >= 1) {
      --free;
      zeroFromFill = true;
    }
    out.Put(free, pic.fill);
  }
  if (pic.fill == ' ' && signChar != 0) out.Put(signChar);
  if (zeroFromFill) out.Put('0');
  std::int32_t used = 0;
  for (; used < integerPrinted; ++used) out.Put(digitText != nullptr ? Unit(digitText[used]) : Unit('0'));
  // A picture without integer places writes no zero before the point, except after a minus: in
  // ".DD", 0.5 is ".50" and -0.5 is "-0.50".
  if (integerPrinted == 0 && !zeroFromFill && negative) out.Put('0');
  if (pic.point || fractionPrinted > 0) out.Put(decimalPoint);
  if (!exponentForm) out.Put(leadingZeros, '0');
  for (std::int32_t k = 0; k < fractionPrinted; ++k, ++used) {
    out.Put(digitText != nullptr ? Unit(digitText[used]) : Unit('0'));
  }
  if (exponentForm) {
    // The scientific exponent: one less than the digits before the point.
    const std::int32_t e = v == 0.0 ? 0 : exponent > 0 ? exponent - 1 : exponent;
    out.Put(pic.exponentLetter);
    // A minus replaces the sign the picture asks for.
    out.Put(e < 0 ? Unit('-') : pic.exponentSign != 0 ? pic.exponentSign : Unit('+'));
    char text[12];
    std::int32_t length = 0;
    // The digits come out last first and are written backwards below. The length test makes
    // exponent 0 yield one digit.
    for (std::int32_t magnitude = e < 0 ? -e : e; length == 0 || magnitude != 0; magnitude /= 10) {
      text[length++] = static_cast<char>('0' + magnitude % 10);
    }
    // Other pictures write a longer exponent in full, because the negative count in the next Put
    // adds nothing.
    if (length > pic.exponentDigits && pic.strict) return ToPictureFormatterCv::kStrictExponent;
    out.Put(pic.exponentDigits - length, '0');
    while (length > 0) out.Put(static_cast<Unit>(text[--length]));
  }
  // Drops zeros at the end of the fraction, before any exponent: "1.500E+02" becomes "1.5E+02".
  // The point stays, so "12.00" becomes "12.". Text without a point is left alone, which protects
  // the zeros of "100".
  if (pic.trimZeros) {
    std::int32_t size = out.Size();
    bool hasPoint = false;
    std::int32_t exponentAt = size;
    for (std::int32_t k = 0; k < size; ++k) {
      if (out[k] == decimalPoint) hasPoint = true;
      if ((out[k] == 'E' || out[k] == 'e') && exponentAt == size) exponentAt = k;
    }
    if (hasPoint) {
      std::int32_t end = exponentAt;
      while (end > 0 && out[end - 1] == '0') --end;
      std::int32_t tail = size - exponentAt;
      // memmove, because the exponent's old and new places can overlap.
      if (end != exponentAt) std::memmove(&out[end], &out[exponentAt], std::size_t(tail) * sizeof(Unit));
      out.Resize(end + tail);
    }
  }
  return 0;
}

// ---- Time pictures ----

bool IsTimeLetter(Unit c) {
  // The quote and '#' are absent because the callers handle them before asking.
  static const char kLetters[] = " ,-./:;\\DHMNQSTWYdhmnqstwy";
  for (const char* p = kLetters; *p != 0; ++p) {
    if (c == static_cast<unsigned char>(*p)) return true;
  }
  return false;
}

// A leading '#' marks a time picture whatever follows, and an unclosed quote passes too;
// WalkTimePicture then refuses what it cannot write.
bool IsTimePicture(const Unit* p, std::int32_t n) {
  if (n == 0 || p[0] == '#') return true;
  bool quoted = false;
  for (std::int32_t i = 0; i < n; ++i) {
    if (p[i] == '\'') {
      quoted = !quoted;
    } else if (!quoted && !IsTimeLetter(p[i])) {
      return false;
    }
  }
  return true;
}

// Length of the run that starts at i, at least 1 for i below n.
std::int32_t RunLength(const Unit* p, std::int32_t n, std::int32_t i, bool eitherCase) {
  std::int32_t j = i;
  while (j < n && (eitherCase ? Upper(p[j]) == Upper(p[i]) : p[j] == p[i])) ++j;
  return j - i;
}

// M is the month and N the minute. The year is not among these fields because its runs may be four
// long and follow their own rules.
const FieldText* FieldOf(Unit c) {
  switch (Upper(c)) {
    case 'D':
      return &g_time.day;
    case 'H':
      return &g_time.hour;
    case 'M':
      return &g_time.month;
    case 'N':
      return &g_time.minute;
    case 'S':
      return &g_time.second;
    default:
      return nullptr;
  }
}

void PutName(Output& out, const char* name, std::int32_t length) { out.PutAscii(name, length); }

// Writes the picture from the fields in g_time and returns 1, or an error code with the text so
// far left in `out`. `walked` receives the index where it stopped.
std::int32_t WalkTimePicture(Output& out, const Unit* p, std::int32_t n, std::int32_t& walked) {
  const char* monthName = g_time.monthIndex >= 0 && g_time.monthIndex < 12 ? kMonthNames[g_time.monthIndex] : "";
  const std::int32_t monthLength = static_cast<std::int32_t>(std::strlen(monthName));
  const char* weekdayName = kWeekdayNames[kFixedWeekday];
  const std::int32_t weekdayLength = static_cast<std::int32_t>(std::strlen(weekdayName));
  bool quoted = false;
  std::int32_t i = 0;
  std::int32_t result = 1;
  out.Clear();
  while (i < n) {
    const Unit c = p[i];
    if (c == '\'') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted) {
      out.Put(c);
      ++i;
      continue;
    }
    if (c == '#') {
      if (i != 0) {
        result = ToPictureFormatterCv::kEmptyPicture;
        break;
      }
      ++i;
      continue;
    }
    if (c == ' ' || c == ',' || c == '-' || c == '.' || c == '/' || c == ':' || c == ';' || c == '\\') {
      out.Put(c);
      ++i;
      continue;
    }
    if (const FieldText* field = FieldOf(c)) {
      // The run is case-sensitive, so "Dd" is two fields of one letter each.
      const std::int32_t run = RunLength(p, n, i, false);
      if (run > 2) {
        result = ToPictureFormatterCv::kTimeRunTooLong;
        break;
      }
      // A field longer than its run keeps its last digits: day 17 in "d" is "7". A shorter one is
      // padded for lower-case letters alone: day 7 is "07" in "dd" but "7" in "DD".
      if (field->length > run) {
        out.PutAscii(field->text + field->length - run, run);
      } else {
        if (c >= 'a') out.Put(run - field->length, '0');
        out.PutAscii(field->text, field->length);
      }
      i += run;
      continue;
    }
    const std::int32_t run = RunLength(p, n, i, c == 'Q' || c == 'q');
    switch (c) {
      case 'Y':
      case 'y':
        if (run > 4) {
          result = ToPictureFormatterCv::kTimeRunTooLong;
        } else if (run > g_time.year.length) {
          result = ToPictureFormatterCv::kBadDigitRun;
        } else {
          // The last digits of the year: 2024 in "YY" is "24".
          out.PutAscii(g_time.year.text + g_time.year.length - run, run);
        }
        break;
      case 'T':
        // Each letter writes the whole name, so "TT" in May is "MaiMai".
        for (std::int32_t k = 0; k < run; ++k) PutName(out, monthName, monthLength);
        break;
      case 'W':
        for (std::int32_t k = 0; k < run; ++k) PutName(out, weekdayName, weekdayLength);
        break;
      case 't':
        // The run is a width: "ttt" in January is "Jan", while five letters in May give "00Mai".
        // The 'w' case cuts in the same way but does not pad.
        if (run > kMaxTextRun) {
          result = ToPictureFormatterCv::kTimeRunTooLong;
        } else if (run > monthLength) {
          out.Put(run - monthLength, '0');
          PutName(out, monthName, monthLength);
        } else {
          PutName(out, monthName, run);
        }
        break;
      case 'w':
        if (run > kMaxTextRun) {
          result = ToPictureFormatterCv::kTimeRunTooLong;
        } else {
          PutName(out, weekdayName, run < weekdayLength ? run : weekdayLength);
        }
        break;
      case 'Q':
      case 'q': {
        // The leading digits of the fraction, exact from its 2^-64 units.
        std::uint64_t f = g_time.fraction;
        for (std::int32_t k = 0; k < run; ++k) {
          // Multiplies the fraction by 10 in two 32-bit halves, as the product can exceed 64 bits.
          // What rises above 2^64 is the next digit and the rest goes on. For half a second f is
          // 2^63: high is 5 * 2^32, the digit is 5 and f becomes 0, so "qq" is "50".
          const std::uint64_t high = (f >> 32) * 10;
          const std::uint64_t low = (f & 0xFFFFFFFFu) * 10;
          const std::uint64_t middle = high + (low >> 32);
          out.Put(Unit('0' + (middle >> 32)));
          f = (middle << 32) | (low & 0xFFFFFFFFu);
        }
        break;
      }
      default:
        result = ToPictureFormatterCv::kComma;
        break;
    }
    // Leaves before i moves on, so that `walked` points at the refused run.
    if (result != 1) break;
    i += run;
  }
  if (result == 1 && quoted) result = ToPictureFormatterCv::kOpenQuote;
  walked = i;
  return result;
}

// ---- Hex and binary pictures ----

enum class HexKind { kNone, kHex, kBinary };

// Outside quotes a picture must hold just '$' or just B letters; a mix, or neither, is no hex or
// binary picture.
HexKind HexKindOf(const Unit* p, std::int32_t n) {
  bool quoted = false, hex = false, binary = false;
  for (std::int32_t i = 0; i < n; ++i) {
    const Unit c = p[i];
    if (c == '\'') {
      quoted = !quoted;
    } else if (!quoted) {
      if (c == '$') {
        hex = true;
      } else if (c == 'B' || c == 'b') {
        binary = true;
      } else {
        return HexKind::kNone;
      }
    }
  }
  if (hex == binary) return HexKind::kNone;
  return hex ? HexKind::kHex : HexKind::kBinary;
}

void PutNoHexFormat(Output& out) {
  static const char kText[] = "No Hex Format!";
  out.Clear();
  out.PutAscii(kText, static_cast<std::int32_t>(sizeof kText - 1));
}

// 1, -2 (outside the ranges) or 0 (stopped at a second field or a foreign character).
std::int32_t FormatHex(Output& out, double value, const Unit* p, std::int32_t n) {
  // Written as a negation so that NaN is refused before the cast to an integer.
  if (!(value >= -2147483648.0 && value <= 4294967295.0)) {
    PutNoHexFormat(out);
    return ToPictureFormatterCv::kEmptyPicture;
  }
  const std::int64_t whole = static_cast<std::int64_t>(value);
  // The value picks the smallest width that holds it, so negative numbers show their two's
  // complement at that width: -1 is "FF", while 40000 takes four bytes and prints "9C40" without
  // its leading zeros.
  const std::int32_t bytes = whole >= -128 && whole <= 255 ? 1 : whole >= -32768 && whole <= 32767 ? 2 : 4;
  // Four bytes are handled apart because shifting a 32-bit one by 32 is undefined.
  const std::uint32_t mask = bytes == 4 ? 0xFFFFFFFFu : (1u << (8 * bytes)) - 1;
  const std::uint32_t bits = static_cast<std::uint32_t>(whole) & mask;

  // The digits, most significant first, without leading zeros.
  char digits[33];
  std::int32_t count = 0;
  out.Clear();
  bool quoted = false, fieldDone = false;
  std::int32_t i = 0;
  for (; i < n; ++i) {
    const Unit c = p[i];
    if (c == '\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) {
      out.Put(c);
      continue;
    }
    if (c != '$' && c != 'B' && c != 'b') {
      PutNoHexFormat(out);
      g_hexReferenceLength = i;
      return 0;
    }
    if (fieldDone) {
      PutNoHexFormat(out);
      g_hexReferenceLength = i;
      return 0;
    }
    // The run is a minimum width: 255 in "$$$$" is "  FF", and more digits than letters are
    // written in full. Zero has no digits left after the skip and prints as blanks.
    const std::int32_t run = RunLength(p, n, i, false);
    if (c == '$') {
      static const char kHex[] = "0123456789ABCDEF";
      for (std::int32_t shift = 8 * bytes - 4; shift >= 0; shift -= 4) digits[count++] = kHex[(bits >> shift) & 15];
    } else {
      for (std::int32_t shift = 8 * bytes - 1; shift >= 0; --shift) digits[count++] = char('0' + ((bits >> shift) & 1));
    }
    std::int32_t skip = 0;
    while (skip < count && digits[skip] == '0') ++skip;
    out.Put(run - (count - skip), ' ');
    out.PutAscii(digits + skip, count - skip);
    fieldDone = true;
    // The loop's own increment steps over the last letter of the run.
    i += run - 1;
  }
  g_hexReferenceLength = i;
  return 1;
}

// ---- Time field texts ----

void FillTime(std::int64_t year, std::uint32_t month, std::uint32_t day, std::uint32_t hour, std::uint32_t minute,
              std::uint32_t second, std::uint64_t fraction) {
  // Padding to four digits lets a "YYYY" run find enough characters for early years.
  g_time.year.Set("%04lld", static_cast<long long>(year));
  g_time.month.Set("%lld", static_cast<long long>(month));
  g_time.day.Set("%lld", static_cast<long long>(day));
  g_time.hour.Set("%lld", static_cast<long long>(hour));
  g_time.minute.Set("%lld", static_cast<long long>(minute));
  g_time.second.Set("%lld", static_cast<long long>(second));
  g_time.monthIndex = static_cast<std::int32_t>(month) - 1;
  g_time.fraction = fraction;
}

// Converts seconds below 1 to units of 2^-64: 0.5 becomes 2^63. NaN and negative values give 0; 1
// or more saturates, since the cast would overflow.
std::uint64_t FractionUnits(double fraction) {
  if (!(fraction > 0.0)) return 0;
  if (fraction >= 1.0) return ~std::uint64_t(0);
  return static_cast<std::uint64_t>(fraction * 18446744073709551616.0);
}

// The user's setting is asked for only when the picture has a point.
Unit DecimalPointIf(bool needed) { return needed ? platform::GetUserDecimalPoint() : Unit('.'); }

std::int32_t LookUpName(const char* const* table, std::int32_t size, std::int32_t index, WideString& name,
                        std::int32_t outside) {
  if (index < 0 || index >= size) {
    name.Clear();
    return outside;
  }
  name = table[index];
  return 0;
}

bool HasPoint(const Unit* p, std::int32_t n) {
  for (std::int32_t i = 0; i < n; ++i) {
    if (p[i] == '.') return true;
  }
  return false;
}

// Returns a negative code with stars in `out`, 0 when the text fits, or by how many units it
// exceeds the part of the picture that was used.
std::int32_t Format(Output& out, const double* value, const Unit* picture, std::int32_t n) {
  if (picture == nullptr || n == 0) {
    // An empty picture would pass as a time picture that writes nothing; it is refused.
    out.Clear();
    return ToPictureFormatterCv::kEmptyPicture;
  }
  const double v = value != nullptr ? *value : std::nan("");
  const Unit point = DecimalPointIf(HasPoint(picture, n));
  NumberPicture pic;
  const std::int32_t parsed = ParseNumberPicture(picture, n, pic);
  std::int32_t status = 0;
  std::int32_t reference = n;
  if (parsed == 0) {
    status = FormatNumberPicture(out, v, pic, point);
  } else if (picture[0] == '|') {
    status = ToPictureFormatterCv::kBarNoNumber;
  } else if (IsTimePicture(picture, n)) {
    // Stands when the value cannot be a time, as for zero, a negative number or NaN.
    status = parsed;
    if (ToPictureFormatterCv::SetTimeFieldsFromNumber(v)) {
      std::int32_t walked = 0;
      const std::int32_t walk = WalkTimePicture(out, picture, n, walked);
      g_timeReferenceLength = walked;
      reference = walked;
      status = walk == 1 ? 0 : walk;
    }
  } else if (HexKindOf(picture, n) != HexKind::kNone) {
    const std::int32_t hex = FormatHex(out, v, picture, n);
    reference = g_hexReferenceLength;
    // A hex picture that stopped early has no code of its own, so the number parser's is reported.
    status = hex == 1 ? 0 : hex < 0 ? hex : parsed;
  } else {
    status = parsed;
  }
  if (status < 0) {
    PutStars(out, picture, n, point);
    return status;
  }
  // The limit applies to finished text of every kind, and the stars that replace it are cut to the
  // same limit.
  if (g_maxLength >= 0 && out.Size() > g_maxLength) {
    PutStars(out, picture, n, point);
    return ToPictureFormatterCv::kTooLong;
  }
  return out.Size() > reference ? out.Size() - reference : 0;
}

}  // namespace

WideString ToPictureFormatterCv::FormatPicture(const double* value, const unsigned short* picture,
                                               std::int32_t* status) {
  Output out;
  const std::int32_t result = Format(out, value, picture, picture != nullptr ? TextLength(picture) : 0);
  if (status != nullptr) *status = result;
  return WideString(out.Data(), static_cast<std::uint32_t>(out.Size()));
}

WideString ToPictureFormatterCv::FormatPicture(const double* value, const WideString& picture) {
  Output out;
  Format(out, value, picture.CStr(), static_cast<std::int32_t>(picture.Length()));
  return WideString(out.Data(), static_cast<std::uint32_t>(out.Size()));
}

WideString ToPictureFormatterCv::FormatNumber(const double* value, const WideString& picture) {
  return FormatPicture(value, picture);
}

std::int32_t ToPictureFormatterCv::FormatNumber(WideString& out, double value, const WideString& picture) {
  Output text;
  const std::int32_t status = Format(text, &value, picture.CStr(), static_cast<std::int32_t>(picture.Length()));
  out.Assign(text.Data(), static_cast<std::uint32_t>(text.Size()));
  return status;
}

// Null leaves the limit unchanged and returns 0. Any negative length removes the limit.
std::int32_t ToPictureFormatterCv::SetFormatMaxLength(const std::int32_t* length) {
  if (length == nullptr) return 0;
  g_maxLength = *length < 0 ? -1 : *length;
  return 1;
}

std::int32_t ToPictureFormatterCv::GetFormatMaxLength() { return g_maxLength; }
std::int32_t ToPictureFormatterCv::GetHexReferenceLength() { return g_hexReferenceLength; }
std::int32_t ToPictureFormatterCv::GetTimeReferenceLength() { return g_timeReferenceLength; }

WideString ToPictureFormatterCv::FormatHexPicture(double value, const unsigned short* picture, std::int32_t* status) {
  Output out;
  const std::int32_t n = picture != nullptr ? TextLength(picture) : 0;
  // For a null picture the length is 0, so the buffer passed in its place is never read as a
  // picture.
  const std::int32_t result = FormatHex(out, value, picture != nullptr ? picture : out.Data(), n);
  // A picture that stopped early leaves *status untouched, so the caller should set it beforehand.
  if (status != nullptr && result != 0) *status = result;
  return WideString(out.Data(), static_cast<std::uint32_t>(out.Size()));
}

// Writes the fields of the last SetTimeFields call. Success is status 1 here, not 0 as in
// FormatPicture, and the length limit is not applied.
WideString ToPictureFormatterCv::FormatTimePicture(const unsigned short* picture, std::int32_t* status) {
  Output out;
  std::int32_t walked = 0;
  const std::int32_t n = picture != nullptr ? TextLength(picture) : 0;
  const std::int32_t result = WalkTimePicture(out, picture != nullptr ? picture : out.Data(), n, walked);
  g_timeReferenceLength = walked;
  if (status != nullptr) *status = result;
  return WideString(out.Data(), static_cast<std::uint32_t>(out.Size()));
}

bool ToPictureFormatterCv::SetTimeFieldsFromNumber(double seconds) {
  // The negated tests also refuse NaN. On false the earlier time fields stay as they were.
  if (!(seconds > 0.0) || !(seconds - double(Corvane::ToTimeCv::kSeconds1904) < kTimeOverflow)) return false;
  const double whole = std::floor(seconds);
  const std::uint64_t fraction = FractionUnits(seconds - whole);
  // Seconds since 1904 fit the signed 64 bits; whole 400-year cycles are taken
  // off first, so that years beyond the 32-bit range still break down.
  std::int64_t since1904 = static_cast<std::int64_t>(whole - double(Corvane::ToTimeCv::kSeconds1904));
  // The Gregorian calendar repeats every 400 years, which are 146097 days, so removing whole
  // cycles changes nothing but the year. They are added back when the fields are filled.
  constexpr std::int64_t kCycle = 146097LL * 86400;
  std::int64_t cycles = since1904 > kCycle ? since1904 / kCycle : 0;
  since1904 -= cycles * kCycle;
  std::int32_t year;
  std::uint32_t month, day, hour, minute, second;
  Corvane::ToTimeCv::BreakDownSeconds(since1904 + Corvane::ToTimeCv::kSeconds1904, year, month, day, hour, minute,
                                      second);
  FillTime(std::int64_t(year) + 400 * cycles, month, day, hour, minute, second, fraction);
  return true;
}

// The fields are taken unchecked; a month outside 1 to 12 prints its number but has an empty name.
void ToPictureFormatterCv::SetTimeFieldsFromRecord(const TimeFields& time) {
  FillTime(time.year, time.month, time.day, time.hour, time.minute, time.second, FractionUnits(time.fraction));
}

// The first digit letter before the point decides, and sign letters are passed over: "Mdd" gives
// 1, "Dd" gives 0, and ".dd" gives 0.
std::int32_t ToPictureFormatterCv::UsesLowercaseDigits(const unsigned short* picture) {
  if (picture == nullptr) return 0;
  for (const unsigned short* p = picture; *p != 0 && *p != '.'; ++p) {
    if (*p == 'd' || *p == 'z') return 1;
    if (*p == 'D' || *p == 'Z') return 0;
  }
  return 0;
}

// Index 0 is Sunday; outside 0 to 6 the name is cleared and -3 returned.
std::int32_t ToPictureFormatterCv::GetWeekdayName(std::int32_t index, WideString& name) {
  return LookUpName(kWeekdayNames, 7, index, name, -3);
}

// The index is 0-based, so January is 0; outside 0 to 11 the name is cleared and -4 returned.
std::int32_t ToPictureFormatterCv::GetMonthName(std::int32_t index, WideString& name) {
  return LookUpName(kMonthNames, 12, index, name, -4);
}
