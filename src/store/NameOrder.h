// The two orders of the name indexes.
#pragma once

#include "kx/pvl/Strings.h"

// The strings' ignore-case order (user default locale).
struct NoCaseNameLess {
  bool operator()(const WideString& a, const WideString& b) const { return a.CompareNoCase(b) < 0; }
};

// Unit by unit; a proper prefix sorts first.
struct OrdinalNameLess {
  bool operator()(const WideString& a, const WideString& b) const { return a.Compare(b) < 0; }
};
