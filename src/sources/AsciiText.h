// ASCII words of the reader as 16-bit text.
#pragma once

#include <cstdint>
#include <cstring>

#include "kx/pvl/Strings.h"

// Each byte one unit: the names, keywords and type words of schemas are ASCII.
inline WideString WidenAscii(const char* text, std::uint32_t length) {
  WideString wide(length, 0);
  for (std::uint32_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  return wide;
}

inline WideString WidenAscii(const char* text) {
  return WidenAscii(text, static_cast<std::uint32_t>(std::strlen(text)));
}

// As WidenAscii, into `out`: a short text reuses the buffer that `out` has.
inline void AssignAscii(WideString& out, const char* text, std::uint32_t length) {
  unsigned short units[64];
  if (length > sizeof units / sizeof units[0]) {
    out = WidenAscii(text, length);
    return;
  }
  for (std::uint32_t i = 0; i < length; ++i) units[i] = static_cast<unsigned char>(text[i]);
  out.Assign(units, length);
}

// Exact comparison with an ASCII word.
inline bool EqualsAscii(const WideString& text, const char* word) {
  const std::size_t n = std::strlen(word);
  if (text.Length() != n) return false;
  for (std::uint32_t i = 0; i < text.Length(); ++i) {
    if (text[i] != static_cast<unsigned char>(word[i])) return false;
  }
  return true;
}
