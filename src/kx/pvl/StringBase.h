// The library's string template: one tight, zero-terminated buffer from the
// COM task allocator, no reference counting and no small-string buffer.
// The four instantiations and their conversions are in kx/pvl/Strings.h.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "kx/pvl/Allocation.h"
#include "kx/pvl/SafeInteger.h"
#include "kx/pvl/Serialization.h"

namespace kx {
namespace pvl {

// Encodings of the narrow instantiations (the third template argument).
struct AnsiCodePage {};   // the system ANSI code page
struct AsciiCodePage {};  // "US-ASCII"
struct Utf8Encoding {};   // one to three bytes per 16-bit unit

// Selects the constructors that convert a string of another encoding.
struct ConvertTag {};

// Declared early because each instantiation names another one as the other side of its
// conversions.
template <typename Unit, typename Char, typename Traits>
class StringBase;

namespace detail {
[[noreturn]] void ThrowOffsetOutOfRange(const char* file, int line);
[[noreturn]] void ThrowStringTooLarge(const char* file, int line);
// Without a position when file is null.
[[noreturn]] void ThrowDeserializationError(const char* file, int line);

// Conversions between UTF-16 and the narrow encodings (kx/pvl/Strings.cpp):
// the length routine first, then the converter into a buffer of that size.
std::uint32_t ConvertedLength(const char* b, const char* e, AnsiCodePage);
// The last parameter is an empty tag that only picks the overload, so the encoding is settled at
// compile time.
std::uint32_t ConvertedLength(const char* b, const char* e, AsciiCodePage);
std::uint32_t ConvertedLength(const char* b, const char* e, Utf8Encoding);
// Returns the number of units written. The string code caps it at the measured length before it
// moves its end pointer.
std::uint32_t ConvertInto(const char* b, const char* e, unsigned short* out, unsigned short* outEnd,
                          AnsiCodePage);
std::uint32_t ConvertInto(const char* b, const char* e, unsigned short* out, unsigned short* outEnd,
                          AsciiCodePage);
std::uint32_t ConvertInto(const char* b, const char* e, unsigned short* out, unsigned short* outEnd,
                          Utf8Encoding);
std::uint32_t ConvertedLength(const unsigned short* b, const unsigned short* e, AnsiCodePage);
std::uint32_t ConvertedLength(const unsigned short* b, const unsigned short* e, AsciiCodePage);
std::uint32_t ConvertedLength(const unsigned short* b, const unsigned short* e, Utf8Encoding);
std::uint32_t ConvertInto(const unsigned short* b, const unsigned short* e, char* out, char* outEnd,
                          AnsiCodePage);
std::uint32_t ConvertInto(const unsigned short* b, const unsigned short* e, char* out, char* outEnd,
                          AsciiCodePage);
std::uint32_t ConvertInto(const unsigned short* b, const unsigned short* e, char* out, char* outEnd,
                          Utf8Encoding);
// UTF-8 size of UTF-16 text, stopping before the unit that would pass `limit`.
std::uint32_t Utf8Size(const unsigned short* b, const unsigned short* e, std::uint32_t limit);

template <typename Unit>
inline std::uint32_t TextLength(const Unit* text) noexcept {
  // A null text counts as empty; constructors and assignments from a bare pointer rely on this.
  if (text == nullptr) return 0;
  const Unit* p = text;
  while (*p != 0) ++p;
  return static_cast<std::uint32_t>(p - text);
}
// For char the count comes from strlen; the rule for null is the same.
template <>
inline std::uint32_t TextLength<char>(const char* text) noexcept {
  return text == nullptr ? 0 : static_cast<std::uint32_t>(std::strlen(text));
}
}  // namespace detail

// Comparison of unit ranges, defined with the comparison routines (kx/pvl/StringCompare.cpp);
// results <0, 0, >0.
int CompareUnitsNoCase(const unsigned short* a, std::uint32_t na, const unsigned short* b, std::uint32_t nb);
int CompareUnitsNoCase(const char* a, std::uint32_t na, const char* b, std::uint32_t nb);
int CompareUnitsOrdinal(const unsigned short* a, std::uint32_t na, const unsigned short* b, std::uint32_t nb);
int CompareUnitsOrdinal(const char* a, std::uint32_t na, const char* b, std::uint32_t nb);
// UTF-8 text compares code point by code point.
int CompareUtf8Units(const char* a, std::uint32_t na, const char* b, std::uint32_t nb, bool ignoreCase);

// Holds text between `begin_` and `end_` in a buffer whose usable room ends at `cap_`. The order
// begin_ <= end_ <= cap_ holds, `*end_` is zero, and the buffer has one more unit than its
// capacity for that zero. Length comes from the pointers, so the text may contain zero units.
// Until destruction `begin_` is not null; it points to an owned block or, after a move, to the
// shared zero unit.
template <typename Unit, typename Char, typename Traits>
class StringBase {
 public:
  static constexpr bool kWide = std::is_same<Unit, unsigned short>::value;
  // The units of the other side of this instantiation's conversions.
  typedef typename std::conditional<kWide, Char, unsigned short>::type OtherUnit;
  // The wide string's counterpart is the ANSI one, and every narrow string's counterpart is the
  // wide one. Narrow encodings therefore convert to each other through UTF-16, apart from the
  // ASCII to UTF-8 copy.
  typedef typename std::conditional<kWide, StringBase<char, char, AnsiCodePage>,
                                    StringBase<unsigned short, char, unsigned short>>::type OtherString;
  typedef Unit UnitType;

