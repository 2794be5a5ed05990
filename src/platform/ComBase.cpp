/*
 * Compares interface identifiers, parses them from text at run time and holds the one of IUnknown;
 * the parser checks the whole text before the header's helpers convert any field.
 */
#include "platform/ComBase.h"

#include <cstring>

namespace Corvane {

const GUID IID_IUnknown = GuidFromText("00000000-0000-0000-c000-000000000046");

bool operator==(const GUID& a, const GUID& b) noexcept {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, sizeof a.Data4) == 0;
}

bool ParseGuid(const char* text, std::size_t length, GUID& out) noexcept {
  if (text == nullptr) return false;
  if (length == 38) {
    if (text[0] != '{' || text[37] != '}') return false;
    ++text;
    length = 36;
  }
  if (length != 36) return false;
  for (std::size_t i = 0; i < 36; ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // HexField reports no bad digit, so each position is checked first; HexDigit answers 0x100 for
    // a character that is no hex digit.
    if (dash ? text[i] != '-' : detail::HexDigit(text[i]) > 15) return false;
  }
  GUID g{detail::HexField(text, 8),
         static_cast<std::uint16_t>(detail::HexField(text + 9, 4)),
         static_cast<std::uint16_t>(detail::HexField(text + 14, 4)),
         {}};
  // The step from 21 to 24 skips the dash at 23.
  const int offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(detail::HexField(text + offsets[i], 2));
  out = g;
  return true;
}

}  // namespace Corvane
