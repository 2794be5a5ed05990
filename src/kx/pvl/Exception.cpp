/*
 * Gives each exception class its message and its status number. The plain classes answer with a
 * literal, while the classes ending in 2 build their text once, at construction, and inherit the
 * number of their base.
 */
#include "kx/pvl/Exception.h"

namespace kx {
namespace pvl {
namespace exception {

namespace {
// The message of a "2" class: its base's text, ": " and the detail.
LocalString Prefixed(const char* prefix, std::uint32_t prefixLength, const LocalString& detail) {
  // The prefix length is passed in by hand and excludes the terminating zero, so it must be
  // changed together with the literal: "Out of range: " has 14 characters.
  LocalString message(prefix, prefixLength);
  // Reserves the exact final length, so that Append finds room and does not grow to twice the
  // size. A prefix of 14 and a detail of 26 reserve 40. A sum beyond 32 bits throws OutOfRange.
  message.Reserve(SafeInteger(prefixLength).Add(detail.Length()).Value());
  message.Append(detail);
  return message;
}
}  // namespace

const char* Exception::what() const noexcept { return "unspecified exception"; }
// The fallback number for a class that does not override StatusCode.
std::int32_t Exception::StatusCode() const noexcept { return -1; }

const char* OutOfRange::what() const noexcept { return "Out of range"; }
std::int32_t OutOfRange::StatusCode() const noexcept { return kStatusOutOfRange; }

OutOfRange2::OutOfRange2(const LocalString& detail) : message_(Prefixed("Out of range: ", 14, detail)) {}
// The pointer leads into this object's own message, so it is valid only as long as the exception
// lives.
const char* OutOfRange2::what() const noexcept { return message_.CStr(); }

const char* BoundExceeded::what() const noexcept { return "A request was made that would exceed the bounds"; }
// Shares its number with OutOfRange, so a caller that sees only the status cannot tell the two
// apart.
std::int32_t BoundExceeded::StatusCode() const noexcept { return kStatusOutOfRange; }

BoundExceeded2::BoundExceeded2(const LocalString& detail)
    : message_(Prefixed("A request was made that would exceed the bounds: ", 49, detail)) {}
const char* BoundExceeded2::what() const noexcept { return message_.CStr(); }

const char* BufferOverflow::what() const noexcept { return "Buffer overflowed"; }
std::int32_t BufferOverflow::StatusCode() const noexcept { return static_cast<std::int32_t>(0x8ABC7017u); }

const char* DeserializationError::what() const noexcept { return "Failed to deserialize"; }
std::int32_t DeserializationError::StatusCode() const noexcept {
  return static_cast<std::int32_t>(0x8ABC7014u);
}

const char* InvalidArgument::what() const noexcept { return "Invalid argument(s)"; }
std::int32_t InvalidArgument::StatusCode() const noexcept { return static_cast<std::int32_t>(0x8ABC700Fu); }

InvalidArgument2::InvalidArgument2(const LocalString& detail)
    : message_(Prefixed("Invalid argument(s): ", 21, detail)) {}
const char* InvalidArgument2::what() const noexcept { return message_.CStr(); }

const char* InvalidSequence::what() const noexcept { return "Invalid UTF8 encoding sequence"; }
std::int32_t InvalidSequence::StatusCode() const noexcept { return static_cast<std::int32_t>(0x8ABC7030u); }

const char* InvalidLocale::what() const noexcept { return "Invalid locale"; }
std::int32_t InvalidLocale::StatusCode() const noexcept { return static_cast<std::int32_t>(0x8ABC7024u); }

}  // namespace exception
}  // namespace pvl
}  // namespace kx
