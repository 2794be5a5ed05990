#include "driver/ToIntMsgExCv.h"

#include "kx/pvl/Strings.h"

void ToIntMsgExCv::FromIntMsg(const Corvane::ToIntMsgCv& status) {
  code = status.GetCode();
  // Most statuses carry no text; that needs no conversion and no buffer.
  if (status.Text().Length() == 0) {
    text.Clear();
    return;
  }
  const LocalString ansi(status.Text());
  text.Assign(ansi.CStr(), ansi.Length());
}

void ToIntMsgExCv::CopyToIntMsg(Corvane::ToIntMsgCv& status) const {
  // Most calls come back without a text; that needs no temporary string.
  if (text.IsEmpty()) {
    status.SetCode(static_cast<cErrCodeCv>(code));
    status.ClearText();
    return;
  }
  status.Set(static_cast<cErrCodeCv>(code),
             WideString(text.CStr(), static_cast<std::uint32_t>(text.Length())));
}
