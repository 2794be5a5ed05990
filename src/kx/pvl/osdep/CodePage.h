// Conversions between UTF-16 and the narrow code pages through the
// operating system's converters. A code page is named by one of exactly
// three names, compared byte for byte: "" (the system ANSI code page),
// "US-ASCII" and "cp932".
//
// Ranges are (begin, end) with end exclusive. The converters take the output
// end by reference: on entry the end of the buffer, on return the end of what
// was written. They write no terminating zero.
#pragma once

#include <cstdint>

namespace kx {
namespace pvl {
namespace osdep {

// 0, 20127 or 932; any other name throws InvalidLocale.
std::uint32_t _GetCodePageID(const char* name);

std::uint32_t AnsiToWideLength(const char* begin, const char* end, const char* name);
std::uint32_t AnsiToWide(const char* begin, const char* end, const char* name, unsigned short* out,
                         unsigned short*& outEnd);
std::uint32_t WideToAnsiLength(const unsigned short* begin, const unsigned short* end, const char* name);
std::uint32_t WideToAnsi(const unsigned short* begin, const unsigned short* end, const char* name, char* out,
                         char*& outEnd);

// New zero-terminated arrays from new[]; the caller frees them with delete[].
unsigned short* AnsiToWideNew(const char* begin, const char* end, const char* name);
// The bytes before the first zero byte, at most `maximum` (none when it is 0 or less).
unsigned short* AnsiToWideNew(const char* text, int maximum, const char* name);
char* WideToAnsiNew(const unsigned short* begin, const unsigned short* end, const char* name);
char* WideToAnsiNew(const unsigned short* text, const char* name);

// Without the system: bytes widen to units of the same value; units above
// 0xFF narrow to "?". The name must be "" or "US-ASCII".
std::uint32_t AsciiToWide(const char* begin, const char* end, const char* name, unsigned short* out,
                          unsigned short*& outEnd);
std::uint32_t WideToAscii(const unsigned short* begin, const unsigned short* end, const char* name, char* out,
                          char*& outEnd);

}  // namespace osdep
}  // namespace pvl
}  // namespace kx
