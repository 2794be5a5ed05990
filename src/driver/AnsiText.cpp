/*
 * Converts text between UTF-16 and the ANSI code page; both directions hand on an explicit length
 * along with the pointer.
 */
#include "driver/AnsiText.h"

void AssignAnsi(NarrowString& target, const WideString& source) {
  if (source.Length() == 0) {
    target.Clear();
    return;
  }
  const LocalString ansi(source);
  target.Assign(ansi.CStr(), ansi.Length());
}

WideString WideFromAnsi(const NarrowString& source) {
  if (source.IsEmpty()) return WideString();
  return WideString(source.CStr(), static_cast<std::uint32_t>(source.Length()));
}
