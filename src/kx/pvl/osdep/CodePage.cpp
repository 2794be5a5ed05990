/*
 * Converts between 16-bit units and narrow code pages. The Ansi functions turn the name into a
 * page number and go through the system converters, with a measuring call at capacity 0 and a
 * converting call into a real buffer; the New functions chain the two. The Ascii functions map
 * element by element without the system. Empty ranges are answered before a system call, because
 * the system reports failure by returning 0.
 */
#include "kx/pvl/osdep/CodePage.h"

#include <climits>
#include <cstring>

#include "kx/pvl/Allocation.h"
#include "kx/pvl/Exception.h"
#include "kx/pvl/SafeInteger.h"
#include "kx/pvl/TranscodingErrors.h"
#include "kx/pvl/osdep/OSException.h"
#include "platform/TextServices.h"

namespace kx {
namespace pvl {
namespace osdep {

namespace {

// The system's last error is read here, right after the failing call.
[[noreturn]] void ThrowLastError(TranscodingError place) { ThrowAt(WinError(), place); }

// The system converters take int lengths, so a longer range throws here instead of being cut by
// the cast. Expects a count that is not negative.
int SystemCount(std::ptrdiff_t n) {
  if (n > INT_MAX) detail::ThrowSizeOverflow(__FILE__, __LINE__);
  return static_cast<int>(n);
}

// The system converters with the library's 16-bit unit type; on Windows WCHAR
// is a distinct type of the same size.
int ToWide(UINT page, const char* b, const char* e, unsigned short* out, int capacity) {
  // With flags 0, bytes that are invalid in the page do not make the call fail, as they would
  // under MB_ERR_INVALID_CHARS.
  return MultiByteToWideChar(page, 0, b, SystemCount(e - b), reinterpret_cast<LPWSTR>(out), capacity);
}

int ToNarrow(UINT page, const unsigned short* b, const unsigned short* e, char* out, int capacity) {
  // The two null arguments select the system's default character for units the page lacks and
  // forgo the report that it was used.
  return WideCharToMultiByte(page, 0, reinterpret_cast<LPCWSTR>(b), SystemCount(e - b), out, capacity,
                             nullptr, nullptr);
}

std::uint32_t MeasureWide(UINT page, const char* b, const char* e) {
  int n = ToWide(page, b, e, nullptr, 0);
  // The range is not empty here, so 0 can only mean failure. The last error must be read before
  // another system call replaces it.
  if (n == 0) ThrowLastError(kAnsiToWideMeasure);
  return static_cast<std::uint32_t>(n);
}

std::uint32_t MeasureNarrow(UINT page, const unsigned short* b, const unsigned short* e) {
  int n = ToNarrow(page, b, e, nullptr, 0);
  if (n == 0) ThrowLastError(kWideToAnsiMeasure);
  return static_cast<std::uint32_t>(n);
}

std::uint32_t ConvertWide(UINT page, const char* b, const char* e, unsigned short* out,
                          unsigned short*& outEnd) {
  // At capacity 0 the system only measures; its count must not pass for units written.
  if (outEnd == out) ThrowAt(WinError(ERROR_INSUFFICIENT_BUFFER), kAnsiToWideConvert);
  int n = ToWide(page, b, e, out, SystemCount(outEnd - out));
  if (n == 0) ThrowLastError(kAnsiToWideConvert);
  // Moved only after success, so on a throw the caller's outEnd still marks the end of the buffer.
  outEnd = out + n;
  return static_cast<std::uint32_t>(n);
}

std::uint32_t ConvertNarrow(UINT page, const unsigned short* b, const unsigned short* e, char* out,
                            char*& outEnd) {
  if (outEnd == out) ThrowAt(WinError(ERROR_INSUFFICIENT_BUFFER), kWideToAnsiConvert);
  int n = ToNarrow(page, b, e, out, SystemCount(outEnd - out));
  if (n == 0) ThrowLastError(kWideToAnsiConvert);
  outEnd = out + n;
  return static_cast<std::uint32_t>(n);
}

template <typename T>
T* EmptyArray() {
  T* p = new T[1];
  p[0] = 0;
  return p;
}

// "cp932" is left out because its characters can take two bytes, which a one-to-one mapping cannot
// express.
bool IsAsciiName(const char* name) { return name[0] == '\0' || std::strcmp(name, "US-ASCII") == 0; }

}  // namespace

std::uint32_t _GetCodePageID(const char* name) {
  // Page 0 is CP_ACP, the system's ANSI code page, so results under the empty name depend on the
  // machine's settings.
  if (name[0] == '\0') return 0;
  if (std::strcmp(name, "US-ASCII") == 0) return 20127;
  if (std::strcmp(name, "cp932") == 0) return 932;
  ThrowAt(exception::InvalidLocale(), kCodePageName);
}

std::uint32_t AnsiToWideLength(const char* begin, const char* end, const char* name) {
  // Resolved before the empty test, so an unknown name throws even for an empty range.
  UINT page = _GetCodePageID(name);
  return begin == end ? 0 : MeasureWide(page, begin, end);
}

std::uint32_t AnsiToWide(const char* begin, const char* end, const char* name, unsigned short* out,
                         unsigned short*& outEnd) {
  UINT page = _GetCodePageID(name);
  if (begin == end) {
    outEnd = out;
    return 0;
  }
  return ConvertWide(page, begin, end, out, outEnd);
}

std::uint32_t WideToAnsiLength(const unsigned short* begin, const unsigned short* end, const char* name) {
  UINT page = _GetCodePageID(name);
  return begin == end ? 0 : MeasureNarrow(page, begin, end);
}

std::uint32_t WideToAnsi(const unsigned short* begin, const unsigned short* end, const char* name, char* out,
                         char*& outEnd) {
  UINT page = _GetCodePageID(name);
  // Two null pointers also count as an empty range, and outEnd must still report that nothing was
  // written.
  if (begin == end) {
    outEnd = out;
    return 0;
  }
  return ConvertNarrow(page, begin, end, out, outEnd);
}

unsigned short* AnsiToWideNew(const char* begin, const char* end, const char* name) {
  // Comes before the name lookup, unlike in AnsiToWide, so an empty range gives an empty string
  // whatever the name.
  if (begin == end) return EmptyArray<unsigned short>();
  UINT page = _GetCodePageID(name);
  std::uint32_t n = MeasureWide(page, begin, end);
  SafeInteger count(n);
  count.Add(1);
  // Doubles a temporary, leaving count in elements for new[].
  SafeInteger(count).TimesTwo();
  AutoArray<unsigned short> array(new unsigned short[count.Value()]);
  // The capacity leaves the last element for the zero, whatever the system answers.
  unsigned short* last = array.Get() + n;
  // last goes in as the end of the capacity and comes back as the end of the text. For "abc" in
  // US-ASCII, n is 3, four elements are allocated, and the zero lands at index 3.
  ConvertWide(page, begin, end, array.Get(), last);
  *last = 0;
  return array.Release();
}

unsigned short* AnsiToWideNew(const char* text, int maximum, const char* name) {
  std::size_t n = 0;
  if (text != nullptr && maximum > 0) {
    // For the bytes "ab", zero, "cd" and maximum 5 the zero is found at 2, so n is 2; with maximum
    // 1 none is found and n is 1.
    const void* zero = std::memchr(text, 0, static_cast<std::size_t>(maximum));
    n = zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - text)
                        : static_cast<std::size_t>(maximum);
  }
  return AnsiToWideNew(text, text + n, name);
}

char* WideToAnsiNew(const unsigned short* begin, const unsigned short* end, const char* name) {
  if (begin == end) return EmptyArray<char>();
  UINT page = _GetCodePageID(name);
  std::uint32_t n = MeasureNarrow(page, begin, end);
  SafeInteger count(n);
  count.Add(1);
  AutoArray<char> array(new char[count.Value()]);
  char* last = array.Get() + n;
  ConvertNarrow(page, begin, end, array.Get(), last);
  *last = 0;
  return array.Release();
}

char* WideToAnsiNew(const unsigned short* text, const char* name) {
  const unsigned short* end = text;
  // A null text skips the scan and reaches the range form as an empty range, which returns an
  // empty string.
  if (end != nullptr) {
    while (*end != 0) ++end;
  }
  return WideToAnsiNew(text, end, name);
}

std::uint32_t AsciiToWide(const char* begin, const char* end, const char* name, unsigned short* out,
                          unsigned short*& outEnd) {
  if (!IsAsciiName(name)) ThrowAt(exception::InvalidLocale(), kAsciiToWideName);
  std::ptrdiff_t n = end - begin;
  // The buffer condition is reported as detected; the thread's last error
  // belongs to whatever system call came before.
  if (n > outEnd - out) ThrowAt(WinError(ERROR_INSUFFICIENT_BUFFER), kAsciiToWideBuffer);
  // The unsigned cast keeps 0xE9 as 0x00E9; a signed char would be sign-extended to 0xFFE9.
  for (std::ptrdiff_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(begin[i]);
  outEnd = out + n;
  return static_cast<std::uint32_t>(n);
}

std::uint32_t WideToAscii(const unsigned short* begin, const unsigned short* end, const char* name, char* out,
                          char*& outEnd) {
  if (!IsAsciiName(name)) ThrowAt(exception::InvalidLocale(), kWideToAsciiName);
  std::ptrdiff_t n = end - begin;
  if (n > outEnd - out) ThrowAt(WinError(ERROR_INSUFFICIENT_BUFFER), kWideToAsciiBuffer);
  for (std::ptrdiff_t i = 0; i < n; ++i) out[i] = begin[i] <= 0xFF ? static_cast<char>(begin[i]) : '?';
  outEnd = out + n;
  return static_cast<std::uint32_t>(n);
}

}  // namespace osdep
}  // namespace pvl
}  // namespace kx
