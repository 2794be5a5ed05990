// The model interface through which the host, the model copy and the namespace views see a model.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "platform/ComBase.h"

// These three are declared at global scope on purpose: inside Corvane the same names would be
// different types, and the slots from 28 on would no longer match their definitions.
class ToEntityCv;
class ToStructureCv;
class ToNameMapManager;

namespace Corvane {

class IEntityCv;
class IEnumCv;
class IModelNamespaceCv;

// {43580cd3-efff-43ba-bb8f-d0b6b26874da}, shared with the attribute interface.
extern const GUID IID_IModelCv;

// Slots 0 to 2 come from IUnknown; the order below is binary and must not change. Names are
// application names unless the slot says stored; interfaces come back without an added reference;
// failures are thrown as the bare cErrCodeCv value.
class IModelCv : public IUnknown {
 public:
  virtual std::int32_t GetEntityCount() = 0;                       // 3
  virtual IEntityCv* GetEntity(std::int32_t index) = 0;            // 4
  // A missing name is a thrown code here, while FindEntity answers null for it. CopyEntityInto
  // depends on that null to put an entity off until its parent exists, so the two are not
  // interchangeable.
  virtual IEntityCv* GetEntityByName(const WideString& name) = 0;  // 5
  virtual IEntityCv* FindEntity(const WideString& name) = 0;       // 6
  virtual IEntityCv* CreateEntity(const WideString& name, const WideString& parentName,
                                  std::int32_t mode) = 0;                                                 // 7
  // The model copy passes mode 0 when the source parent lies in the base namespace and 1
  // otherwise.
  virtual IEntityCv* CreateEntityFrom(const WideString& name, IEntityCv* parent, std::int32_t mode) = 0;  // 8
  // Takes the stored name, unlike the lookups above, so a name that came from FindEntity fits only
  // where both names are equal.
  virtual void DeleteEntity(const WideString& storedName) = 0;                                            // 9
  virtual std::int32_t GetEnumCount() = 0;                                      // 10
  virtual IEnumCv* GetEnum(std::int32_t index) = 0;                             // 11
  virtual IEnumCv* GetEnumByName(const WideString& name) = 0;                   // 12
  virtual IEnumCv* CreateEnum(const WideString& name) = 0;                      // 13
  virtual void DeleteEnum(const WideString& name) = 0;                          // 14
  virtual void Import(const WideString& kind, const WideString& argument) = 0;  // 15
  virtual WideString& AttributeAliasToStored(WideString& out, const WideString& entityName,
                                             const WideString& attributeName) = 0;  // 16
  virtual WideString& AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                             const WideString& attributeName) = 0;                     // 17
  // The model copy calls this before it creates enumerations and entities, since those are made
  // through the view that GetNamespaceByUri then finds.
  virtual IModelNamespaceCv* CreateNamespace(const WideString& prefix, const WideString& uri) = 0;     // 18
  virtual IModelNamespaceCv* TryCreateNamespace(const WideString& prefix, const WideString& uri) = 0;  // 19
  virtual IModelNamespaceCv* GetNamespaceByPrefix(const WideString& prefix) = 0;                       // 20
  // Throws when the model has no such URI; the copy uses the result without a null test.
  virtual IModelNamespaceCv* GetNamespaceByUri(const WideString& uri) = 0;                             // 21
  virtual IModelNamespaceCv* FindNamespaceByPrefix(const WideString& prefix) = 0;                      // 22
  virtual IModelNamespaceCv* FindNamespaceByUri(const WideString& uri) = 0;                            // 23
  virtual std::int32_t GetNamespaceCount() = 0;                                                        // 24
  virtual IModelNamespaceCv* GetNamespace(std::int32_t index) = 0;                                     // 25
  // Destroys the object; frees it when bit 0 of the flags is set.
  virtual void DeletingDestructor(unsigned int flags) = 0;                       // 26
  // From slot 27 on, entities are handed out as the ToEntityCv class itself and no longer as
  // IEntityCv.
  virtual std::int32_t CountEntities() = 0;                                      // 27
  virtual ToEntityCv* EntityAt(std::int32_t position) = 0;                       // 28
  virtual ToEntityCv* FindEntityByStoredName(const WideString& storedName) = 0;  // 29
  virtual ToEntityCv* CreateDerivedEntity(const WideString& name, ToEntityCv* parent,
                                          std::int32_t id) = 0;                                          // 30
  virtual ToEntityCv* CreateSubEntity(const WideString& name, ToEntityCv* parent, std::int32_t id) = 0;  // 31
  virtual ToStructureCv* AsStructure() = 0;                                                              // 32
  virtual ToNameMapManager* GetNameMapManager() = 0;                                                     // 33
  // Reports through its integer result, whereas slot 9 returns nothing and can only throw.
  virtual std::int32_t DeleteEntityByName(const WideString& storedName) = 0;                             // 34

 protected:
  // Destruction through the interface goes by slot 26. A virtual destructor here would add
  // compiler-made entries to the table, whose layout is fixed.
  ~IModelCv() = default;
};

}  // namespace Corvane
