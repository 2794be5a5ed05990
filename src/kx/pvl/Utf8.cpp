/*
 * Converts text both ways between UTF-8 and 16-bit units. Decode handles one incoming sequence
 * beyond ASCII and the single-unit WideToUtf8 one outgoing unit; the range functions loop over
 * them. The range forms wrap the cursor forms and treat a cursor left short of the end as
 * overflow. The New functions measure first and convert second, so the input must not change in
 * between.
 */
#include "kx/pvl/Utf8.h"

#include "kx/pvl/Allocation.h"
#include "kx/pvl/Exception.h"
#include "kx/pvl/SafeInteger.h"
#include "kx/pvl/TranscodingErrors.h"

namespace kx {
namespace pvl {

namespace {

[[noreturn]] void ThrowInvalidSequence(TranscodingError place) { ThrowAt(exception::InvalidSequence(), place); }

inline bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the sequence at p (p < end) and returns its length; never reads at
// or after `end`. `pastEnd` names the caller in the failure.
inline std::ptrdiff_t Decode(const unsigned char* p, const unsigned char* end, unsigned short& unit,
                             TranscodingError pastEnd) {
  unsigned char b0 = p[0];
  if (b0 < 0x80) {
    unit = b0;
    return 1;
  }
  if (b0 < 0xE0) {
    // Leads 0x80 to 0xBF are stray continuation bytes, and 0xC0 and 0xC1 could encode just values
    // below 0x80, which belong in one byte.
    if (b0 < 0xC2) ThrowInvalidSequence(kUtf8BadTwoByte);
    if (end - p < 2) ThrowInvalidSequence(pastEnd);
    if (!IsContinuation(p[1])) ThrowInvalidSequence(kUtf8BadTwoByte);
    // For C3 A9 this gives (0x03 << 6) | 0x29 = 0xE9.
    unit = static_cast<unsigned short>(((b0 & 0x1F) << 6) | (p[1] & 0x3F));
    return 2;
  }
  if (b0 < 0xF0) {
    if (end - p < 3) ThrowInvalidSequence(pastEnd);
    // After 0xE0 a second byte below 0xA0 would give a value under 0x800, which two bytes already
    // hold. ED A0 80 passes and yields the surrogate 0xD800.
    if (!IsContinuation(p[1]) || !IsContinuation(p[2]) || (b0 == 0xE0 && p[1] < 0xA0))
      ThrowInvalidSequence(kUtf8BadThreeByte);
    unit = static_cast<unsigned short>(((b0 & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
    return 3;
  }
  ThrowInvalidSequence(kUtf8FourByte);
}

inline std::uint32_t Utf8Size(unsigned short u) { return u < 0x80 ? 1 : (u < 0x800 ? 2 : 3); }

// Where plain char is signed, bytes from 0x80 up are negative and would pass the b0 < 0x80 test as
// ASCII.
const unsigned char* Bytes(const char* p) { return reinterpret_cast<const unsigned char*>(p); }

template <typename T>
T* EmptyArray() {
  T* p = new T[1];
  p[0] = 0;
  return p;
}

}  // namespace

std::uint32_t Utf8ToWideLength(const char* begin, const char* end) {
  if (begin == nullptr || begin >= end) return 0;
  const unsigned char* p = Bytes(begin);
  const unsigned char* e = Bytes(end);
  std::uint32_t n = 0;
  unsigned short unit;
  while (p < e) {
    // An ASCII byte leaves unit unset, since just the count matters here. Longer sequences go
    // through the full decoder, so malformed input already throws while measuring.
    p += *p < 0x80 ? 1 : Decode(p, e, unit, kUtf8PastEndInRange);
    ++n;
  }
  return n;
}

std::uint32_t Utf8ToWide(const char** cursor, const char* end, unsigned short* out, unsigned short* outEnd) {
  // Checked before the input, so a null output throws even when there is nothing to convert. An
  // empty buffer (out == outEnd) is accepted and consumes nothing.
  if (out == nullptr || out > outEnd)
    ThrowAt(exception::InvalidArgument(), kUtf8ToWideArgument);
  if (cursor == nullptr || *cursor == nullptr || *cursor >= end) return 0;
  const unsigned char* p = Bytes(*cursor);
  const unsigned char* e = Bytes(end);
  unsigned short* o = out;
  while (o < outEnd && p < e) {
    if (*p < 0x80) {
      *o++ = *p++;
    } else {
      // The cursor stays on a sequence that fails.
      *cursor = reinterpret_cast<const char*>(p);
      // Decode stores through a reference to the current element. If it throws, the units before
      // this sequence are already in the buffer.
      p += Decode(p, e, *o++, kUtf8PastEndInRange);
    }
  }
  *cursor = reinterpret_cast<const char*>(p);
  return static_cast<std::uint32_t>(o - out);
}

std::uint32_t Utf8ToWide(const char* begin, const char* end, unsigned short* out, unsigned short* outEnd) {
  const char* cursor = begin;
  std::uint32_t n = Utf8ToWide(&cursor, end, out, outEnd);
  // A null begin leaves the cursor null and counts as empty input, not as overflow.
  if (cursor != nullptr && cursor < end)
    ThrowAt(exception::BufferOverflow(), kUtf8ToWideOverflow);
  return n;
}

// With limit 5 and two units of three bytes each, the first makes sum 3, the second needs 3 with 2
// left, and the result is 3.
std::uint32_t WideToUtf8Length(const unsigned short* begin, const unsigned short* end, std::uint32_t limit) {
  if (begin == nullptr || begin >= end) return 0;
  std::uint32_t sum = 0;
  for (const unsigned short* p = begin; p < end; ++p) {
    std::uint32_t n = Utf8Size(*p);
    if (n > limit - sum) break;  // also the 32-bit overflow test: limit - sum never wraps
    sum += n;
  }
  return sum;
}

std::uint32_t WideToUtf8Length(const unsigned short* begin, const unsigned short* end) {
  // The largest 32-bit value as limit makes the count of a longer text stop short instead of
  // wrapping.
  return WideToUtf8Length(begin, end, 0xFFFFFFFFu);
}

std::uint32_t WideToUtf8Length(const unsigned short* text) {
  if (text == nullptr) return 0;
  const unsigned short* end = text;
  while (*end != 0) ++end;
  return WideToUtf8Length(text, end, 0xFFFFFFFFu);
}

int WideToUtf8(unsigned short u, char* out, char* outEnd) noexcept {
  std::uint32_t n = Utf8Size(u);
  if (out == nullptr || out > outEnd || static_cast<std::uint32_t>(outEnd - out) < n) return -2;
  if (n == 1) {
    out[0] = static_cast<char>(u);
  } else if (n == 2) {
    out[0] = static_cast<char>(0xC0 | (u >> 6));
    out[1] = static_cast<char>(0x80 | (u & 0x3F));
  } else {
    // 0x20AC becomes E2 82 AC: 0xE0 | 0x02, then 0x80 | 0x02, then 0x80 | 0x2C.
    out[0] = static_cast<char>(0xE0 | (u >> 12));
    out[1] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (u & 0x3F));
  }
  return static_cast<int>(n);
}

std::uint32_t WideToUtf8(const unsigned short** cursor, const unsigned short* end, char* out, char* outEnd) {
  if (out == nullptr || out > outEnd)
    ThrowAt(exception::InvalidArgument(), kWideToUtf8Argument);
  if (cursor == nullptr || *cursor == nullptr || *cursor >= end) return 0;
  const unsigned short* p = *cursor;
  char* o = out;
  while (p < end) {
    int n = WideToUtf8(*p, o, outEnd);
    if (n < 0) break;  // a unit is never begun unless it fits whole
    o += n;
    ++p;
  }
  *cursor = p;
  return static_cast<std::uint32_t>(o - out);
}

std::uint32_t WideToUtf8(const unsigned short* begin, const unsigned short* end, char* out, char* outEnd) {
  const unsigned short* cursor = begin;
  std::uint32_t n = WideToUtf8(&cursor, end, out, outEnd);
  if (cursor != nullptr && cursor < end)
    ThrowAt(exception::BufferOverflow(), kWideToUtf8Overflow);
  return n;
}

const char* Utf8DecodeNext(const char* pos, const char* end, unsigned short& unit) {
  // A decoded zero byte also stores 0, so a caller recognizes the end by the position that did not
  // move, not by the unit.
  if (pos == nullptr || pos == end) {
    unit = 0;
    return pos;
  }
  return pos + Decode(Bytes(pos), Bytes(end), unit, kUtf8PastEndInDecodeNext);
}

unsigned short* Utf8ToWideNew(const char* text, std::uint32_t length) {
  if (text == nullptr) return EmptyArray<unsigned short>();
  const char* end = text + length;
  std::uint32_t n = Utf8ToWideLength(text, end);
  SafeInteger count(n);
  count.Add(1);
  // The doubling runs on a temporary, so count stays n + 1, the number of elements that new[]
  // takes.
  SafeInteger(count).TimesTwo();
  AutoArray<unsigned short> array(new unsigned short[count.Value()]);
  const char* cursor = text;
  // The capacity leaves the last element for the zero.
  std::uint32_t written = Utf8ToWide(&cursor, end, array.Get(), array.Get() + n);
  if (cursor < end) ThrowAt(exception::BufferOverflow(), kUtf8ToWideNewOverflow);
  array[written] = 0;
  return array.Release();
}

char* WideToUtf8New(const unsigned short* begin, const unsigned short* end) {
  if (begin == nullptr) return EmptyArray<char>();
  std::uint32_t n = WideToUtf8Length(begin, end);
  SafeInteger count(n);
  count.Add(1);
  AutoArray<char> array(new char[count.Value()]);
  const unsigned short* cursor = begin;
  std::uint32_t written = WideToUtf8(&cursor, end, array.Get(), array.Get() + n);
  // Input is left over here when the measured length stopped at the 32-bit limit.
  if (cursor < end) ThrowAt(exception::BufferOverflow(), kWideToUtf8NewOverflow);
  array[written] = 0;
  return array.Release();
}

char* WideToUtf8New(const unsigned short* text) {
  if (text == nullptr) return EmptyArray<char>();
  const unsigned short* end = text;
  while (*end != 0) ++end;
  return WideToUtf8New(text, end);
}

}  // namespace pvl
}  // namespace kx
