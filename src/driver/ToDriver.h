// The driver object that the host receives: it owns its in-memory model and
// the plug-in binding, and hands every data request to the plug-in.
#pragma once

#include "driver/ToDriverExCv.h"
#include "driver/ToPluginHolderCv.h"

class ToStructureCv;

class ToDriver final : public Corvane::ToDriverExCv {
 public:
  // Status 0 and the new object, or null when it cannot be made (the
  // status then holds the reason, 81 when memory runs out).
  static ToDriver* CreateDriverObject(Corvane::ToIntMsgCv* status);

  ToDriver(CvWord word, Corvane::ToIntMsgCv* status);

  void DestroyDriverObject() override;
  void Initialize(Corvane::ToIntMsgCv* status) override;
  // A non-empty "dllpath" element binds that plug-in (releasing an earlier
  // one); any other text goes to the plug-in's own parameter function.
  void SetParameter(const WideString* text, Corvane::ToIntMsgCv* status) override;
  // The plug-in's text replaces the caller's, whatever the code.
  void GetParameter(WideString* text, Corvane::ToIntMsgCv* status) override;
  void LoadModel(Corvane::IModelCv* model, WideString* message, std::int32_t mode,
                 Corvane::ToIntMsgCv* status) override;
  std::int32_t DetermineSupportedFilterOp(std::uint32_t index) override;
  std::int32_t DetermineSupportedFunctions(std::uint32_t index) override;
  void SetDefaults(const ToNamedValueCv* values, std::int32_t count, Corvane::ToIntMsgCv* status) override;
  void CountInstances(Corvane::IEntityCv* entity, Corvane::ISelectionCv* selection, std::int32_t* count,
                      Corvane::ToIntMsgCv* status) override;
  void GetInstance(Corvane::IEntityCv* entity, Corvane::ISelectionCv* selection, CvWord passThrough,
                   std::int32_t count, std::int32_t* outWord, ToValueCv* instances,
                   Corvane::ToIntMsgCv* status) override;
  std::int32_t IsInstanceIdValid(Corvane::IPluginInstanceCv* instance) override;
  void GetValues(Corvane::IPluginInstanceCv* instance, ToAttrValueCv* value,
                 Corvane::ToIntMsgCv* status) override;
  void CountValues(Corvane::IPluginInstanceCv* instance, Corvane::IAttributeCv* attribute,
                   std::int32_t* count, Corvane::ToIntMsgCv* status) override;
  void Refresh() override;
  void GetPersistentInstanceKey(Corvane::IPluginInstanceCv* instance, WideString* key,
                                Corvane::ToIntMsgCv* status) override;
  void GetInstanceByPersistentInstanceKey(const WideString* key, Corvane::IPluginInstanceCv** instance,
                                          Corvane::ToIntMsgCv* status) override;

  const ToPluginHolderCv& PluginHolder() const { return holder_; }
  ToStructureCv* Model() const { return model_; }

 private:
  ~ToDriver();
  // Destroys the model and creates an empty one; false (and no model) without memory.
  bool RenewModel();

  ToStructureCv* model_ = nullptr;
  ToPluginHolderCv holder_;
};
