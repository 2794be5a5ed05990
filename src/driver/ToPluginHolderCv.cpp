/*
 * Owns at most one plug-in binding and lets callers use it without checking whether a plug-in has
 * been loaded. CreateAndLoad sets the binding up, the forwarding members pass their arguments to
 * it unchanged, and Release takes it down. The order in Release matters: the plug-in's driver
 * object can only be deleted while the library is still loaded.
 */
#include "driver/ToPluginHolderCv.h"

#include <new>

#include "values/StatusCodes.h"

ToPluginHolderCv::~ToPluginHolderCv() = default;

std::int32_t ToPluginHolderCv::CreateAndLoad(const char* path) {
  // A former binding is destroyed here, which frees its module before the new one loads. If Load
  // then fails, the new binding stays in place, so HasBinding does not mean that the plug-in can
  // be called.
  binding_.reset(new (std::nothrow) ToPluginBindingCv());
  if (!binding_) return cErrOutOfMemory;
  return binding_->Load(path);
}

void ToPluginHolderCv::DeletePluginDriverObject() {
  if (!binding_ || !binding_->IsComplete()) return;
  ToIntMsgExCv dropped;
  binding_->DeleteDriverObject(&dropped);
}

void ToPluginHolderCv::Release() {
  DeletePluginDriverObject();
  binding_.reset();
}

// Without a binding the answer is 60 even when the status record is null, whereas an existing
// binding answers 65 for a null record.
template <typename Member, typename... Args>
std::int32_t ToPluginHolderCv::Forward(Member member, Args... args) {
  if (binding_) return (binding_.get()->*member)(args...);
  ToIntMsgExCv* status = StatusArgument(args...);
  if (status != nullptr) status->code = cErrOpenFailed;
  return cErrOpenFailed;
}

std::int32_t ToPluginHolderCv::DriverInit(std::int32_t phase, ToIntMsgExCv* status) {
  return Forward(&ToPluginBindingCv::DriverInit, phase, status);
}

std::int32_t ToPluginHolderCv::DeleteDriverObject(ToIntMsgExCv* status) {
  return Forward(&ToPluginBindingCv::DeleteDriverObject, status);
}

#define OSTREVO_DEFINE_FORWARD(name, parameters, arguments) \
  std::int32_t ToPluginHolderCv::name parameters {          \
    return Forward(&ToPluginBindingCv::name, OSTREVO_ARGUMENTS arguments); \
  }
OSTREVO_PLUGIN_FORWARDS(OSTREVO_DEFINE_FORWARD)
#undef OSTREVO_DEFINE_FORWARD

void ToPluginHolderCv::Refresh() {
  if (binding_) binding_->Refresh();
}

std::int32_t ToPluginHolderCv::GetPersistentInstanceKey(const ToInstExIdCv* instance, NarrowString* key,
                                                        ToIntMsgExCv* status) {
  return Forward(&ToPluginBindingCv::GetPersistentInstanceKey, instance, key, status);
}

std::int32_t ToPluginHolderCv::LoadModel(NarrowString* modelText, std::int32_t mode, ToIntMsgExCv* status) {
  return Forward(&ToPluginBindingCv::LoadModel, modelText, mode, status);
}

std::int32_t ToPluginHolderCv::IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status) {
  if (binding_) return binding_->IsInstanceIdValid(instance, status);
  if (status != nullptr) status->code = cErrOpenFailed;
  return 0;
}
