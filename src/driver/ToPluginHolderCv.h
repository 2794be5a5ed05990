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
  void Refresh();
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
  std::int32_t IsInstanceIdValid(const ToInstExIdCv* instance, ToIntMsgExCv* status);

 private:
  std::unique_ptr<ToPluginBindingCv> binding_;
};
