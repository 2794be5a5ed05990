// The namespace view interface: the model interface seen under a prefix and a URI.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "platform/ComBase.h"

namespace Corvane {

// Pointers to these are all that the slots need, so the interface headers do not include each
// other.
class IEntityCv;
class IEnumCv;
class IModelCv;

// {3436000b-9060-4625-890d-cf20bac52c70}
extern const GUID IID_IModelNamespaceCv;

// Slots 0 to 2 come from IUnknown; slots 3 to 25 repeat the model interface's slots of the same
// number. The order is binary and must not change.
class IModelNamespaceCv : public IUnknown {
 public:
  // Slots 3 to 25 carry the same signatures as in IModelCv, so a change to one of them has to be
  // made in both interfaces at the same position.
  virtual std::int32_t GetEntityCount() = 0;                       // 3
  virtual IEntityCv* GetEntity(std::int32_t index) = 0;            // 4
  virtual IEntityCv* GetEntityByName(const WideString& name) = 0;  // 5
  virtual IEntityCv* FindEntity(const WideString& name) = 0;       // 6
  virtual IEntityCv* CreateEntity(const WideString& name, const WideString& parentName,
                                  std::int32_t mode) = 0;                                                 // 7
  // The parent need not come from this namespace: CopyEntityInto looks it up in the whole target
  // model, and it is often an entity of the base namespace.
  virtual IEntityCv* CreateEntityFrom(const WideString& name, IEntityCv* parent, std::int32_t mode) = 0;  // 8
  virtual void DeleteEntity(const WideString& storedName) = 0;                                            // 9
  virtual std::int32_t GetEnumCount() = 0;                                      // 10
  virtual IEnumCv* GetEnum(std::int32_t index) = 0;                             // 11
  virtual IEnumCv* GetEnumByName(const WideString& name) = 0;                   // 12
  // The view that is called decides where the enumeration belongs, so the model copy calls the
  // target's view and not the source's.
  virtual IEnumCv* CreateEnum(const WideString& name) = 0;                      // 13
  virtual void DeleteEnum(const WideString& name) = 0;                          // 14
  virtual void Import(const WideString& kind, const WideString& argument) = 0;  // 15
  virtual WideString& AttributeAliasToStored(WideString& out, const WideString& entityName,
                                             const WideString& attributeName) = 0;  // 16
  virtual WideString& AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                             const WideString& attributeName) = 0;                     // 17
  virtual IModelNamespaceCv* CreateNamespace(const WideString& prefix, const WideString& uri) = 0;     // 18
  virtual IModelNamespaceCv* TryCreateNamespace(const WideString& prefix, const WideString& uri) = 0;  // 19
  virtual IModelNamespaceCv* GetNamespaceByPrefix(const WideString& prefix) = 0;                       // 20
  virtual IModelNamespaceCv* GetNamespaceByUri(const WideString& uri) = 0;                             // 21
  virtual IModelNamespaceCv* FindNamespaceByPrefix(const WideString& prefix) = 0;                      // 22
  virtual IModelNamespaceCv* FindNamespaceByUri(const WideString& uri) = 0;                            // 23
  virtual std::int32_t GetNamespaceCount() = 0;                                                        // 24
  virtual IModelNamespaceCv* GetNamespace(std::int32_t index) = 0;                                     // 25
  // Here the two tables part: slot 26 of IModelCv is DeletingDestructor. A view pointer treated as
  // a model pointer would reach the wrong method from this slot on, even though slots 3 to 25
  // agree.
  virtual WideString GetPrefix() = 0;                                                                  // 26
  // The model copy tells namespaces apart by this text alone, compared exactly; the prefix is only
  // handed on when a namespace is created.
  virtual WideString GetUri() = 0;                                                                     // 27
  virtual IModelCv* GetModel() = 0;                                                                    // 28
  // Releases the model and frees the texts; frees the object when bit 0 of the flags is set.
  virtual void DeletingDestructor(unsigned int flags) = 0;  // 29

 protected:
  // Not virtual, because slot 29 already does the destruction; protected, so that nobody deletes a
  // view through the interface and passes that slot by.
  ~IModelNamespaceCv() = default;
};

}  // namespace Corvane
