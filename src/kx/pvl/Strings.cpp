#include "kx/pvl/Strings.h"

#if __has_include("kx/pvl/Utf8.h") && __has_include("kx/pvl/osdep/CodePage.h")
#include "kx/pvl/Utf8.h"
#include "kx/pvl/osdep/CodePage.h"
#define OSTREVO_HAVE_TRANSCODING 1
#endif

#if defined(OSTREVO_HAVE_TRANSCODING)
namespace kx {
namespace pvl {
namespace detail {
// filled in once the transcoding routines exist
}  // namespace detail
}  // namespace pvl
}  // namespace kx
#endif
