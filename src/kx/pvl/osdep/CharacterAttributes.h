// Character classes and case mappings of narrow characters and 16-bit units
// under one locale of the standard library.
#pragma once

#include <cstdint>
#include <locale>
#include <string>

namespace kx {
namespace pvl {
namespace osdep {

// The process-wide default locale: the user's ("") or, when the platform
// cannot build that, the classic "C" locale. Built once, at start-up.
const std::locale& DefaultLocale();

class CharacterAttributes {
 public:
  // On DefaultLocale().
  CharacterAttributes();
  // An unknown name throws InvalidArgument2 with the library's reason.
  explicit CharacterAttributes(const char* localeName);
  explicit CharacterAttributes(const std::string& localeName);

  bool IsAlnum(char c) const { return Is(std::ctype_base::alnum, c); }
  bool IsAlpha(char c) const { return Is(std::ctype_base::alpha, c); }
  bool IsCntrl(char c) const { return Is(std::ctype_base::cntrl, c); }
  bool IsDigit(char c) const { return Is(std::ctype_base::digit, c); }
  bool IsGraph(char c) const { return Is(std::ctype_base::graph, c); }
  bool IsLower(char c) const { return Is(std::ctype_base::lower, c); }
  // Some runtimes count the tab as blank and so as printable; a control
  // character never is.
  bool IsPrint(char c) const { return Is(std::ctype_base::print, c) && !Is(std::ctype_base::cntrl, c); }
  bool IsPunct(char c) const { return Is(std::ctype_base::punct, c); }
  bool IsSpace(char c) const { return Is(std::ctype_base::space, c); }
  bool IsUpper(char c) const { return Is(std::ctype_base::upper, c); }
  bool IsXDigit(char c) const { return Is(std::ctype_base::xdigit, c); }

  bool IsAlnum(unsigned short u) const { return Is(std::ctype_base::alnum, u); }
  bool IsAlpha(unsigned short u) const { return Is(std::ctype_base::alpha, u); }
  bool IsCntrl(unsigned short u) const { return Is(std::ctype_base::cntrl, u); }
  bool IsDigit(unsigned short u) const { return Is(std::ctype_base::digit, u); }
  bool IsGraph(unsigned short u) const { return Is(std::ctype_base::graph, u); }
  bool IsLower(unsigned short u) const { return Is(std::ctype_base::lower, u); }
  bool IsPrint(unsigned short u) const {
    return Is(std::ctype_base::print, u) && !Is(std::ctype_base::cntrl, u);
  }
  bool IsPunct(unsigned short u) const { return Is(std::ctype_base::punct, u); }
  bool IsSpace(unsigned short u) const { return Is(std::ctype_base::space, u); }
  bool IsUpper(unsigned short u) const { return Is(std::ctype_base::upper, u); }
  bool IsXDigit(unsigned short u) const { return Is(std::ctype_base::xdigit, u); }

  char ToLower(char c) const { return narrow_->tolower(c); }
  char ToUpper(char c) const { return narrow_->toupper(c); }
  unsigned short ToLower(unsigned short u) const {
    return Mapped(u, wide_->tolower(static_cast<wchar_t>(u)));
  }
  unsigned short ToUpper(unsigned short u) const {
    return Mapped(u, wide_->toupper(static_cast<wchar_t>(u)));
  }

 private:
  void BindFacets();

  bool Is(std::ctype_base::mask m, char c) const { return narrow_->is(m, c); }
  bool Is(std::ctype_base::mask m, unsigned short u) const { return wide_->is(m, static_cast<wchar_t>(u)); }
  // A mapping that leaves the 16-bit range (possible where wchar_t is wider)
  // keeps the unit.
  static unsigned short Mapped(unsigned short u, wchar_t m) {
    return (static_cast<std::uint32_t>(m) >> 16) == 0 ? static_cast<unsigned short>(m) : u;
  }

  std::locale locale_;
  // Facets of locale_, which keeps them alive.
  const std::ctype<char>* narrow_;
  const std::ctype<wchar_t>* wide_;
};

}  // namespace osdep
}  // namespace pvl
}  // namespace kx
