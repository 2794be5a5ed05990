/*
 * Gives the default answers of a driver: operations it does not offer report the unsupported code,
 * while the filter query, the defaults and the refresh have harmless answers. ToDriver overrides
 * GetParameter and those three, and inherits the rest, such as SaveModel and SetValues, unchanged.
 */
#include "driver/ToDriverExCv.h"

namespace Corvane {

namespace {
// By assignment from the code: a text the host left in the status stays.
void Unsupported(ToIntMsgCv* status) { *status = cErrDriverUnsupported; }
}  // namespace

ToDriverExCv::ToDriverExCv(CvWord, ToIntMsgCv*) {}

void ToDriverExCv::GetParameter(WideString* text, ToIntMsgCv* status) {
  // Cleared because the caller's own request would otherwise stand there as if it were the answer.
  text->Clear();
  Unsupported(status);
}

void ToDriverExCv::SaveModel(CvWord, CvWord, CvWord, ToIntMsgCv* status) { Unsupported(status); }
// The same for every index, so no filter operation counts as supported.
std::int32_t ToDriverExCv::DetermineSupportedFilterOp(std::uint32_t) { return 0; }
void ToDriverExCv::SetDefaults(const ToNamedValueCv*, std::int32_t, ToIntMsgCv* status) {
  // Success without reading the values: a driver that has no use for defaults must not make the
  // host's call fail.
  status->SetCode(cErrOk);
}
void ToDriverExCv::CreateInstance(CvWord, CvWord, CvWord, CvWord, ToIntMsgCv* status) { Unsupported(status); }
void ToDriverExCv::MakeExtern(CvWord, CvWord, ToIntMsgCv* status) { Unsupported(status); }
void ToDriverExCv::MakeIntern(CvWord, CvWord, CvWord, ToIntMsgCv* status) { Unsupported(status); }
void ToDriverExCv::DeleteInstance(CvWord, ToIntMsgCv* status) { Unsupported(status); }
void ToDriverExCv::SetValues(CvWord, CvWord, ToIntMsgCv* status) { Unsupported(status); }
void ToDriverExCv::SetChannelLength(CvWord, CvWord, CvWord, ToIntMsgCv* status) { Unsupported(status); }
void ToDriverExCv::InsertInChannel(CvWord, CvWord, CvWord, CvWord, ToIntMsgCv* status) {
  Unsupported(status);
}
void ToDriverExCv::DeleteInChannel(CvWord, CvWord, CvWord, CvWord, ToIntMsgCv* status) {
  Unsupported(status);
}
void ToDriverExCv::Refresh() {}
void ToDriverExCv::SwitchLoggingOff(CvWord, ToIntMsgCv* status) { Unsupported(status); }
void ToDriverExCv::SetLoggingParameters(CvWord, ToIntMsgCv* status) { Unsupported(status); }

}  // namespace Corvane