  // Serves both as "not found" in results and as "up to the end" in counts.
  static constexpr std::uint32_t npos = 0xFFFFFFFFu;

  // construction
  // Even the empty string owns a one-unit buffer: callers may hand CStr's buffer on as the string's own.
  StringBase() { InitEmpty(); }
  // The copy is tight: spare capacity of the source is not taken over.
  StringBase(const StringBase& other) { InitCopy(other.begin_, other.Length()); }
  // Takes the other's buffer without allocating, so that containers move strings instead of copying
  // them. The source is left empty on a shared zero unit, ready to be destroyed or assigned to.
  StringBase(StringBase&& other) noexcept : begin_(other.begin_), end_(other.end_), cap_(other.cap_) {
    // All three pointers become equal, so the source has length and capacity 0 while CStr still
    // gives a terminated text.
    other.begin_ = other.end_ = other.cap_ = SharedEmpty();
  }
  // Joins both texts with a single allocation of the exact size.
  StringBase(const StringBase& a, const StringBase& b) {
    InitConcat(a.begin_, a.Length(), b.begin_, b.Length());
  }
  StringBase(const StringBase& other, std::uint32_t pos, std::uint32_t count) {
    std::uint32_t len = other.Length();
    // A position equal to the length is allowed and gives an empty string; only a position beyond
    // it throws.
    if (pos > len) detail::ThrowOffsetOutOfRange(__FILE__, __LINE__);
    // The count is clipped to what is left: length 5, position 3 and count 10 copy 2 units.
    InitCopy(other.begin_ + pos, Min(count, len - pos));
  }
  // `c` may be zero; the units still count toward the length.
  StringBase(std::uint32_t n, Unit c) {
    InitTight(n);
    for (Unit* p = begin_; p != end_; ++p) *p = c;
  }
  // Templates, so that a literal 0 as count picks the counted form.
  template <typename P,
            typename std::enable_if<std::is_same<P, const Unit*>::value || std::is_same<P, Unit*>::value,
                                    int>::type = 0>
  StringBase(P first, P last) {
    InitCopy(first, static_cast<std::uint32_t>(last - first));
  }
  StringBase(const Unit* text) { InitCopy(text, detail::TextLength(text)); }
  StringBase(const Unit* p, std::uint32_t n) { InitCopy(p, n); }

  // construction by conversion from the other side
  StringBase(const OtherUnit* text) { InitConverted<DefaultTag>(text, text + detail::TextLength(text)); }
  template <typename P, typename std::enable_if<std::is_same<P, const OtherUnit*>::value ||
                                                    std::is_same<P, OtherUnit*>::value,
                                                int>::type = 0>
  StringBase(P first, P last) {
    InitConverted<DefaultTag>(first, last);
  }
  StringBase(const OtherUnit* p, std::uint32_t n) { InitConverted<DefaultTag>(p, p + n); }
  // WideString from LocalString and LocalString from WideString convert
  // implicitly; the other pairs name the conversion with a ConvertTag.
  template <typename S, typename std::enable_if<std::is_same<S, OtherString>::value &&
                                                    (kWide || std::is_same<Traits, AnsiCodePage>::value),
                                                int>::type = 0>
  StringBase(const S& other) {
    // The range runs to End and not to the first zero, so zero units inside the text are converted
    // too.
    InitConverted<DefaultTag>(other.CStr(), other.End());
  }
  // Decodes by the encoding of the source, T2, and not by the ANSI default of the wide string.
  template <typename T2, typename std::enable_if<kWide, T2>::type* = nullptr>
  StringBase(ConvertTag, const StringBase<char, char, T2>& other) {
    InitConverted<T2>(other.CStr(), other.End());
  }
  template <typename S, typename std::enable_if<!kWide && std::is_same<S, OtherString>::value, int>::type = 0>
  StringBase(ConvertTag, const S& other) {
    InitConverted<DefaultTag>(other.CStr(), other.End());
  }
  // UTF-8 is a superset of US-ASCII: the bytes are taken as they are.
  template <typename S,
            typename std::enable_if<std::is_same<Traits, Utf8Encoding>::value &&
                                        std::is_same<S, StringBase<char, char, AsciiCodePage>>::value,
                                    int>::type = 0>
  StringBase(ConvertTag, const S& other) {
    InitCopy(other.CStr(), other.Length());
  }

  ~StringBase() {
    // FreeBuffer passes over the shared zero unit, so a moved-from string can be destroyed like
    // any other.
    FreeBuffer(begin_);
    begin_ = nullptr;
  }

  // assignment
  StringBase& operator=(const StringBase& other) { return Assign(other.begin_, other.Length()); }
  // Exchanges the buffers: the source keeps a valid string, ours.
  StringBase& operator=(StringBase&& other) noexcept {
    // Nothing is allocated or freed here; our old text lives on in `other` until that is destroyed
    // or changed. Moving a string onto itself changes nothing.
    Swap(other);
    return *this;
  }
  // A null text empties the string, as its length counts as 0.
  StringBase& operator=(const Unit* text) { return Assign(text, detail::TextLength(text)); }
  StringBase& operator=(const OtherUnit* text) { return Assign(text, detail::TextLength(text)); }

