// The status record that ends every call into the plug-in; it crosses the
// library boundary, so its layout is fixed: a 32-bit code, then the text.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "platform/NarrowString.h"
#include "values/ToIntMsgCv.h"

// Texts of the exchange are in the system ANSI code page. Both throw what the
// conversion throws; an empty text needs no buffer.
void AssignAnsiText(NarrowString& target, const WideString& text);
WideString WideFromAnsi(const NarrowString& text);

struct ToIntMsgExCv {
  std::int32_t code = 0;
  NarrowString text;

  // Code copied, text converted to the system ANSI code page.
  void FromIntMsg(const Corvane::ToIntMsgCv& status);
  // Code and text (converted to UTF-16) replace both of the status's fields.
  void CopyToIntMsg(Corvane::ToIntMsgCv& status) const;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ToIntMsgExCv) == 8, "the plug-in status record is 8 bytes");
#endif
