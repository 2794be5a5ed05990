// The value that the scanner leaves with each token and the parser stacks with it.
#pragma once

#include <cstdint>

#include "sources/AsciiText.h"

// Kept trivially copyable: the parser's stacks grow by copying their bytes. Each token fills the
// member its kind needs and leaves the others as the previous token left them.
struct ExchangeTokenValue {
  std::int32_t integer;
  // An INTEGER's digits in full, saturated at the largest 64-bit magnitude, with its sign: the
  // 64-bit attributes of a STEP file read them whole.
  std::uint64_t magnitude;
  bool negative;
  double real;
  // The token's text, NUL-terminated, of any length; it lives until the read ends.
  const char* text;
  std::uint32_t length;
};

// The token's text as 16-bit units.
inline WideString TokenText(const ExchangeTokenValue& value) { return WidenAscii(value.text, value.length); }
