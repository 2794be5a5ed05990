// The interface half of the model: enumerations, namespace views, lock and reference count, and the
// interface slots that are answered from the concrete model's own members.
#pragma once

#include <cstdint>
#include <vector>

#include "kx/pvl/Strings.h"
#include "store/IModelCv.h"

namespace Corvane {

class ToIModelImpCv : public ComObjectCv<ToIModelImpCv, IModelCv, &IID_IModelCv> {
 public:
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

  // Throws cErrModelState while the model is locked; every changing slot calls it first.
  void CheckWritable() const;
  // Throws 42 (locked), 32 (parent not found, or mode 0 under a parent that is not a base entity),
  // 42 (mode 0 without "instance_attributes"), 31 (not made, or another mode).
  IEntityCv* CreateEntityImpl(const WideString& name, const WideString& parentName, std::int32_t mode,
                              IModelNamespaceCv* view);
  IEntityCv* CreateEntityFromImpl(const WideString& name, IEntityCv* parent, std::int32_t mode,
                                  IModelNamespaceCv* view);
  IEnumCv* CreateEnumImpl(const WideString& name, IModelNamespaceCv* view);
  // As GetEnumByName, null instead of the throw.
  IEnumCv* FindEnum(const WideString& name);
  // Take back an enumeration or a namespace view that a failed model build made, without allocating:
  // removed from its list and released; one that a holder still keeps is detached from the model.
  void DiscardEnum(IEnumCv* enumeration) noexcept;
  void DiscardNamespace(IModelNamespaceCv* view) noexcept;
  // Called by an enumeration deleted from the list as it frees itself.
  void ForgetRetiredEnum(IEnumCv* enumeration);
  // The model copy with this model as source (store/ModelCopy.h); failures are thrown.
  void CopyInto(IModelCv* target, const WideString& kind, const WideString& version);
  void SetLocked(unsigned char value) { locked_ = value; }
  unsigned char IsLocked() const { return locked_; }

 protected:
  ToIModelImpCv() = default;
  // Releases the enumerations and the namespace views.
  ~ToIModelImpCv();
  ToIModelImpCv(const ToIModelImpCv&) = delete;
  ToIModelImpCv& operator=(const ToIModelImpCv&) = delete;

  // Import of the base model through the sources library; throws 1 when it is not installed, 81 when
  // the build failed.
  void ImportBaseModel(std::int32_t version);
  // Lets go of every enumeration and then every namespace view, each released once.
  void ReleaseEnumsAndNamespaces();

  // Each holds one reference; views in order of creation, enumerations sorted by name (ordinal).
  std::vector<IModelNamespaceCv*> namespaces_;
  std::vector<IEnumCv*> enums_;
  // Deleted from the list while a holder kept them alive; not referenced, detached when the model goes.
  std::vector<IEnumCv*> retiredEnums_;
  unsigned char locked_ = 0;
};

}  // namespace Corvane