  // Chooses between three ways: reuse the buffer, copy into a new one when the source lies in our
  // own text, or reallocate. New memory is obtained before any pointer changes, so a failed
  // allocation leaves the old text in place.
  StringBase& Assign(const Unit* p, std::uint32_t n) {
    // Our own begin: a count up to our length keeps that prefix; a longer
    // one would read behind the text, so it changes nothing.
    if (p == begin_ && n >= Length()) return *this;
    if (p == nullptr) n = 0;
    std::uint32_t cap = Capacity();
    // The buffer is kept while it is large enough but not more than twice the need. With capacity
    // 10, a text of 5 stays in it and a text of 4 gets a buffer of its own size.
    if (n <= cap && cap - n <= n) {
      // The source may overlap the target, as when a string is assigned a part of itself, so
      // memcpy would not do.
      if (n > 0) std::memmove(begin_, p, n * sizeof(Unit));
    } else if (Within(p, begin_, end_)) {
      // The source is our own text: it must survive until it is copied.
      Unit* block = AllocUnits(n);
      // The copy must come before the release of the old buffer, which still holds the source.
      std::memcpy(block, p, n * sizeof(Unit));
      FreeBuffer(begin_);
      begin_ = block;
      cap_ = begin_ + n;
    } else {
      Unit* block = ReallocateUnits(BufferBytes(n));
      begin_ = block;
      cap_ = begin_ + n;
      if (n > 0) std::memcpy(begin_, p, n * sizeof(Unit));
    }
    end_ = begin_ + n;
    Terminate();
    return *this;
  }
  StringBase& Assign(const OtherUnit* p, std::uint32_t n) {
    // The conversion is finished in a temporary first. If it throws, this string is untouched; if
    // it succeeds, the temporary takes the old buffer away with it.
    StringBase converted(p, n);
    Swap(converted);
    return *this;
  }

  // appending
  StringBase& Append(const StringBase& other) { return AppendRange(other.begin_, other.Length()); }
  StringBase& Append(const StringBase& other, std::uint32_t pos, std::uint32_t count = npos) {
    std::uint32_t len = other.Length();
    if (pos > len) detail::ThrowOffsetOutOfRange(__FILE__, __LINE__);
    return AppendRange(other.begin_ + pos, Min(count, len - pos));
  }
  StringBase& Append(std::uint32_t n, Unit c) {
    // The new length is computed with an overflow check, so a sum beyond 32 bits throws before
    // anything changes.
    if (Room() < n) Grow(SafeInteger(Length()).Add(n).Value());
    for (std::uint32_t i = 0; i < n; ++i) end_[i] = c;
    end_ += n;
    Terminate();
    return *this;
  }
  StringBase& Append(const Unit* text) {
    // Appending null does nothing, whereas assigning null empties the string.
    if (text == nullptr) return *this;
    return AppendRange(text, detail::TextLength(text));
  }
  StringBase& Append(const Unit* p, std::uint32_t n) {
    if (p == nullptr) return *this;
    return AppendRange(p, n);
  }
  // Converts the other side's text straight into the free room behind ours, without a temporary
  // string.
  StringBase& Append(const OtherString& other) { return AppendConverted(other.CStr(), other.End()); }
  StringBase& Append(const OtherString& other, std::uint32_t pos, std::uint32_t count = npos) {
    std::uint32_t len = other.Length();
    if (pos > len) detail::ThrowOffsetOutOfRange(__FILE__, __LINE__);
    const OtherUnit* first = other.CStr() + pos;
    return AppendConverted(first, first + Min(count, len - pos));
  }
  StringBase& Append(const OtherUnit* text) {
    if (text == nullptr) return *this;
    return AppendConverted(text, text + detail::TextLength(text));
  }
  StringBase& Append(const OtherUnit* p, std::uint32_t n) {
    if (p == nullptr) return *this;
    return AppendConverted(p, p + n);
  }

  StringBase& operator+=(const StringBase& other) { return Append(other); }
  StringBase& operator+=(Unit c) { return Append(1, c); }
  StringBase& operator+=(const Unit* text) { return Append(text); }
  StringBase& operator+=(const OtherString& other) { return Append(other); }
  StringBase& operator+=(const OtherUnit* text) { return Append(text); }

  friend StringBase operator+(const StringBase& a, const StringBase& b) { return StringBase(a, b); }
  // A null left operand counts as empty, and the result is allocated once at its full length.
  friend StringBase operator+(const Unit* a, const StringBase& b) {
    return StringBase(ConcatTag(), a, detail::TextLength(a), b.begin_, b.Length());
  }
  friend StringBase operator+(const StringBase& a, Unit c) {
    StringBase r(a);
    r.Append(1, c);
    return r;
  }
  // Works on a copy, so both operands stay as they are; a null text yields a plain copy.
  friend StringBase operator+(const StringBase& a, const Unit* text) {
    StringBase r(a);
    r.Append(text);
    return r;
  }
  friend StringBase operator+(const StringBase& a, const OtherString& b) {
    StringBase r(a);
    r.Append(b);
    return r;
  }
  friend StringBase operator+(const StringBase& a, const OtherUnit* text) {
    StringBase r(a);
    r.Append(text);
    return r;
  }

