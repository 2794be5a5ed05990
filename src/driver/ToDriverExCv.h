// The base of the driver object: every operation that would write to the
// store answers 61, and the small queries have their default answers.
#pragma once

#include "driver/IPluginInterfaceCv.h"

namespace Corvane {

class ToDriverExCv : public IPluginInterfaceCv {
 public:
  // Neither argument is used; the status is not written.
  ToDriverExCv(CvWord word, ToIntMsgCv* status);

  void GetParameter(WideString* text, ToIntMsgCv* status) override;
  void SaveModel(CvWord a, CvWord b, CvWord c, ToIntMsgCv* status) override;
  std::int32_t DetermineSupportedFilterOp(std::uint32_t index) override;
  void SetDefaults(const ToNamedValueCv* values, std::int32_t count, ToIntMsgCv* status) override;
  void CreateInstance(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgCv* status) override;
  void MakeExtern(CvWord a, CvWord b, ToIntMsgCv* status) override;
  void MakeIntern(CvWord a, CvWord b, CvWord c, ToIntMsgCv* status) override;
  void DeleteInstance(CvWord a, ToIntMsgCv* status) override;
  void SetValues(CvWord a, CvWord b, ToIntMsgCv* status) override;
  void SetChannelLength(CvWord a, CvWord b, CvWord c, ToIntMsgCv* status) override;
  void InsertInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgCv* status) override;
  void DeleteInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgCv* status) override;
  void Refresh() override;
  void SwitchLoggingOff(CvWord a, ToIntMsgCv* status) override;
  void SetLoggingParameters(CvWord a, ToIntMsgCv* status) override;

 protected:
  ~ToDriverExCv() = default;
};

}  // namespace Corvane
