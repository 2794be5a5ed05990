#include "driver/ToIntMsgExCv.h"

#include "driver/AnsiText.h"

void ToIntMsgExCv::FromIntMsg(const Corvane::ToIntMsgCv& status) {
  code = status.GetCode();
  AssignAnsi(text, status.Text());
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