  // removing
  StringBase& Erase(std::uint32_t pos = 0, std::uint32_t count = npos, bool shrink = true) {
    std::uint32_t len = Length();
    if (pos > len) detail::ThrowOffsetOutOfRange(__FILE__, __LINE__);
    std::uint32_t k = Min(count, len - pos);
    // Closes the gap by moving the tail together with its terminating zero, hence the + 1. Erasing
    // 2 units at position 1 of "abcdef" moves 4 units, "def" and the zero. With nothing to erase
    // no unit is written, which matters for the shared zero unit.
    if (k > 0) std::memmove(begin_ + pos, begin_ + pos + k, (len - pos - k + 1) * sizeof(Unit));
    end_ = begin_ + (len - k);
    // Shrinking may move the buffer and so invalidate pointers into it. With `shrink` false the
    // buffer and its capacity stay for the next use.
    if (shrink) ShrinkToFit(len - k);
    return *this;
  }
  Unit* Erase(Unit* first, Unit* last, bool shrink = true) {
    std::uint32_t pos = static_cast<std::uint32_t>(first - begin_);
    Erase(pos, static_cast<std::uint32_t>(last - first), shrink);
    // Recomputed from the index, because the erase may have moved the buffer and made `first`
    // stale.
    return begin_ + pos;
  }
  void Clear(bool shrink = true) { Erase(0, npos, shrink); }
  // Cuts the text or pads it with `c`. The default padding is zero units, which count toward the
  // length. `shrink` matters only when cutting.
  void Resize(std::uint32_t n, Unit c = 0, bool shrink = true) {
    std::uint32_t len = Length();
    if (n < len) {
      Erase(n, len - n, shrink);
    } else if (n > len) {
      Append(n - len, c);
    }
  }

  // replacing
  StringBase& Replace(std::uint32_t pos, std::uint32_t count, const StringBase& other, std::uint32_t pos2 = 0,
                      std::uint32_t count2 = npos) {
    std::uint32_t len = Length();
    std::uint32_t olen = other.Length();
    if (pos > len || pos2 > olen) detail::ThrowOffsetOutOfRange(__FILE__, __LINE__);
    std::uint32_t k1 = Min(count, len - pos);
    std::uint32_t k2 = Min(count2, olen - pos2);
    // Rejects a result of 0xFFFFFFFF units or more. The comparison is arranged so that it cannot
    // wrap, and it leaves room to count the terminating zero.
    if (len - k1 >= 0xFFFFFFFFu - k2) detail::ThrowStringTooLarge(__FILE__, __LINE__);
    if (&other == this && k2 > 0) {
      // The moves below would shift the source under our feet.
      StringBase source(begin_ + pos2, k2);
      // The recursion ends after one step, since the copy is a different object.
      return Replace(pos, count, source, 0, npos);
    }
    std::uint32_t newLength = len - k1 + k2;
    if (k2 > k1) {
      // When the text grows, room must come first, because the tail moves beyond the old end.
      FitCapacity(newLength);
      // Moves the tail with its zero. Replacing 2 units at position 1 of "abcdef" by "XYZ" moves
      // "def" from index 3 to 4 and gives "aXYZdef", length 7.
      std::memmove(begin_ + pos + k2, begin_ + pos + k1, (len - pos - k1 + 1) * sizeof(Unit));
      end_ = begin_ + newLength;
    } else if (k2 < k1) {
      std::memmove(begin_ + pos + k2, begin_ + pos + k1, (len - pos - k1 + 1) * sizeof(Unit));
      end_ = begin_ + newLength;
      // When the text shrinks, the refit must wait until the tail has moved down, or it would cut
      // the tail off.
      ShrinkToFit(newLength);
    }
    // Equal lengths come straight here, as the tail already lies in the right place.
    if (k2 > 0) std::memmove(begin_ + pos, other.begin_ + pos2, k2 * sizeof(Unit));
    return *this;
  }

  // copying out
  std::uint32_t Copy(Unit* destination, std::uint32_t count, std::uint32_t pos = 0) const {
    std::uint32_t len = Length();
    if (pos > len) detail::ThrowOffsetOutOfRange(__FILE__, __LINE__);
    std::uint32_t k = Min(count, len - pos);
    if (k > 0) std::memmove(destination, begin_ + pos, k * sizeof(Unit));
    // The caller must use this count, as no terminating zero is written to the destination.
    return k;
  }
  StringBase Substr(std::uint32_t pos = 0, std::uint32_t count = npos) const {
    std::uint32_t len = Length();
    if (pos > len) detail::ThrowOffsetOutOfRange(__FILE__, __LINE__);
    std::uint32_t remaining = len - pos;
    // The count is taken only when the whole range fits; otherwise the rest of the text is
    // returned. npos is tested first, because adding it to a position above 0 would exceed 32 bits
    // and throw OutOfRange.
    if (count != npos && SafeInteger(pos).Add(count).Value() <= len) remaining = count;
    return StringBase(begin_ + pos, remaining);
  }

  // capacity
  void Reserve(std::uint32_t n) {
    // Never shrinks. The reserved room is not permanent either: a later Assign of less than half
    // of it refits the buffer.
    if (n <= Capacity()) return;
    std::uint32_t len = Length();
    // Assigned to the members only after success, so a throw leaves the string as it was. The
    // terminating zero moves along with the text.
    Unit* block = ReallocateUnits(BufferBytes(n));
    begin_ = block;
    end_ = block + len;
    cap_ = block + n;
  }
  void Swap(StringBase& other) noexcept {
    std::swap(begin_, other.begin_);
    std::swap(end_, other.end_);
    std::swap(cap_, other.cap_);
  }

