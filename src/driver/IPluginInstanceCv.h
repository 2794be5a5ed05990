// The instance identifier that the host receives for each instance of the
// store and hands back to name it in later requests.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "platform/ComBase.h"

namespace Corvane {

// {bac3c832-d227-4055-810b-0af6b9d93933}
extern const GUID IID_IPluginInstanceCv;

// Slots 0 to 2 come from IUnknown (the callee removes the arguments, the
// object first); slots 3 to 10 are member calls. The order is binary and must
// not change.
class IPluginInstanceCv : public IUnknown {
 public:
  virtual WideString& GetFirstText(WideString& out) = 0;   // 3
  virtual std::int32_t GetId() = 0;                        // 4
  virtual WideString& GetEntityName(WideString& out) = 0;  // 5
  // Throws the bare cErrCodeCv 82 when nothing is bound.
  virtual void* GetBoundObject() = 0;                             // 6
  virtual std::int32_t SetFirstText(const WideString& text) = 0;  // 7
  virtual void* PeekBoundObject() = 0;                            // 8
  // Stored without reference counting.
  virtual void* SetBoundObject(void* object) = 0;     // 9
  virtual bool IsSame(IPluginInstanceCv* other) = 0;  // 10

 protected:
  ~IPluginInstanceCv() = default;
};

}  // namespace Corvane
