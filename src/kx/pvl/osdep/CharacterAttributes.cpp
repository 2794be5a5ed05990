/*
 * Builds the standard-library locales behind the character tests and looks up their narrow and
 * wide ctype facets once per object, so that each test is a direct facet call. The constructors
 * set locale_ first and then call BindFacets, which depends on it.
 */
#include "kx/pvl/osdep/CharacterAttributes.h"

#include <exception>

#include "kx/pvl/Exception.h"

namespace kx {
namespace pvl {
namespace osdep {

namespace {

std::locale BuildDefaultLocale() {
  try {
    return std::locale("");
  } catch (const std::exception&) {
    return std::locale::classic();
  }
}

std::locale BuildNamedLocale(const char* name) {
  try {
    return std::locale(name);
  } catch (const std::exception& e) {
    throw exception::Locate(exception::InvalidArgument2(LocalString(e.what())),
                            "kx\\pvl\\osdep\\CharacterAttributes", 110);
  }
}

// Builds the default locale before main, so that no later caller pays for it.
[[maybe_unused]] const std::locale& startupLocale = DefaultLocale();

}  // namespace

// The function-local static is built on first use, so static initializers of other sources can
// call this in whatever order they run.
const std::locale& DefaultLocale() {
  static const std::locale locale = BuildDefaultLocale();
  return locale;
}

CharacterAttributes::CharacterAttributes() : locale_(DefaultLocale()) { BindFacets(); }

CharacterAttributes::CharacterAttributes(const char* localeName) : locale_(BuildNamedLocale(localeName)) {
  BindFacets();
}

CharacterAttributes::CharacterAttributes(const std::string& localeName)
    : CharacterAttributes(localeName.c_str()) {}

// Copies of a std::locale share their facets, so these pointers stay valid in a copied object too.
void CharacterAttributes::BindFacets() {
  narrow_ = &std::use_facet<std::ctype<char>>(locale_);
  wide_ = &std::use_facet<std::ctype<wchar_t>>(locale_);
}

}  // namespace osdep
}  // namespace pvl
}  // namespace kx
