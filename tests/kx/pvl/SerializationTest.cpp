/*
 * Tests reading and writing of raw bytes through a cursor and an end pointer. A successful call
 * moves the cursor behind what it handled, so calls can follow one another; a call that finds too
 * little room throws and leaves the cursor where it was. Writers throw BufferOverflow, readers
 * DeserializationError.
 */
#include "kx/pvl/Serialization.h"

#include <gtest/gtest.h>

#include <vector>

#include "kx/pvl/Exception.h"

namespace {

using kx::pvl::exception::BufferOverflow;
using kx::pvl::exception::DeserializationError;

TEST(Serialization, WritesLittleEndianAndAdvances) {
  // The three writes take 4 + 1 + 3 = 8 bytes, so one of the nine is left for the room queries.
  std::uint8_t buffer[9] = {};
  std::uint8_t* cursor = buffer;
  kx::pvl::WriteU32(cursor, buffer + 9, 0x04030201u);
  kx::pvl::WriteU8(cursor, buffer + 9, 0xAB);
  kx::pvl::WriteBytes(cursor, buffer + 9, "xyz", 3);
  EXPECT_EQ(cursor, buffer + 8);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8),
            (std::vector<std::uint8_t>{1, 2, 3, 4, 0xAB, 'x', 'y', 'z'}));
  EXPECT_EQ(kx::pvl::WriteRoom(cursor, buffer + 9, 1), 1u);

  const std::uint8_t* in = buffer;
  EXPECT_EQ(kx::pvl::ReadU32(in, buffer + 9), 0x04030201u);
  char out[4] = {};
  // Starts at the fifth byte and takes 0xAB, x, y and z, which puts 'x' at index 1.
  kx::pvl::ReadBytes(in, buffer + 9, out, 4);
  EXPECT_EQ(in, buffer + 8);
  EXPECT_EQ(out[1], 'x');
  EXPECT_EQ(kx::pvl::ReadRoom(in, buffer + 9, 0), 1u);
}

TEST(Serialization, ShortAreasThrowAndKeepTheCursor) {
  std::uint8_t buffer[3] = {7, 8, 9};
  std::uint8_t* out = buffer;
  const std::uint8_t* in = buffer;
  EXPECT_THROW(kx::pvl::WriteU32(out, buffer + 3, 1), BufferOverflow);
  EXPECT_THROW(kx::pvl::WriteBytes(out, buffer + 3, "abcd", 4), BufferOverflow);
  // With the cursor at the end even a single byte has no room.
  EXPECT_THROW(kx::pvl::WriteU8(out, buffer, 1), BufferOverflow);
  EXPECT_THROW(kx::pvl::WriteRoom(out, buffer + 3, 4), BufferOverflow);
  EXPECT_EQ(out, buffer);
  EXPECT_THROW(kx::pvl::ReadU32(in, buffer + 3), DeserializationError);
  char sink[4];
  EXPECT_THROW(kx::pvl::ReadBytes(in, buffer + 3, sink, 4), DeserializationError);
  EXPECT_THROW(kx::pvl::ReadRoom(in, buffer + 3, 4), DeserializationError);
  EXPECT_EQ(in, buffer);
  // A cursor behind the end has no room at all.
  EXPECT_THROW(kx::pvl::ReadRoom(buffer + 3, buffer + 1, 1), DeserializationError);
  try {
    kx::pvl::ReadU32(in, buffer + 3);
  } catch (const DeserializationError& e) {
    // These exceptions carry no throw position, unlike those thrown by the string classes.
    EXPECT_EQ(e.Line(), 0);
    EXPECT_EQ(e.File(), nullptr);
  }
  // None of the failed writes may have stored a part of its data before it noticed the shortage.
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 3), (std::vector<std::uint8_t>{7, 8, 9}));
}

}  // namespace
