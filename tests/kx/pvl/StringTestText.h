// Helpers that build and read strings of plain ASCII without conversions.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "kx/pvl/Strings.h"

inline WideString W(const char* ascii) {
  std::vector<unsigned short> units(ascii, ascii + std::strlen(ascii));
  return WideString(units.data(), static_cast<std::uint32_t>(units.size()));
}

inline WideString W(std::initializer_list<unsigned short> units) {
  return WideString(units.begin(), static_cast<std::uint32_t>(units.size()));
}

// Every unit below 0x100 as one char: the tests' texts are ASCII.
inline std::string Text(const WideString& s) {
  std::string r;
  for (std::uint32_t i = 0; i < s.Length(); ++i) r += static_cast<char>(s[i]);
  return r;
}

template <typename S>
std::string Text(const S& s) {
  return std::string(s.CStr(), s.Length());
}
