// An object of another kind than the driver's, as a host may put one into a
// reference array: it answers no interface and keeps no count.
#pragma once

#include "platform/ComBase.h"

namespace support {

class OtherObject : public Corvane::IUnknown {
 public:
  HRESULT CV_STDCALL QueryInterface(const Corvane::GUID&, void** out) override {
    *out = nullptr;
    return Corvane::kNoInterface;
  }
  ULONG CV_STDCALL AddRef() override { return 2; }
  ULONG CV_STDCALL Release() override { return 1; }
};

}  // namespace support
