// The interface half of an entity: reference count, and the slots that check the model's rules,
// translate names and throw, answered from the concrete entity's own members.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "store/IEntityCv.h"

namespace Corvane {

// Each object must be the base part of a ToEntityCv: GetBaseEntity casts this down to that class
// with static_cast, which checks nothing at run time.
class ToIEntityImpCv : public ComObjectCv<ToIEntityImpCv, IEntityCv, &IID_IEntityCv> {
 public:
  WideString GetName() override;
  std::int32_t GetAttributeCount() override;
  IAttributeCv* GetAttribute(std::int32_t index) override;
  IAttributeCv* GetAttributeByName(const WideString& name) override;
  IAttributeCv* GetAttributeByStoredName(const WideString& storedName) override;
  IAttributeCv* FindAttribute(const WideString& name) override;
  // Can answer null, which ToIAttributeImp::SetInverseByName tests before it descends into a
  // sub-entity's attribute.
  IAttributeCv* FindAttributeByStoredName(const WideString& storedName) override;
  IAttributeCv* CreateAttributeFromBase(const WideString& name, const WideString& baseName) override;
  IAttributeCv* CreateAttributeFromBaseAttribute(const WideString& name, IAttributeCv* base) override;
  IAttributeCv* CreateReferenceFromBaseTo(const WideString& name, const WideString& baseName,
                                          IEntityCv* target) override;
  IAttributeCv* CreateReferenceFromBase(const WideString& name, const WideString& baseName,
                                        const WideString& targetName) override;
  // The bounds are 64 bits wide here, while ToIAttributeImp::GetCardinality widens them from
  // 32-bit stored ones, so 2147483647 is the largest it can report.
  IAttributeCv* CreateReference(const WideString& name, const WideString& targetName, std::int64_t minimum,
                                std::int64_t maximum, std::int32_t refType) override;
  IAttributeCv* CreateReferenceTo(const WideString& name, IEntityCv* target, std::int64_t minimum,
                                  std::int64_t maximum, std::int32_t refType) override;
  IAttributeCv* CreateEnumAttribute(const WideString& name, IEnumCv* enumeration, std::int64_t minimum,
                                    std::int64_t maximum) override;
  IAttributeCv* CreateAttribute(const WideString& name, std::int32_t dataType, std::int64_t minimum,
                                std::int64_t maximum) override;
  // Takes the stored name; a caller holding an alias translates it first with
  // AttributeAliasToStored.
  void DeleteAttribute(const WideString& storedName) override;
  std::int32_t GetSubEntityCount() override;
  // Positions run from 0 to GetSubEntityCount() - 1, so three sub-entities are 0, 1 and 2; a
  // position without an entity throws cErrEntityNotFound.
  IEntityCv* GetSubEntity(std::int32_t index) override;
  // Null for an entity without a super-entity, where GetSubEntity would throw.
  IEntityCv* GetParent() override;
  // Not the same as GetParent: the answer can be this entity or one several levels up, and is null
  // when no schema name in the chain differs from the current one.
  IEntityCv* GetBaseEntity() override;
  IModelCv* GetModel() override;
  // Knows two names and throws cErrNotAvailable for others, unlike an attribute's GetProperty,
  // which answers an empty string.
  WideString GetProperty(const WideString& name) override;
  void SetProperty(const WideString& name, const WideString& value) override;
  // Returns out itself, so the call can be used directly inside an expression.
  WideString& AttributeAliasToStored(WideString& out, const WideString& name) override;
  WideString& AttributeStoredToAlias(WideString& out, const WideString& name) override;
  IAttributeCv* CreateAttributeFromBaseWithDefault(const WideString& name, const WideString& baseName,
                                                   const ToValueCv& defaultValue) override;
  IAttributeCv* CreateAttributeFromBaseAttributeWithDefault(const WideString& name, IAttributeCv* base,
                                                            const ToValueCv& defaultValue) override;
  IAttributeCv* CreateEnumAttributeWithDefault(const WideString& name, IEnumCv* enumeration,
                                               std::int64_t minimum, std::int64_t maximum,
                                               const ToValueCv& defaultValue) override;
  IAttributeCv* CreateAttributeWithDefault(const WideString& name, std::int32_t dataType,
                                           std::int64_t minimum, std::int64_t maximum,
                                           const ToValueCv& defaultValue) override;
  // Refers to the entity's stored name or to the string handed back by the name maps; GetName
  // gives a copy for callers that keep the name.
  const WideString& GetNameRef() override;
  void Reserved36() override;
  std::int32_t Reserved37() override;
  std::int32_t Reserved39() override;
  std::int32_t Reserved40() override;
  std::int32_t Reserved41() override;

  // Throws cErrModelState while the owning model is locked.
  void CheckWritable();

 protected:
  // Protected, so an object comes into being only as part of a derived class, and outside code
  // cannot delete one through a pointer to this class.
  ToIEntityImpCv() = default;
  ~ToIEntityImpCv() = default;
  // A reference count belongs to one object, so copying is ruled out.
  ToIEntityImpCv(const ToIEntityImpCv&) = delete;
  ToIEntityImpCv& operator=(const ToIEntityImpCv&) = delete;

};

}  // namespace Corvane
