/*
 * Loads a plug-in library, resolves its functions by name and passes calls on to them with the
 * plug-in's own driver handle. Load must come first: it sets complete_, which the calls test
 * before they use a function pointer. The outcome of most calls is read back from the status
 * record that the caller supplied. Unload frees the module but does not ask the plug-in to delete
 * its driver object, so DeleteDriverObject has to run before it.
 */
#include "driver/ToPluginBindingCv.h"

#include <utility>

#include "driver/DriverModule.h"
#include "values/StatusCodes.h"

std::int32_t ToPluginBindingCv::Load(const char* path) {
  module_ = LoadLibraryA(path);
  if (module_ == nullptr) return cErrOpenFailed;

  // Every name is looked up, even after one is missing.
  bool all = true;
#define OSTREVO_BIND_ENTRY_POINT(name, parameters)                      \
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
#define OSTREVO_FORGET_ENTRY_POINT(name, parameters) name##_ = nullptr;
  OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_FORGET_ENTRY_POINT)
#undef OSTREVO_FORGET_ENTRY_POINT
  complete_ = false;
}

// The null test comes first because a refusal writes its code into the record. Only the code is
// written; the record's text stays as it was.
bool ToPluginBindingCv::Callable(ToIntMsgExCv* status) const {
  if (status == nullptr) return false;
  if (complete_) return true;
  status->code = cErrOpenFailed;
  return false;
}

namespace {

std::int32_t Refusal(const ToIntMsgExCv* status) { return status == nullptr ? cErrFailed : cErrOpenFailed; }

}  // namespace

// StatusArgument picks the status record out of the arguments. The answer is read from it after
// the call, so a code the caller left there comes back if the plug-in writes none.
template <typename Fn, typename... Args>
std::int32_t ToPluginBindingCv::Forward(Fn function, Args... args) {
  ToIntMsgExCv* status = StatusArgument(args...);
  if (!Callable(status)) return Refusal(status);
  function(handle_, args...);
  return status->code;
}

#define OSTREVO_DEFINE_FORWARD(name, parameters, arguments) \
  std::int32_t ToPluginBindingCv::name parameters { return Forward(Ind##name##_, OSTREVO_ARGUMENTS arguments); }
OSTREVO_PLUGIN_FORWARDS(OSTREVO_DEFINE_FORWARD)
#undef OSTREVO_DEFINE_FORWARD

std::int32_t ToPluginBindingCv::DriverInit(std::int32_t phase, ToIntMsgExCv* status) {
  if (!Callable(status)) return Refusal(status);
  // The plug-in gets the address of this local, which is valid only during the call.
  // GetModuleHandleA adds no reference, so there is nothing to release.
  const HMODULE driverModule = GetModuleHandleA(OSTREVO_DRIVER_MODULE_FILE);
  IndDriverInit_(&driverModule, phase, status);
  return status->code;
}

std::int32_t ToPluginBindingCv::DeleteDriverObject(ToIntMsgExCv* status) {
  // A refusal is never 0, so only a deletion the plug-in made lets the handle go.
  const std::int32_t code = Forward(IndDeleteDriverObject_, status);
  if (code == cErrOk) handle_ = nullptr;
  return code;
}

void ToPluginBindingCv::Refresh() {
  if (complete_) IndRefresh_(handle_);
}

std::int32_t ToPluginBindingCv::GetPersistentInstanceKey(const ToInstExIdCv* instance, NarrowString* key,
                                                         ToIntMsgExCv* status) {
  if (!Callable(status)) return Refusal(status);
  NarrowString fresh;
  // The key is replaced whatever code comes back, so a failed call does not keep the old key. A
  // refusal above leaves it untouched.
  IndGetPersistentInstanceKey_(handle_, instance, &fresh, status);
  *key = std::move(fresh);
  return status->code;
}

std::int32_t ToPluginBindingCv::LoadModel(NarrowString* modelText, std::int32_t mode, ToIntMsgExCv* status) {
  // The plug-in receives the address of a word that holds the text's address.
  NarrowString* word = modelText;
  return Forward(IndLoadModel_, &word, mode, status);
}

std::int32_t ToPluginBindingCv::IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status) {
  // A 0 from here looks like the plug-in's own 0; code 60 in the record, if there is one, tells
  // them apart.
  if (!Callable(status)) return 0;
  return IndIsInstanceIdValid_(handle_, instance, status);
}
