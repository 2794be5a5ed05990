#include "util/TimeFormatImp.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <new>
#include <sstream>
#include <string>

#include "kx/pvl/Allocation.h"
#include "util/DecimalText.h"

namespace kx {
namespace util {
namespace conv {

namespace {

const char kCanonicalLetters[] = "YMDhmsf";
const std::uint32_t kLetterCount = 7;

// Past the exact decimal expansion of any double's fraction (at most 1074
// digits) more decimals only add zeros, which are dropped; the cap keeps the
// stream's buffer small.
const int kMaxFractionDecimals = 1100;

const struct {
  char letter;
  std::uint32_t TimeFields::*field;
} kUnsignedFields[] = {
    {'M', &TimeFields::month},  {'D', &TimeFields::day},    {'h', &TimeFields::hour},
    {'m', &TimeFields::minute}, {'s', &TimeFields::second},
};

// The field of a letter other than "Y" and "f"; null for any other unit.
std::uint32_t TimeFields::*UnsignedField(unsigned short unit) {
  for (const auto& row : kUnsignedFields)
    if (row.letter == unit) return row.field;
  return nullptr;
}

bool IsNumberField(unsigned short unit) { return unit == 'Y' || UnsignedField(unit) != nullptr; }

bool IsField(unsigned short unit) { return unit == 'f' || IsNumberField(unit); }

bool IsDigit(unsigned short unit) { return unit >= '0' && unit <= '9'; }

// Right-aligned, padded with "0" to at least `width` and never cut; a sign
// stands after the padding, as a stream with fill "0" writes it.
void AppendPadded(WideString& out, std::int64_t value, std::uint32_t width) {
  char digits[24];
  int n = 0;
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[n++] = '-';
  if (width > static_cast<std::uint32_t>(n)) out.Append(width - n, '0');
  while (n > 0) out += static_cast<unsigned short>(digits[--n]);
}

// At most n digits of the fraction's fractional part, rounded to n + 1
// decimals, cut to n and without trailing zeros.
std::string FractionDigits(double fraction, std::uint32_t n) {
  double whole;
  double x = std::modf(fraction, &whole);
  std::uint64_t decimals = static_cast<std::uint64_t>(n) + 1;
  std::ostringstream stream;
  stream.imbue(std::locale::classic());
  stream << std::fixed
         << std::setprecision(decimals > kMaxFractionDecimals ? kMaxFractionDecimals
                                                              : static_cast<int>(decimals))
         << x;
  std::string s = stream.str();
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (s.size() < 3) return std::string();
  std::uint64_t last = s.size() - 1;
  if (last > decimals) last = decimals;
  return s.substr(2, static_cast<std::size_t>(last - 1));
}

// A whole number as the runtime's text-to-long reads it (leading blanks and
// a sign, then digits), over the units up to the first one above 0x7F, and
// saturated to [low, high].
std::int64_t ReadWhole(const WideString& text, std::int64_t low, std::int64_t high) {
  const unsigned short* p = text.CStr();
  const unsigned short* end = text.End();
  while (p != end && (*p == ' ' || (*p >= 9 && *p <= 13))) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // Far beyond every field's range and far from the 64-bit limit.
  const std::int64_t bound = std::int64_t(1) << 40;
  std::int64_t value = 0;
  for (; p != end && IsDigit(*p); ++p)
    if (value < bound) value = value * 10 + (*p - '0');
  if (negative) value = -value;
  return value < low ? low : value > high ? high : value;
}

}  // namespace

std::uint32_t TimeFormatImp::Release() {
  if (--references_ != 0) return references_;
  delete this;
  return 0;
}

std::uint32_t TimeFormatImp::AddRef() { return ++references_; }

WideString TimeFormatImp::Format(const TimeFields& time) { return FormatTime(time); }

TimeFields TimeFormatImp::Parse(const WideString& text) { return ParseString(text); }

bool TimeFormatImp::SetFormat(const WideString& format, const WideString& letters) {
  WideString canonical(format);
  const std::uint32_t letterCount = letters.Length();
  for (std::uint32_t i = 0; i < canonical.Length(); ++i) {
    for (std::uint32_t k = 0; k < letterCount && k < kLetterCount; ++k) {
      if (letters[k] == canonical[i]) {
        canonical[i] = static_cast<unsigned short>(kCanonicalLetters[k]);
        break;
      }
    }
  }
  return SetCanonicalFormat(canonical);
}

bool TimeFormatImp::SetCanonicalFormat(const WideString& format) {
  // Built aside, so that a failed allocation keeps the format as it was.
  CoTaskVector<WideString> runs;
  const unsigned short* units = format.CStr();
  const std::uint32_t length = format.Length();
  std::uint32_t start = 0;
  for (std::uint32_t i = 1; i <= length; ++i) {
    if (i == length || units[i] != units[start]) {
      if (i > start) runs.PushBack(WideString(units + start, i - start));
      start = i;
    }
  }
  bool fixedWidth = false;
  std::uint32_t adjacentFields = 0;
  for (std::uint32_t r = 0; r < runs.Size() && !fixedWidth; ++r) {
    adjacentFields = IsField(runs[r][0]) ? adjacentFields + 1 : 0;
    fixedWidth = adjacentFields >= 2;
  }
  runs_.Swap(runs);
  fixedWidth_ = fixedWidth;
  return true;
}

TimeFields TimeFormatImp::ParseText(const unsigned short* text, const std::uint32_t* length) {
  CoTaskVector<WideString> texts;
  if (text != nullptr && length != nullptr) {
    if (fixedWidth_) {
      FixedWidthCut(text, *length, texts);
    } else {
      SeparatorCut(text, *length, texts);
    }
  }
  return AssignFields(texts);
}

TimeFields TimeFormatImp::ParseString(const WideString& text) {
  const std::uint32_t length = text.Length();
  return ParseText(text.CStr(), &length);
}

WideString TimeFormatImp::FormatTime(const TimeFields& time) {
  WideString result;
  WideString pending;
  for (std::uint32_t r = 0; r < runs_.Size(); ++r) {
    const WideString& run = runs_[r];
    const unsigned short unit = run[0];
    if (IsNumberField(unit)) {
      if (!result.IsEmpty()) result += pending;
      AppendPadded(result, unit == 'Y' ? time.year : time.*UnsignedField(unit), run.Length());
      pending.Clear();
    } else if (unit == 'f') {
      std::string digits = FractionDigits(time.fraction, run.Length());
      if (!digits.empty()) {
        if (!result.IsEmpty()) result += pending;
        for (char c : digits) result += static_cast<unsigned short>(c);
      }
      pending.Clear();
    } else {
      pending += run;
    }
  }
  return result;
}

void TimeFormatImp::FixedWidthCut(const unsigned short* text, std::uint32_t length,
                                  CoTaskVector<WideString>& texts) const {
  std::uint32_t position = 0;
  for (std::uint32_t r = 0; r < runs_.Size(); ++r) {
    const std::uint32_t width = runs_[r].Length();
    if (length - position < width) break;
    texts.PushBack(WideString(text + position, width));
    position += width;
  }
}

void TimeFormatImp::SeparatorCut(const unsigned short* text, std::uint32_t length,
                                 CoTaskVector<WideString>& texts) const {
  const std::uint32_t runCount = runs_.Size();
  std::uint32_t firstField = 0;
  while (firstField < runCount && !IsField(runs_[firstField][0])) ++firstField;
  // The formatter writes no literal text before the first field, so a number
  // that no matching separator places lands at the first field at the least.
  auto appendNumber = [&](WideString& number) {
    if (texts.Size() < firstField) texts.Resize(firstField);
    texts.PushBack(number);
    number.Clear();
  };

  WideString number;
  std::uint32_t cursor = 0;
  std::uint32_t i = 0;
  while (i < length) {
    const unsigned short c = text[i];
    if (IsDigit(c)) {
      number += c;
      ++i;
      continue;
    }
    const std::uint32_t start = i;
    while (i < length && text[i] == c) ++i;
    const std::uint32_t separatorLength = i - start;
    bool matched = false;
    std::uint32_t k = 0;
    for (; cursor < runCount; ++cursor) {
      const WideString& run = runs_[cursor];
      if (kx::pvl::CompareUnitsOrdinal(run.CStr(), run.Length(), text + start, separatorLength) == 0) {
        matched = true;
        k = cursor++;
        break;
      }
    }
    if (matched && k > 0) {
      // Number or not, the field before the separator keeps its place.
      texts.Resize(k - 1);
      texts.PushBack(number);
      number.Clear();
    } else if (!number.IsEmpty()) {
      if (matched) {
        texts.PushBack(number);
        number.Clear();
      } else {
        appendNumber(number);
      }
    }
    texts.PushBack(WideString(text + start, separatorLength));
  }
  if (!number.IsEmpty()) appendNumber(number);
}

TimeFields TimeFormatImp::AssignFields(const CoTaskVector<WideString>& texts) {
  TimeFields t = {0, 0, 0, 0, 0, 0, 0.0};
  const std::uint32_t n = runs_.Size() < texts.Size() ? runs_.Size() : texts.Size();
  for (std::uint32_t i = 0; i < n; ++i) {
    const WideString& text = texts[i];
    if (text.IsEmpty()) continue;
    const unsigned short unit = runs_[i][0];
    if (unit == 'Y') {
      t.year = static_cast<std::int32_t>(ReadWhole(text, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max()));
    } else if (unit == 'f') {
      t.fraction = ReadFraction(text);
    } else if (std::uint32_t TimeFields::*field = UnsignedField(unit)) {
      t.*field = static_cast<std::uint32_t>(ReadWhole(text, 0, std::numeric_limits<std::uint32_t>::max()));
    }
  }
  return t;
}

// "0." and the fraction's units up to the first one above 0x7F, read as a
// number.
double TimeFormatImp::ReadFraction(const WideString& text) {
  const std::uint32_t length = text.Length();
  const std::uint32_t needed = kx::pvl::SafeInteger(length).Add(3).Value();
  if (scratch_.Size() < needed) scratch_.Resize(needed);
  char* out = scratch_.Begin();
  std::uint32_t n = 0;
  out[n++] = '0';
  out[n++] = '.';
  for (std::uint32_t i = 0; i < length && text[i] <= 0x7F; ++i) out[n++] = static_cast<char>(text[i]);
  out[n] = 0;
  return ParseDoubleNarrow(out);
}

namespace {

template <typename Setter>
ITimeFormat* MakeFormat(Setter set) {
  TimeFormatImp* made = new (std::nothrow) TimeFormatImp();
  if (made == nullptr) throw kx::pvl::BadAllocation();
  try {
    set(*made);
  } catch (...) {
    made->Release();
    throw;
  }
  return made;
}

}  // namespace

ITimeFormat* CreateTimeFormat(const WideString& format, const WideString& letters) {
  return MakeFormat([&](TimeFormatImp& made) { made.SetFormat(format, letters); });
}

ITimeFormat* CreateCanonicalTimeFormat(const WideString& format) {
  return MakeFormat([&](TimeFormatImp& made) { made.SetCanonicalFormat(format); });
}

}  // namespace conv
}  // namespace util
}  // namespace kx
