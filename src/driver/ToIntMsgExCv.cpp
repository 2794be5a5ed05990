#include "driver/ToIntMsgExCv.h"

#include "driver/AnsiText.h"

void ToIntMsgExCv::FromIntMsg(const Corvane::ToIntMsgCv& status) {
  code = status.GetCode();
  AssignAnsi(text, status.Text());
}

void ToIntMsgExCv::CopyToIntMsg(Corvane::ToIntMsgCv& status) const {
  status.Set(static_cast<cErrCodeCv>(code), WideFromAnsi(text));
}
