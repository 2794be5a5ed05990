// One loaded plug-in library: the plug-in's driver handle, the module and
// its 27 entry points. Every forwarding member answers the status record's
// code; while the binding is incomplete it answers 60 and calls nothing, and
// without a status record it answers 65 and calls nothing.
#pragma once

#include <cstdint>

#include "driver/PluginFunctions.h"

class ToPluginBindingCv {
 public:
  ToPluginBindingCv() = default;
  // Frees the module it loaded.
  ~ToPluginBindingCv() { Unload(); }
  ToPluginBindingCv(const ToPluginBindingCv&) = delete;
  ToPluginBindingCv& operator=(const ToPluginBindingCv&) = delete;

  // Loads the library, binds all 27 functions and creates the plug-in's
  // driver object: 60 for a library or function missing, 39 for no handle.
  std::int32_t Load(const char* path);
  void Unload();
  // True once every entry point was found.
  bool IsComplete() const { return complete_; }
  PluginHandle Handle() const { return handle_; }
  HMODULE Module() const { return module_; }

  std::int32_t DriverInit(std::int32_t phase, ToIntMsgExCv* status);
  std::int32_t DeleteDriverObject(ToIntMsgExCv* status);
#define OSTREVO_DECLARE_FORWARD(name, parameters, arguments) std::int32_t name parameters;
  OSTREVO_PLUGIN_FORWARDS(OSTREVO_DECLARE_FORWARD)
#undef OSTREVO_DECLARE_FORWARD
  // Without a status record; an incomplete binding calls nothing.
  void Refresh();
  // The plug-in fills a fresh empty text, which then replaces the key.
  std::int32_t GetPersistentInstanceKey(const ToInstExIdCv* instance, NarrowString* key,
                                        ToIntMsgExCv* status);
  std::int32_t LoadModel(NarrowString* modelText, std::int32_t mode, ToIntMsgExCv* status);
  // The plug-in function's own answer; 0 when it cannot be called.
  std::int32_t IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status);

 private:
  // Refuses a call while an entry point or the status record is missing.
  bool Callable(ToIntMsgExCv* status) const;
  // The guard, the call with the plug-in handle first, and the record's code.
  template <typename Fn, typename... Args>
  std::int32_t Forward(Fn function, Args... args);

  PluginHandle handle_ = nullptr;
  HMODULE module_ = nullptr;
#define OSTREVO_ENTRY_POINT(name, parameters) name##Fn name##_ = nullptr;
  OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_ENTRY_POINT)
#undef OSTREVO_ENTRY_POINT
  bool complete_ = false;
};
