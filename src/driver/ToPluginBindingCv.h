// One loaded plug-in library: the plug-in's driver handle, the module and
// its 27 entry points. Every forwarding member answers the status record's
// code; while the binding is incomplete it answers 60 and calls nothing.
#pragma once

#include <cstdint>

#include "driver/PluginFunctions.h"

class ToPluginBindingCv {
 public:
  ToPluginBindingCv() = default;
  ~ToPluginBindingCv() = default;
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

  std::int32_t DetermineSupportedFunctions(std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status);
  std::int32_t DetermineSupportedFilterOp(std::int32_t* flags, std::int32_t count, ToIntMsgExCv* status);
  std::int32_t SetDefaults(ToNamedValueExCv* values, std::int32_t count, ToIntMsgExCv* status);
  std::int32_t GetInstance(const NarrowString* entity, const NarrowString* selection, CvWord passThrough,
                           std::int32_t count, std::int32_t* outWord, ToInstExIdCv** instances,
                           std::int32_t* returned, ToIntMsgExCv* status);
  std::int32_t CountInstances(const NarrowString* entity, const NarrowString* selection, CvWord word,
                              std::int32_t* count, ToIntMsgExCv* status);
  std::int32_t CreateInstance(CvWord a, CvWord b, CvWord c, CvWord d, CvWord e, ToIntMsgExCv* status);
  std::int32_t DeleteInstance(CvWord a, ToIntMsgExCv* status);
  std::int32_t Initialize(ToIntMsgExCv* status);
  std::int32_t SetValues(CvWord a, CvWord b, ToIntMsgExCv* status);
  std::int32_t GetValues(const ToInstExIdCv* instance, ToNamedValueExCv* value, ToIntMsgExCv* status);
  std::int32_t CountValues(const ToInstExIdCv* instance, const NarrowString* attribute, std::int32_t* count,
                           ToIntMsgExCv* status);
  std::int32_t SetChannelLength(CvWord a, CvWord b, CvWord c, ToIntMsgExCv* status);
  std::int32_t InsertInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv* status);
  std::int32_t DeleteInChannel(CvWord a, CvWord b, CvWord c, CvWord d, ToIntMsgExCv* status);
  // Without a status record; an incomplete binding calls nothing.
  void Refresh();
  // The plug-in fills a fresh empty text, which then replaces the key.
  std::int32_t GetPersistentInstanceKey(const ToInstExIdCv* instance, NarrowString* key,
                                        ToIntMsgExCv* status);
  std::int32_t GetInstanceByPersistentInstanceKey(const NarrowString* key, ToInstExIdCv** instance,
                                                  ToIntMsgExCv* status);
  std::int32_t GetParameter(NarrowString* parameter, ToIntMsgExCv* status);
  std::int32_t SwitchLoggingOff(CvWord a, ToIntMsgExCv* status);
  std::int32_t SetLoggingParameters(CvWord a, ToIntMsgExCv* status);
  std::int32_t SetParameter(const NarrowString* parameter, ToIntMsgExCv* status);
  std::int32_t LoadModel(NarrowString* modelText, std::int32_t mode, ToIntMsgExCv* status);
  std::int32_t SaveModel(CvWord a, CvWord b, ToIntMsgExCv* status);
  // The plug-in function's own answer; 0 when it cannot be called.
  std::int32_t IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status);

 private:
  // Refuses a call while an entry point is missing.
  bool Callable(ToIntMsgExCv* status) const;

  PluginHandle handle_ = nullptr;
  HMODULE module_ = nullptr;
#define OSTREVO_ENTRY_POINT(name) name##Fn name##_ = nullptr;
  OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_ENTRY_POINT)
#undef OSTREVO_ENTRY_POINT
  bool complete_ = false;
};