  // access
  std::uint32_t Length() const noexcept { return static_cast<std::uint32_t>(end_ - begin_); }
  std::uint32_t Size() const noexcept { return Length(); }
  // Counted in units and without the one kept for the terminating zero.
  std::uint32_t Capacity() const noexcept { return static_cast<std::uint32_t>(cap_ - begin_); }
  bool IsEmpty() const noexcept { return end_ == begin_; }
  const Unit* CStr() const noexcept { return begin_; }
  const Unit* End() const noexcept { return end_; }
  // The index is not checked. Index Length() reads the terminating zero, which must not be
  // overwritten, least of all in a moved-from string, where that unit is shared.
  Unit& operator[](std::uint32_t index) noexcept { return begin_[index]; }
  const Unit& operator[](std::uint32_t index) const noexcept { return begin_[index]; }
  // Tells whether code that takes CStr and stops at the first zero would see less than the whole
  // text.
  bool ContainsNul() const noexcept {
    for (const Unit* p = begin_; p != end_; ++p)
      if (*p == 0) return true;
    return false;
  }

  // searching
  std::uint32_t Find(const StringBase& s, std::uint32_t pos = 0) const noexcept {
    return FindRange(s.begin_, s.Length(), pos);
  }
  std::uint32_t Find(Unit c, std::uint32_t pos = 0) const noexcept {
    std::uint32_t len = Length();
    for (std::uint32_t i = pos; i < len; ++i)
      if (begin_[i] == c) return i;
    return npos;
  }
  std::uint32_t RFind(const StringBase& s, std::uint32_t pos = npos) const noexcept {
    std::uint32_t len = Length();
    std::uint32_t n = s.Length();
    // Also keeps `len - n` below from wrapping.
    if (n > len) return npos;
    // Starting one higher and testing before the decrement lets the unsigned index reach 0 and
    // stop. With length 6 and 2 units sought, i runs from 4 down to 0. `pos` limits where a match
    // starts, not where it ends.
    for (std::uint32_t i = Min(len - n, pos) + 1; i-- > 0;)
      if (n == 0 || std::memcmp(begin_ + i, s.begin_, n * sizeof(Unit)) == 0) return i;
    return npos;
  }
  std::uint32_t RFind(Unit c, std::uint32_t pos = npos) const noexcept {
    std::uint32_t len = Length();
    // For an empty string `len - 1` would wrap to the largest number.
    if (len == 0) return npos;
    for (std::uint32_t i = Min(len - 1, pos) + 1; i-- > 0;)
      if (begin_[i] == c) return i;
    return npos;
  }
  std::uint32_t FindFirstOf(const StringBase& set, std::uint32_t pos = 0) const noexcept {
    std::uint32_t len = Length();
    for (std::uint32_t i = pos; i < len; ++i)
      if (set.Find(begin_[i]) != npos) return i;
    return npos;
  }
  std::uint32_t FindFirstNotOf(const StringBase& set, std::uint32_t pos = 0) const noexcept {
    std::uint32_t len = Length();
    for (std::uint32_t i = pos; i < len; ++i)
      if (set.Find(begin_[i]) == npos) return i;
    return npos;
  }
  std::uint32_t FindLastOf(const StringBase& set, std::uint32_t pos = npos) const noexcept {
    return FindLast(set.begin_, set.Length(), pos, true);
  }
  std::uint32_t FindLastOf(Unit c, std::uint32_t pos = npos) const noexcept {
    // The single unit is passed as a set of one.
    return FindLast(&c, 1, pos, true);
  }
  std::uint32_t FindLastNotOf(const StringBase& set, std::uint32_t pos = npos) const noexcept {
    return FindLast(set.begin_, set.Length(), pos, false);
  }
  std::uint32_t FindLastNotOf(Unit c, std::uint32_t pos = npos) const noexcept {
    return FindLast(&c, 1, pos, false);
  }

  // comparison; the operators follow the class
  int CompareNoCase(const StringBase& other) const {
    return CompareRanges(begin_, Length(), other.begin_, other.Length(), true);
  }
  // Measures both sides up to their first zero, so units behind a zero inside this string are
  // ignored. The overload for two strings compares their full lengths.
  int CompareNoCase(const Unit* text) const {
    return CompareRanges(begin_, detail::TextLength(begin_), text, detail::TextLength(text), true);
  }
  int CompareNoCase(std::uint32_t pos, std::uint32_t count, const Unit* text, std::uint32_t n = npos) const {
    // Compares copies, so this overload allocates. A position beyond the end throws, and a count
    // that is too large is clipped.
    StringBase part(*this, pos, count);
    StringBase other(text, n == npos ? detail::TextLength(text) : n);
    return CompareRanges(part.begin_, part.Length(), other.begin_, other.Length(), true);
  }
  int Compare(const StringBase& other) const {
    return CompareRanges(begin_, Length(), other.begin_, other.Length(), false);
  }
  int Compare(const Unit* text) const {
    int r = CompareRanges(begin_, detail::TextLength(begin_), text, detail::TextLength(text), false);
    // The ordinal text comparison answers -1, 0 or 1; UTF-8 text keeps its comparison's own result.
    if constexpr (std::is_same<Traits, Utf8Encoding>::value) return r;
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }

