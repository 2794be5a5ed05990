/*
 * Converts between 8-bit text and 16-bit units for the string types, choosing the encoding at
 * compile time from the type of the unnamed last argument. The work is split in two:
 * ConvertedLength measures a range, and ConvertInto writes it to the buffer the caller supplies
 * between out and outEnd. The two code page types go to the osdep routines under a page name,
 * while Utf8Encoding goes to the UTF-8 routines. No buffer or state is held here.
 */
#include "kx/pvl/Strings.h"

#include "kx/pvl/Utf8.h"
#include "kx/pvl/osdep/CodePage.h"

namespace kx {
namespace pvl {
namespace detail {

namespace {
// A text has to be measured under the same page it is then written with, or the length would not
// fit the result; both steps and both directions take the name from these constants.
constexpr const char* kAnsi = "";
constexpr const char* kAscii = "US-ASCII";

// The pointers are this function's own copies, so the caller's keep their values whatever the call
// does with them.
std::uint32_t Widen(const char* b, const char* e, unsigned short* out, unsigned short* outEnd,
                    const char* page) {
  unsigned short* end = outEnd;
  return osdep::AnsiToWide(b, e, page, out, end);
}
std::uint32_t Narrow(const unsigned short* b, const unsigned short* e, char* out, char* outEnd,
                     const char* page) {
  char* end = outEnd;
  return osdep::WideToAnsi(b, e, page, out, end);
}
}  // namespace

std::uint32_t ConvertedLength(const char* b, const char* e, AnsiCodePage) {
  return osdep::AnsiToWideLength(b, e, kAnsi);
}
std::uint32_t ConvertedLength(const char* b, const char* e, AsciiCodePage) {
  return osdep::AnsiToWideLength(b, e, kAscii);
}
std::uint32_t ConvertedLength(const char* b, const char* e, Utf8Encoding) { return Utf8ToWideLength(b, e); }

std::uint32_t ConvertInto(const char* b, const char* e, unsigned short* out, unsigned short* outEnd,
                          AnsiCodePage) {
  return Widen(b, e, out, outEnd, kAnsi);
}
std::uint32_t ConvertInto(const char* b, const char* e, unsigned short* out, unsigned short* outEnd,
                          AsciiCodePage) {
  return Widen(b, e, out, outEnd, kAscii);
}
std::uint32_t ConvertInto(const char* b, const char* e, unsigned short* out, unsigned short* outEnd,
                          Utf8Encoding) {
  return Utf8ToWide(b, e, out, outEnd);
}

std::uint32_t ConvertedLength(const unsigned short* b, const unsigned short* e, AnsiCodePage) {
  return osdep::WideToAnsiLength(b, e, kAnsi);
}
std::uint32_t ConvertedLength(const unsigned short* b, const unsigned short* e, AsciiCodePage) {
  return osdep::WideToAnsiLength(b, e, kAscii);
}
std::uint32_t ConvertedLength(const unsigned short* b, const unsigned short* e, Utf8Encoding) {
  return WideToUtf8Length(b, e);
}

std::uint32_t ConvertInto(const unsigned short* b, const unsigned short* e, char* out, char* outEnd,
                          AnsiCodePage) {
  return Narrow(b, e, out, outEnd, kAnsi);
}
std::uint32_t ConvertInto(const unsigned short* b, const unsigned short* e, char* out, char* outEnd,
                          AsciiCodePage) {
  return Narrow(b, e, out, outEnd, kAscii);
}
std::uint32_t ConvertInto(const unsigned short* b, const unsigned short* e, char* out, char* outEnd,
                          Utf8Encoding) {
  return WideToUtf8(b, e, out, outEnd);
}

// Unlike ConvertedLength, this hands a limit on to the measurement.
std::uint32_t Utf8Size(const unsigned short* b, const unsigned short* e, std::uint32_t limit) {
  return WideToUtf8Length(b, e, limit);
}

}  // namespace detail
}  // namespace pvl
}  // namespace kx
