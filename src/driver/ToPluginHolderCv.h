// The driver object's owning pointer to its plug-in binding; null until the
// first "dllpath". Without a binding every forwarding member answers 60.
#pragma once

#include <cstdint>
#include <memory>

#include "driver/ToPluginBindingCv.h"

class ToPluginHolderCv {
 public:
  ToPluginHolderCv() = default;
  // Unloads the library and frees the binding.
  ~ToPluginHolderCv();
  ToPluginHolderCv(const ToPluginHolderCv&) = delete;
  ToPluginHolderCv& operator=(const ToPluginHolderCv&) = delete;

  // A new binding (81 without memory), loaded from `path`.
  std::int32_t CreateAndLoad(const char* path);
  bool HasBinding() const { return binding_ != nullptr; }
  const ToPluginBindingCv* Binding() const { return binding_.get(); }

  // Deletes the plug-in's driver object when all entry points are bound,
  // with a fresh record whose outcome is dropped.
  void DeletePluginDriverObject();
  // Releases the binding as at the driver object's end.
  void Release();

  std::int32_t DriverInit(std::int32_t phase, ToIntMsgExCv* status);
  std::int32_t DeleteDriverObject(ToIntMsgExCv* status);
#define OSTREVO_DECLARE_FORWARD(name, parameters, arguments) std::int32_t name parameters;
  OSTREVO_PLUGIN_FORWARDS(OSTREVO_DECLARE_FORWARD)
#undef OSTREVO_DECLARE_FORWARD
  void Refresh();
  std::int32_t GetPersistentInstanceKey(const ToInstExIdCv* instance, NarrowString* key,
                                        ToIntMsgExCv* status);
  std::int32_t LoadModel(NarrowString* modelText, std::int32_t mode, ToIntMsgExCv* status);
  std::int32_t IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status);

 private:
  // Without a binding: 60 in the record (when there is one) and as the answer; else the binding's member.
  template <typename Member, typename... Args>
  std::int32_t Forward(Member member, Args... args);

  std::unique_ptr<ToPluginBindingCv> binding_;
};
