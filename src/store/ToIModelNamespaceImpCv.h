// A view of a model under a prefix and a URI: every name passed through it is qualified with the
// prefix before the model sees it.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "store/IModelNamespaceCv.h"

namespace Corvane {

class ToIModelImpCv;

class ToIModelNamespaceImpCv final : public ComObjectCv<ToIModelNamespaceImpCv, IModelNamespaceCv, &IID_IModelNamespaceCv, true> {
 public:
  // Adds one reference to the model.
  ToIModelNamespaceImpCv(ToIModelImpCv* model, const WideString& prefix, const WideString& uri);


  std::int32_t GetEntityCount() override;
  IEntityCv* GetEntity(std::int32_t index) override;
  IEntityCv* GetEntityByName(const WideString& name) override;
  IEntityCv* FindEntity(const WideString& name) override;
  IEntityCv* CreateEntity(const WideString& name, const WideString& parentName, std::int32_t mode) override;
  IEntityCv* CreateEntityFrom(const WideString& name, IEntityCv* parent, std::int32_t mode) override;
  void DeleteEntity(const WideString& storedName) override;
  std::int32_t GetEnumCount() override;
  IEnumCv* GetEnum(std::int32_t index) override;
  IEnumCv* GetEnumByName(const WideString& name) override;
  IEnumCv* CreateEnum(const WideString& name) override;
  void DeleteEnum(const WideString& name) override;
  void Import(const WideString& kind, const WideString& argument) override;
  WideString& AttributeAliasToStored(WideString& out, const WideString& entityName,
                                     const WideString& attributeName) override;
  WideString& AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                     const WideString& attributeName) override;
  IModelNamespaceCv* CreateNamespace(const WideString& prefix, const WideString& uri) override;
  IModelNamespaceCv* TryCreateNamespace(const WideString& prefix, const WideString& uri) override;
  IModelNamespaceCv* GetNamespaceByPrefix(const WideString& prefix) override;
  IModelNamespaceCv* GetNamespaceByUri(const WideString& uri) override;
  IModelNamespaceCv* FindNamespaceByPrefix(const WideString& prefix) override;
  IModelNamespaceCv* FindNamespaceByUri(const WideString& uri) override;
  std::int32_t GetNamespaceCount() override;
  IModelNamespaceCv* GetNamespace(std::int32_t index) override;
  WideString GetPrefix() override;
  WideString GetUri() override;
  IModelCv* GetModel() override;
  void DeletingDestructor(unsigned int flags) override;

  // The name itself for an empty prefix, else prefix ":" name.
  WideString QualifyName(const WideString& name) const;
  // Throws cErrModelState while the viewed model is locked.
  void CheckWritable() const;
  const WideString& PrefixRef() const { return prefix_; }
  const WideString& UriRef() const { return uri_; }

  // Called by the model as it goes: a holder that kept a reference must not reach freed memory.
  void DetachModel() { model_ = nullptr; }

 private:
  friend class ComObjectCv<ToIModelNamespaceImpCv, IModelNamespaceCv, &IID_IModelNamespaceCv, true>;
  // The last Release frees the object.
  void FreeSelf();
  ~ToIModelNamespaceImpCv();
  ToIModelNamespaceImpCv(const ToIModelNamespaceImpCv&) = delete;
  ToIModelNamespaceImpCv& operator=(const ToIModelNamespaceImpCv&) = delete;

  // Throws cErrNoModel once the model has gone.
  ToIModelImpCv& Model() const;

  ToIModelImpCv* model_;
  WideString prefix_;
  WideString uri_;
};

}  // namespace Corvane
