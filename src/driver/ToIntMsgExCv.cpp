/*
 * Moves a status code and its text between the host's status object and the record that the
 * plug-in fills.
 */
#include "driver/ToIntMsgExCv.h"

void AssignAnsiText(NarrowString& target, const WideString& text) {
  if (text.Length() == 0) {
    target.Clear();
    return;
  }
  // An ANSI copy that lives until the end of this function, long enough for the target to take its
  // characters.
  const LocalString ansi(text);
  target.Assign(ansi.CStr(), ansi.Length());
}

WideString WideFromAnsi(const NarrowString& text) {
  return WideString(text.CStr(), static_cast<std::uint32_t>(text.Length()));
}

void ToIntMsgExCv::FromIntMsg(const Corvane::ToIntMsgCv& status) {
  code = status.GetCode();
  AssignAnsiText(text, status.Text());
}

void ToIntMsgExCv::CopyToIntMsg(Corvane::ToIntMsgCv& status) const {
  // Most calls come back without a text; that needs no temporary string.
  if (text.IsEmpty()) {
    status.SetCode(static_cast<cErrCodeCv>(code));
    status.ClearText();
    return;
  }
  status.Set(static_cast<cErrCodeCv>(code), WideFromAnsi(text));
}
