/*
 * Reads and writes integers and byte runs at a moving cursor. Each routine first asks ReadRoom or
 * WriteRoom, which throw when too little is left, and moves the cursor only after the bytes are
 * copied.
 */
#include "kx/pvl/Serialization.h"

#include <cstring>

#include "kx/pvl/Exception.h"

namespace kx {
namespace pvl {

namespace {
// A cursor at or behind end has no room; it never counts as negative room.
std::uint32_t Room(const std::uint8_t* cursor, const std::uint8_t* end) {
  // A null pointer also means no room; a request for zero bytes still passes then.
  if (cursor == nullptr || end == nullptr || cursor >= end) return 0;
  std::size_t room = static_cast<std::size_t>(end - cursor);
  // Caps a longer distance instead of cutting off its high bits: 0x100000001 bytes would otherwise
  // look like 1.
  return room > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(room);
}
}  // namespace

std::uint32_t ReadRoom(const std::uint8_t* cursor, const std::uint8_t* end, std::uint32_t n) {
  std::uint32_t room = Room(cursor, end);
  if (room < n) throw exception::DeserializationError();
  return room;
}

std::uint32_t WriteRoom(const std::uint8_t* cursor, const std::uint8_t* end, std::uint32_t n) {
  std::uint32_t room = Room(cursor, end);
  if (room < n) throw exception::BufferOverflow();
  return room;
}

std::uint32_t ReadU32(const std::uint8_t*& cursor, const std::uint8_t* end) {
  ReadRoom(cursor, end, 4);
  // Built byte by byte, so neither alignment nor the machine's byte order matters: 01 02 00 00
  // gives 513.
  std::uint32_t value = static_cast<std::uint32_t>(cursor[0]) | static_cast<std::uint32_t>(cursor[1]) << 8 |
                        static_cast<std::uint32_t>(cursor[2]) << 16 |
                        static_cast<std::uint32_t>(cursor[3]) << 24;
  cursor += 4;
  return value;
}

void ReadBytes(const std::uint8_t*& cursor, const std::uint8_t* end, void* out, std::uint32_t n) {
  ReadRoom(cursor, end, n);
  // A zero count skips memcpy, whose pointers must be valid even when nothing is copied.
  if (n > 0) std::memcpy(out, cursor, n);
  cursor += n;
}

void WriteU32(std::uint8_t*& cursor, std::uint8_t* end, std::uint32_t value) {
  WriteRoom(cursor, end, 4);
  // Lowest byte first, the mirror of ReadU32: 513 becomes 01 02 00 00.
  for (int i = 0; i < 4; ++i) cursor[i] = static_cast<std::uint8_t>(value >> (8 * i));
  cursor += 4;
}

void WriteU8(std::uint8_t*& cursor, std::uint8_t* end, std::uint8_t value) {
  WriteRoom(cursor, end, 1);
  *cursor++ = value;
}

void WriteBytes(std::uint8_t*& cursor, std::uint8_t* end, const void* in, std::uint32_t n) {
  WriteRoom(cursor, end, n);
  if (n > 0) std::memcpy(cursor, in, n);
  cursor += n;
}

}  // namespace pvl
}  // namespace kx
