/*
 * Throws the errors of the string template from outside its header, which only declares these
 * functions, because the exception classes hold strings themselves. Each one attaches the source
 * position its caller passes.
 */
#include "kx/pvl/StringBase.h"

#include "kx/pvl/Exception.h"

namespace kx {
namespace pvl {
namespace detail {

void ThrowOffsetOutOfRange(const char* file, int line) {
  throw exception::Locate(exception::OutOfRange2("String offset out of range"), file, line);
}

void ThrowStringTooLarge(const char* file, int line) {
  throw exception::Locate(exception::BoundExceeded2("Resulting string too large"), file, line);
}

void ThrowDeserializationError(const char* file, int line) {
  throw exception::Locate(exception::DeserializationError(), file, line);
}

}  // namespace detail
}  // namespace pvl
}  // namespace kx
