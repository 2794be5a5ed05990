// UTF-8 of single 16-bit units: each unit, a surrogate included, is one to
// three bytes by itself, so text above U+FFFF travels as two three-byte
// sequences. Four-byte and overlong sequences are refused.
//
// Ranges are (begin, end) with end exclusive; counts are in the range's own
// units. The converters write no terminating zero. The cursor forms advance
// the input cursor past what they consumed; the range forms throw
// BufferOverflow when the output filled before the input ended.
#pragma once

#include <cstdint>

namespace kx {
namespace pvl {

// Number of UTF-16 units the bytes decode to.
std::uint32_t Utf8ToWideLength(const char* begin, const char* end);
std::uint32_t Utf8ToWide(const char* begin, const char* end, unsigned short* out, unsigned short* outEnd);
std::uint32_t Utf8ToWide(const char** cursor, const char* end, unsigned short* out, unsigned short* outEnd);

// Number of UTF-8 bytes; the limited form stops before the unit whose bytes
// would make the sum exceed `limit`.
std::uint32_t WideToUtf8Length(const unsigned short* begin, const unsigned short* end);
std::uint32_t WideToUtf8Length(const unsigned short* begin, const unsigned short* end, std::uint32_t limit);
std::uint32_t WideToUtf8Length(const unsigned short* text);
std::uint32_t WideToUtf8(const unsigned short* begin, const unsigned short* end, char* out, char* outEnd);
std::uint32_t WideToUtf8(const unsigned short** cursor, const unsigned short* end, char* out, char* outEnd);
// One unit; the number of bytes written, or -2 when they do not fit whole.
int WideToUtf8(unsigned short unit, char* out, char* outEnd) noexcept;

// Decodes the sequence at `pos` into `unit` and returns the position after it;
// at the end (or for a null position) stores 0 and returns `pos`.
const char* Utf8DecodeNext(const char* pos, const char* end, unsigned short& unit);

// New zero-terminated arrays from new[]; the caller frees them with delete[].
unsigned short* Utf8ToWideNew(const char* text, std::uint32_t length);
char* WideToUtf8New(const unsigned short* begin, const unsigned short* end);
char* WideToUtf8New(const unsigned short* text);

}  // namespace pvl
}  // namespace kx
