#include "kx/pvl/SafeInteger.h"

#include "kx/pvl/Exception.h"

namespace kx {
namespace pvl {
namespace detail {

void ThrowSizeOverflow(const char* file, int line) {
  throw exception::Locate(exception::OutOfRange(), file, line);
}

}  // namespace detail
}  // namespace pvl
}  // namespace kx