  // serialization, little-endian with the count first
  std::uint32_t SerializedSize() const noexcept {
    bool overflow = false;
    // Starts with the 4 bytes of the count. For "abc" the result is 7 for a wide or UTF-8 string,
    // and 8 for the other narrow ones, which also store the zero.
    SafeInteger size(4);
    if constexpr (kWide) {
      // The limit leaves exactly room for the count: 0xFFFFFFFB + 4 is 0xFFFFFFFF. Longer text is
      // cut before the unit that would pass it.
      size.AddFlagged(detail::Utf8Size(begin_, end_, 0xFFFFFFFBu), overflow);
    } else {
      size.AddFlagged(Length(), overflow);
      if (!overflow && !std::is_same<Traits, Utf8Encoding>::value) size.AddFlagged(1, overflow);
    }
    // A size beyond 32 bits is reported as the largest number instead of a wrapped small one.
    return overflow ? 0xFFFFFFFFu : size.Value();
  }
  void Serialize(std::uint8_t*& cursor, std::uint8_t* end) const {
    // Works on a copy of the cursor, so the caller's cursor moves only once everything is written.
    std::uint8_t* out = cursor;
    if constexpr (kWide) {
      std::uint32_t n = detail::Utf8Size(begin_, end_, 0xFFFFFFFBu);
      // Checks the room for count and text together, so a buffer that is too small is refused
      // before the first byte is written.
      WriteRoom(out, end, n + 4);
      WriteU32(out, end, n);
      if (n > 0) {
        char* bytes = reinterpret_cast<char*>(out);
        detail::ConvertInto(begin_, end_, bytes, bytes + n, Utf8Encoding());
        out += n;
      }
    } else {
      WriteRoom(out, end, SerializedSize());
      std::uint32_t len = Length();
      if (std::is_same<Traits, Utf8Encoding>::value) {
        WriteU32(out, end, len);
        WriteBytes(out, end, begin_, len);
      } else {
        // The stored count includes the zero: "abc" becomes 04 00 00 00 61 62 63 00. The UTF-8
        // form stores 3 and no zero.
        WriteU32(out, end, len + 1);
        WriteBytes(out, end, begin_, len);
        WriteU8(out, end, 0);
      }
    }
    cursor = out;
  }
  void Deserialize(const std::uint8_t*& cursor, const std::uint8_t* end) {
    // Reads through a copy, so the caller's cursor stays put when the data is refused.
    const std::uint8_t* in = cursor;
    std::uint32_t n = ReadU32(in, end);
    if constexpr (kWide) {
      if (n == 0) {
        FitCapacity(0);
        end_ = begin_;
        Terminate();
      } else {
        // A count larger than the remaining bytes is refused before memory is allocated for it.
        ReadRoom(in, end, n);
        // Decoded into a new buffer, so that bad UTF-8 leaves the string as it was.
        StringBase decoded(ConvertTag(), in, n);
        Swap(decoded);
        in += n;
      }
    } else if constexpr (std::is_same<Traits, Utf8Encoding>::value) {
      ReadRoom(in, end, n);
      // May throw, and therefore runs before the text is overwritten.
      FitCapacity(n);
      if (n > 0) std::memcpy(begin_, in, n);
      end_ = begin_ + n;
      Terminate();
      in += n;
    } else {
      ReadRoom(in, end, n);
      // The count covers the terminating zero, so even an empty text is stored with count 1.
      if (n == 0) detail::ThrowDeserializationError(nullptr, 0);
      // The last stored byte must be that zero; it is checked before the string is touched.
      if (in[n - 1] != 0) detail::ThrowDeserializationError(__FILE__, __LINE__);
      // One less than the count, because the zero has its own place outside the capacity.
      FitCapacity(n - 1);
      std::memcpy(begin_, in, n);
      end_ = begin_ + (n - 1);
      in += n;
    }
    cursor = in;
  }

 private:
  template <typename, typename, typename>
  friend class StringBase;

  // The encoding used when a conversion names none: ANSI for the wide string, its own encoding for
  // a narrow one.
  typedef typename std::conditional<kWide, AnsiCodePage, Traits>::type DefaultTag;
  struct ConcatTag {};

  StringBase(ConcatTag, const Unit* a, std::uint32_t na, const Unit* b, std::uint32_t nb) {
    InitConcat(a, na, b, nb);
  }

  // Decodes n UTF-8 bytes into a new tight string.
  StringBase(ConvertTag, const std::uint8_t* bytes, std::uint32_t n) {
    const char* first = reinterpret_cast<const char*>(bytes);
    // Used by the wide Deserialize, where OtherUnit is the narrow character type.
    InitConverted<Utf8Encoding>(reinterpret_cast<const OtherUnit*>(first),
                                reinterpret_cast<const OtherUnit*>(first + n));
  }

  static std::uint32_t Min(std::uint32_t a, std::uint32_t b) noexcept { return a < b ? a : b; }
  static bool Within(const Unit* p, const Unit* first, const Unit* last) noexcept {
    // std::less orders pointers of unrelated buffers too, which the plain < does not promise.
    // `last` itself counts as inside, so a pointer to our end is recognised.
    std::less<const Unit*> less;
    return p != nullptr && !less(p, first) && !less(last, p);
  }
  // Bytes of a buffer for a text of `length` units and its terminating zero.
  static std::uint32_t BufferBytes(std::uint32_t length) {
    // Each step throws OutOfRange instead of wrapping to a buffer that is too small. Five 2-byte
    // units need 12 bytes.
    SafeInteger size(length);
    size.Add(1);
    if (sizeof(Unit) == 2) {
      size.TimesTwo();
    } else if (sizeof(Unit) != 1) {
      size.Mul(sizeof(Unit));
    }
    return size.Value();
  }
  static Unit* AllocUnits(std::uint32_t length) { return static_cast<Unit*>(Allocate(BufferBytes(length))); }

