// Byte cursors over serialization buffers: unsigned 32-bit values are
// little-endian and unaligned. Every routine checks the room first and
// leaves the cursor where it was when it throws.
#pragma once

#include <cstdint>

namespace kx {
namespace pvl {

// Reading throws DeserializationError, writing BufferOverflow.
std::uint32_t ReadU32(const std::uint8_t*& cursor, const std::uint8_t* end);
void ReadBytes(const std::uint8_t*& cursor, const std::uint8_t* end, void* out, std::uint32_t n);
void WriteU32(std::uint8_t*& cursor, std::uint8_t* end, std::uint32_t value);
void WriteU8(std::uint8_t*& cursor, std::uint8_t* end, std::uint8_t value);
void WriteBytes(std::uint8_t*& cursor, std::uint8_t* end, const void* in, std::uint32_t n);

// end − cursor, when at least n bytes remain.
std::uint32_t ReadRoom(const std::uint8_t* cursor, const std::uint8_t* end, std::uint32_t n);
std::uint32_t WriteRoom(const std::uint8_t* cursor, const std::uint8_t* end, std::uint32_t n);

}  // namespace pvl
}  // namespace kx
