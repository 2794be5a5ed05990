#include "driver/ToPluginHolderCv.h"

#include <new>

#include "values/StatusCodes.h"

ToPluginHolderCv::~ToPluginHolderCv() {
  if (binding_) binding_->Unload();
}

std::int32_t ToPluginHolderCv::CreateAndLoad(const char* path) {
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
  if (binding_) binding_->Unload();
  binding_.reset();
}

std::int32_t ToPluginHolderCv::DriverInit(std::int32_t phase, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->DriverInit(phase, status);
}

std::int32_t ToPluginHolderCv::DeleteDriverObject(ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->DeleteDriverObject(status);
}

std::int32_t ToPluginHolderCv::DetermineSupportedFunctions(std::int32_t* flags, std::int32_t count,
                                                           ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->DetermineSupportedFunctions(flags, count, status);
}

std::int32_t ToPluginHolderCv::DetermineSupportedFilterOp(std::int32_t* flags, std::int32_t count,
                                                          ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->DetermineSupportedFilterOp(flags, count, status);
}

std::int32_t ToPluginHolderCv::SetDefaults(ToNamedValueExCv* values, std::int32_t count,
                                           ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->SetDefaults(values, count, status);
}

std::int32_t ToPluginHolderCv::GetInstance(const NarrowString* entity, const NarrowString* selection,
                                           CvWord passThrough, std::int32_t count, std::int32_t* outWord,
                                           ToInstExIdCv** instances, std::int32_t* returned,
                                           ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->GetInstance(entity, selection, passThrough, count, outWord, instances, returned, status);
}

std::int32_t ToPluginHolderCv::CountInstances(const NarrowString* entity, const NarrowString* selection,
                                              CvWord word, std::int32_t* count, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->CountInstances(entity, selection, word, count, status);
}

std::int32_t ToPluginHolderCv::CreateInstance(CvWord a, CvWord b, CvWord c, CvWord d, CvWord e,
                                              ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->CreateInstance(a, b, c, d, e, status);
}

std::int32_t ToPluginHolderCv::DeleteInstance(CvWord a, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->DeleteInstance(a, status);
}

std::int32_t ToPluginHolderCv::Initialize(ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->Initialize(status);
}

std::int32_t ToPluginHolderCv::SetValues(CvWord a, CvWord b, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->SetValues(a, b, status);
}

std::int32_t ToPluginHolderCv::GetValues(const ToInstExIdCv* instance, ToNamedValueExCv* value,
                                         ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->GetValues(instance, value, status);
}

std::int32_t ToPluginHolderCv::CountValues(const ToInstExIdCv* instance, const NarrowString* attribute,
                                           std::int32_t* count, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->CountValues(instance, attribute, count, status);
}

std::int32_t ToPluginHolderCv::SetChannelLength(CvWord a, CvWord b, CvWord c, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->SetChannelLength(a, b, c, status);
}

std::int32_t ToPluginHolderCv::InsertInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->InsertInChannel(a, b, c, d, status);
}

std::int32_t ToPluginHolderCv::DeleteInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->DeleteInChannel(a, b, c, d, status);
}

void ToPluginHolderCv::Refresh() {
  if (binding_) binding_->Refresh();
}

std::int32_t ToPluginHolderCv::GetPersistentInstanceKey(const ToInstExIdCv* instance, NarrowString* key,
                                                        ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->GetPersistentInstanceKey(instance, key, status);
}

std::int32_t ToPluginHolderCv::GetInstanceByPersistentInstanceKey(const NarrowString* key,
                                                                  ToInstExIdCv** instance,
                                                                  ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->GetInstanceByPersistentInstanceKey(key, instance, status);
}

std::int32_t ToPluginHolderCv::GetParameter(NarrowString* parameter, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->GetParameter(parameter, status);
}

std::int32_t ToPluginHolderCv::SwitchLoggingOff(CvWord a, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->SwitchLoggingOff(a, status);
}

std::int32_t ToPluginHolderCv::SetLoggingParameters(CvWord a, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->SetLoggingParameters(a, status);
}

std::int32_t ToPluginHolderCv::SetParameter(const NarrowString* parameter, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->SetParameter(parameter, status);
}

std::int32_t ToPluginHolderCv::LoadModel(NarrowString* modelText, std::int32_t mode, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->LoadModel(modelText, mode, status);
}

std::int32_t ToPluginHolderCv::SaveModel(CvWord a, CvWord b, ToIntMsgExCv* status) {
  if (!binding_) return status->code = cErrOpenFailed;
  return binding_->SaveModel(a, b, status);
}

std::int32_t ToPluginHolderCv::IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status) {
  if (!binding_) {
    status->code = cErrOpenFailed;
    return 0;
  }
  return binding_->IsInstanceIdValid(instance, status);
}