  // The zero unit of moved-from strings: never written, never freed, never reallocated; the first
  // change of such a string takes a buffer of its own.
  static Unit* SharedEmpty() noexcept {
    // One per instantiation, so its address serves as the mark of a string without a buffer of its
    // own.
    static Unit unit = 0;
    return &unit;
  }
  static void FreeBuffer(Unit* block) noexcept {
    if (block != SharedEmpty()) Free(block);
  }
  Unit* ReallocateUnits(std::uint32_t bytes) {
    // A failed reallocation throws while `begin_` still holds the old block; callers store the
    // result only afterwards.
    if (begin_ != SharedEmpty()) return static_cast<Unit*>(Reallocate(begin_, bytes));
    // The shared unit did not come from the task allocator and cannot be reallocated. The fresh
    // block gets a zero at once, because callers that keep the text, such as Reserve, do not
    // terminate it again.
    Unit* block = static_cast<Unit*>(Allocate(bytes));
    *block = 0;
    return block;
  }
  // Same choice as ReallocateUnits, but failure is a null result and the old buffer stays valid.
  Unit* ReallocateUnitsNoThrow(std::uint32_t bytes) noexcept {
    if (begin_ != SharedEmpty()) return static_cast<Unit*>(ReallocateNoThrow(begin_, bytes));
    Unit* block = static_cast<Unit*>(AllocateNoThrow(bytes));
    if (block != nullptr) *block = 0;
    return block;
  }
  // Writes the terminating zero; the shared zero unit already is one.
  void Terminate() noexcept {
    // Testing `end_` is enough: in a moved-from string all three pointers are the shared unit.
    if (end_ != SharedEmpty()) *end_ = 0;
  }

  // Units that can be appended without reallocating; the terminating zero's place is not included.
  std::uint32_t Room() const noexcept { return static_cast<std::uint32_t>(cap_ - end_); }

  void InitEmpty() {
    begin_ = AllocUnits(0);
    end_ = cap_ = begin_;
    Terminate();
  }
  // Allocates exactly n units plus the zero and sets the end at once; the caller must then fill
  // the n units.
  void InitTight(std::uint32_t n) {
    begin_ = AllocUnits(n);
    end_ = cap_ = begin_ + n;
    Terminate();
  }
  void InitCopy(const Unit* p, std::uint32_t n) {
    // A null source gives an empty string whatever the count says.
    if (p == nullptr) n = 0;
    InitTight(n);
    if (n > 0) std::memcpy(begin_, p, n * sizeof(Unit));
  }
  void InitConcat(const Unit* a, std::uint32_t na, const Unit* b, std::uint32_t nb) {
    InitTight(SafeInteger(na).Add(nb).Value());
    if (na > 0) std::memcpy(begin_, a, na * sizeof(Unit));
    if (nb > 0) std::memcpy(begin_ + na, b, nb * sizeof(Unit));
  }
  template <typename Tag>
  void InitConverted(const OtherUnit* first, const OtherUnit* last) {
    if (first == nullptr || first == last) {
      InitEmpty();
      return;
    }
    // Measure first, then convert into a block of just that size.
    std::uint32_t m = detail::ConvertedLength(first, last, Tag());
    Unit* block = AllocUnits(m);
    std::uint32_t written;
    try {
      written = detail::ConvertInto(first, last, block, block + m, Tag());
    } catch (...) {
      // The destructor does not run for an object whose constructor throws, so the block must be
      // freed here.
      Free(block);
      throw;
    }
    begin_ = block;
    // The converter may write fewer units than measured; the cap keeps `end_` inside the buffer in
    // any case.
    end_ = block + Min(written, m);
    cap_ = block + m;
    Terminate();
  }

  StringBase& AppendRange(const Unit* p, std::uint32_t n) {
    if (n == 0) return *this;
    if (Room() < n) {
      // Appending our own text: find it again in the moved buffer.
      bool own = Within(p, begin_, end_);
      // Kept as an index because Grow may free the block `p` points into.
      std::size_t offset = own ? static_cast<std::size_t>(p - begin_) : 0;
      Grow(SafeInteger(Length()).Add(n).Value());
      if (own) p = begin_ + offset;
    }
    // The source may lie in this same buffer, so the ranges can overlap.
    std::memmove(end_, p, n * sizeof(Unit));
    end_ += n;
    Terminate();
    return *this;
  }
  StringBase& AppendConverted(const OtherUnit* first, const OtherUnit* last) {
    if (first == last) return *this;
    std::uint32_t m = detail::ConvertedLength(first, last, DefaultTag());
    if (Room() < m) Grow(SafeInteger(Length()).Add(m).Value());
    std::uint32_t written;
    try {
      // Writes from `end_` on, over the terminating zero.
      written = detail::ConvertInto(first, last, end_, end_ + m, DefaultTag());
    } catch (...) {
      // Puts the zero back where the old text ends, so after a failed conversion the string reads
      // as before, perhaps with more capacity.
      Terminate();
      throw;
    }
    end_ += Min(written, m);
    Terminate();
    return *this;
  }

  // Doubles the needed length when it can, else takes exactly what is needed.
  void Grow(std::uint32_t needed) {
    std::uint32_t len = Length();
    bool overflow = false;
    SafeInteger doubled(needed);
    doubled.TimesTwoFlagged(overflow);
    // Taken before the place for the zero is added. For 6 needed units of 2 bytes the capacity is
    // 12 and the block 26 bytes.
    std::uint32_t capacity = doubled.Value();
    if (!overflow) doubled.AddFlagged(1, overflow);
    if (!overflow && sizeof(Unit) != 1) doubled.MulFlagged(sizeof(Unit), overflow);
    Unit* block = overflow ? nullptr : ReallocateUnitsNoThrow(doubled.Value());
    // Reached when doubling overflows or its memory is refused. The second try asks for the exact
    // size and throws if that fails too, with the old text intact.
    if (block == nullptr) {
      block = ReallocateUnits(BufferBytes(needed));
      capacity = needed;
    }
    begin_ = block;
    end_ = block + len;
    cap_ = block + capacity;
  }

