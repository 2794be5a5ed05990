#include "driver/ToPluginBindingCv.h"

#include <utility>

#include "driver/DriverModule.h"
#include "values/StatusCodes.h"

std::int32_t ToPluginBindingCv::Load(const char* path) {
  module_ = LoadLibraryA(path);
  if (module_ == nullptr) return cErrOpenFailed;

  // Every name is looked up, even after one is missing.
  bool all = true;
#define OSTREVO_BIND_ENTRY_POINT(name)                                  \
  name##_ = platform::ProcAs<name##Fn>(GetProcAddress(module_, #name)); \
  all = all && name##_ != nullptr;
  OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_BIND_ENTRY_POINT)
#undef OSTREVO_BIND_ENTRY_POINT
  complete_ = all;
  if (!complete_) return cErrOpenFailed;

  // The record's text is dropped; only the code tells the outcome.
  ToIntMsgExCv created;
  IndCreateDriverObject_(&handle_, &created);
  if (created.code == cErrOk && handle_ == nullptr) return cErrCreateFailed;
  return created.code;
}

void ToPluginBindingCv::Unload() {
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  // Entry points into an unloaded module must never be called.
#define OSTREVO_FORGET_ENTRY_POINT(name) name##_ = nullptr;
  OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_FORGET_ENTRY_POINT)
#undef OSTREVO_FORGET_ENTRY_POINT
  complete_ = false;
}

bool ToPluginBindingCv::Callable(ToIntMsgExCv* status) const {
  if (complete_) return true;
  if (status != nullptr) status->code = cErrOpenFailed;
  return false;
}

std::int32_t ToPluginBindingCv::DriverInit(std::int32_t phase, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  const HMODULE driverModule = GetModuleHandleA(OSTREVO_DRIVER_MODULE_FILE);
  IndDriverInit_(&driverModule, phase, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::DeleteDriverObject(ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndDeleteDriverObject_(handle_, status);
  if (status->code == cErrOk) handle_ = nullptr;
  return status->code;
}

std::int32_t ToPluginBindingCv::DetermineSupportedFunctions(std::int32_t* flags, std::int32_t count,
                                                            ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndDetermineSupportedFunctions_(handle_, flags, count, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::DetermineSupportedFilterOp(std::int32_t* flags, std::int32_t count,
                                                           ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndDetermineSupportedFilterOp_(handle_, flags, count, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::SetDefaults(ToNamedValueExCv* values, std::int32_t count,
                                            ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndSetDefaults_(handle_, values, count, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::GetInstance(const NarrowString* entity, const NarrowString* selection,
                                            CvWord passThrough, std::int32_t count, std::int32_t* outWord,
                                            ToInstExIdCv** instances, std::int32_t* returned,
                                            ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndGetInstance_(handle_, entity, selection, passThrough, count, outWord, instances, returned, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::CountInstances(const NarrowString* entity, const NarrowString* selection,
                                               CvWord word, std::int32_t* count, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndCountInstances_(handle_, entity, selection, word, count, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::CreateInstance(CvWord a, CvWord b, CvWord c, CvWord d, CvWord e,
                                               ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndCreateInstance_(handle_, a, b, c, d, e, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::DeleteInstance(CvWord a, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndDeleteInstance_(handle_, a, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::Initialize(ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndInitialize_(handle_, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::SetValues(CvWord a, CvWord b, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndSetValues_(handle_, a, b, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::GetValues(const ToInstExIdCv* instance, ToNamedValueExCv* value,
                                          ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndGetValues_(handle_, instance, value, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::CountValues(const ToInstExIdCv* instance, const NarrowString* attribute,
                                            std::int32_t* count, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndCountValues_(handle_, instance, attribute, count, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::SetChannelLength(CvWord a, CvWord b, CvWord c, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndSetChannelLength_(handle_, a, b, c, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::InsertInChannel(CvWord a, CvWord b, CvWord c, CvWord d,
                                                ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndInsertInChannel_(handle_, a, b, c, d, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::DeleteInChannel(CvWord a, CvWord b, CvWord c, CvWord d,
                                                ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndDeleteInChannel_(handle_, a, b, c, d, status);
  return status->code;
}

void ToPluginBindingCv::Refresh() {
  if (complete_) IndRefresh_(handle_);
}

std::int32_t ToPluginBindingCv::GetPersistentInstanceKey(const ToInstExIdCv* instance, NarrowString* key,
                                                         ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  NarrowString fresh;
  IndGetPersistentInstanceKey_(handle_, instance, &fresh, status);
  *key = std::move(fresh);
  return status->code;
}

std::int32_t ToPluginBindingCv::GetInstanceByPersistentInstanceKey(const NarrowString* key,
                                                                   ToInstExIdCv** instance,
                                                                   ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndGetInstanceByPersistentInstanceKey_(handle_, key, instance, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::GetParameter(NarrowString* parameter, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndGetParameter_(handle_, parameter, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::SwitchLoggingOff(CvWord a, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndSwitchLoggingOff_(handle_, a, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::SetLoggingParameters(CvWord a, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndSetLoggingParameters_(handle_, a, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::SetParameter(const NarrowString* parameter, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndSetParameter_(handle_, parameter, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::LoadModel(NarrowString* modelText, std::int32_t mode, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  // The plug-in receives the address of a word that holds the text's address.
  NarrowString* word = modelText;
  IndLoadModel_(handle_, &word, mode, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::SaveModel(CvWord a, CvWord b, ToIntMsgExCv* status) {
  if (!Callable(status)) return cErrOpenFailed;
  IndSaveModel_(handle_, a, b, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status) {
  if (!Callable(status)) return 0;
  return IndIsInstanceIdValid_(handle_, instance, status);
}
