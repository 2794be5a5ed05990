// The model's enumeration object.
#pragma once

#include <cstdint>
#include <map>

#include "kx/pvl/Strings.h"
#include "store/IEnumCv.h"

namespace Corvane {

class IModelCv;
class IModelNamespaceCv;

class ToIEnumImpCv final : public ComObjectCv<ToIEnumImpCv, IEnumCv, &IID_IEnumCv, true> {
 public:
  // Throws cErrEnumeration for a null model; adds one reference to the view.
  ToIEnumImpCv(IModelCv* model, const WideString& name, IModelNamespaceCv* view);

  WideString GetName() override;
  WideString GetItemName(const WideString& name) override;
  WideString GetItemNameByValue(std::int32_t value) override;
  std::int32_t GetItemValue(const WideString& name) override;
  std::int32_t GetItemCount() override;
  WideString GetItemNameAt(std::int32_t index) override;
  std::int32_t GetItemValueAt(std::int32_t index) override;
  void AddItem(const WideString& name) override;
  void AddItemWithValue(const WideString& name, std::int32_t value) override;
  void AddItemOptional(const WideString& name, const std::int32_t* value) override;
  IModelCv* GetModel() override;
  bool IsBaseEnum() override;
  IModelNamespaceCv* GetNamespace() override;
  bool HasItem(const WideString& name) override;
  bool HasValue(std::int32_t value) override;

  // Throws cErrModelState while the model is locked, cErrNoModel once it is gone.
  void CheckWritable() const;
  WideString GetSchemaName() const { return schemaName_; }
  const WideString& NameRef() const { return name_; }

  // Called by the model as it goes: a holder that kept a reference must not reach freed memory.
  void DetachModel() { model_ = nullptr; }

 private:
  friend class ComObjectCv<ToIEnumImpCv, IEnumCv, &IID_IEnumCv, true>;
  // The last Release frees the object.
  void FreeSelf();
  ~ToIEnumImpCv();
  ToIEnumImpCv(const ToIEnumImpCv&) = delete;
  ToIEnumImpCv& operator=(const ToIEnumImpCv&) = delete;

  IModelCv& LiveModel() const;
  void Insert(const WideString& name, std::int32_t value);
  std::map<std::int32_t, WideString>::const_iterator At(std::int32_t index) const;

  WideString name_;
  WideString schemaName_;
  std::map<std::int32_t, WideString> values_;
  // Ordered by the strings' ignore-case order, so an item name is unique ignoring case.
  std::map<WideString, std::int32_t> items_;
  IModelCv* model_;
  IModelNamespaceCv* namespace_;
};

}  // namespace Corvane