  // Keeps the buffer while length <= capacity <= 2 * length, else refits it
  // exactly. The text is kept up to the new capacity; the caller sets end.
  void FitCapacity(std::uint32_t length) {
    std::uint32_t cap = Capacity();
    // With capacity 10, a length of 5 keeps the buffer, while 4 and 11 each get one of exactly
    // that size.
    if (length <= cap && cap - length <= length) return;
    std::uint32_t len = Length();
    Unit* block = ReallocateUnits(BufferBytes(length));
    begin_ = block;
    end_ = block + Min(len, length);
    cap_ = block + length;
  }
  // The refit after the text has already shrunk in place: a failed
  // reallocation keeps the larger buffer, which still holds a valid text.
  void ShrinkToFit(std::uint32_t length) noexcept {
    std::uint32_t cap = Capacity();
    // Callers pass the length of a text already in the buffer, so the subtraction cannot wrap.
    if (cap - length <= length) return;
    // Needs no overflow check, because the size is below that of the existing buffer.
    Unit* block = ReallocateUnitsNoThrow((length + 1) * sizeof(Unit));
    if (block == nullptr) return;
    begin_ = block;
    end_ = block + length;
    cap_ = block + length;
  }

  std::uint32_t FindRange(const Unit* s, std::uint32_t n, std::uint32_t pos) const noexcept {
    std::uint32_t len = Length();
    // This test comes first, so even an empty search text is not found at or behind the end.
    if (pos >= len) return npos;
    if (n == 0) return pos;
    // Guarantees that `len - n` below is at least `pos`.
    if (n > len - pos) return npos;
    const Unit first = s[0];
    for (std::uint32_t i = pos, last = len - n; i <= last; ++i) {
      // Comparing the first unit spares most calls of memcmp when that unit is rare.
      if (begin_[i] == first && std::memcmp(begin_ + i, s, n * sizeof(Unit)) == 0) return i;
    }
    return npos;
  }
  // Searches backward from `pos` for a unit that is in the set, or with `in` false for one that is
  // not. With an empty set the latter matches at the starting index.
  std::uint32_t FindLast(const Unit* set, std::uint32_t n, std::uint32_t pos, bool in) const noexcept {
    std::uint32_t len = Length();
    if (len == 0) return npos;
    for (std::uint32_t i = Min(len - 1, pos) + 1; i-- > 0;) {
      bool found = false;
      for (std::uint32_t j = 0; j < n && !found; ++j) found = set[j] == begin_[i];
      if (found == in) return i;
    }
    return npos;
  }

  static int CompareRanges(const Unit* a, std::uint32_t na, const Unit* b, std::uint32_t nb, bool noCase) {
    // A null text compares as an empty one.
    if (b == nullptr) nb = 0;
    if constexpr (std::is_same<Traits, Utf8Encoding>::value) {
      return CompareUtf8Units(a, na, b, nb, noCase);
    } else {
      return noCase ? CompareUnitsNoCase(a, na, b, nb) : CompareUnitsOrdinal(a, na, b, nb);
    }
  }

  // The owned block, or the shared zero unit after a move; the only one of the three pointers that
  // is freed.
  Unit* begin_;
  // Points to the terminating zero, one behind the last unit of text.
  Unit* end_;
  // End of the usable room; one more unit follows it for the zero of a full buffer.
  Unit* cap_;
};

// Operators of the strings; there are no <= and >=.
template <typename U, typename C, typename T>
bool operator==(const StringBase<U, C, T>& a, const StringBase<U, C, T>& b) {
  // The operators go through CompareNoCase, so texts that differ only in case are equal. Code that
  // must tell them apart has to call Compare.
  return a.CompareNoCase(b) == 0;
}
template <typename U, typename C, typename T>
bool operator!=(const StringBase<U, C, T>& a, const StringBase<U, C, T>& b) {
  return a.CompareNoCase(b) != 0;
}
template <typename U, typename C, typename T>
bool operator<(const StringBase<U, C, T>& a, const StringBase<U, C, T>& b) {
  // Uses the same comparison as ==, so the two agree: in an ordered container, keys that differ
  // only in case are one key.
  return a.CompareNoCase(b) < 0;
}
template <typename U, typename C, typename T>
bool operator>(const StringBase<U, C, T>& a, const StringBase<U, C, T>& b) {
  return a.CompareNoCase(b) > 0;
}
template <typename U, typename C, typename T>
bool operator==(const StringBase<U, C, T>& a, const U* text) {
  // Against a bare pointer the string is measured to its first zero, and a null text equals an
  // empty string.
  return a.CompareNoCase(text) == 0;
}
template <typename U, typename C, typename T>
bool operator!=(const StringBase<U, C, T>& a, const U* text) {
  return a.CompareNoCase(text) != 0;
}
template <typename U, typename C, typename T>
bool operator<(const StringBase<U, C, T>& a, const U* text) {
  return a.CompareNoCase(text) < 0;
}
template <typename U, typename C, typename T>
bool operator>(const StringBase<U, C, T>& a, const U* text) {
  return a.CompareNoCase(text) > 0;
}

}  // namespace pvl
}  // namespace kx

