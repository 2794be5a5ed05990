// The attribute creators of the entity interface: the model's rules, checked in a fixed order,
// thrown as bare codes.
#include <limits>

#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToIEntityImpCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace Corvane {

namespace {

// The template size counts the terminating zero: eight letters need 9, and the seven of REFTYPE
// need 8. Changing a name means changing its size too.
constexpr AsciiWide<9> kOptional("OPTIONAL");
constexpr AsciiWide<8> kRefType("REFTYPE");

// Bridges the two error styles: the concrete entity's methods return a status, while the interface
// throws. The number passes through unchanged, so the caller catches the same code that the inner
// method returned.
void ThrowIf(std::int32_t status) {
  if (status != cErrOk) throw static_cast<cErrCodeCv>(status);
}

// 14 when the minimum is above a bounded maximum, or when both are 0; -1 is unbounded.
void CheckCardinality(std::int64_t minimum, std::int64_t maximum) {
  // Bounds 0..1, 2..5 and 3..-1 pass. 3..2 fails the first test and 0..0 the second. Without the
  // -1 exemption, 0..-1 would fail as well, because 0 is greater than -1.
  if ((minimum > maximum && maximum != -1) || (minimum == 0 && maximum == 0)) throw cErrOutOfRange;
}

// The form in which the concrete entity's Add methods take a cardinality: 32-bit, with a separate
// sequence flag and an unbounded maximum written as 0 instead of -1.
struct StoredBounds {
  std::int32_t sequenceFlag;
  std::int32_t minimum;
  std::int32_t maximum;
};

StoredBounds StoreBounds(std::int64_t minimum, std::int64_t maximum) {
  StoredBounds b;
  b.sequenceFlag = maximum == 1 ? 0 : 1;
  b.minimum = static_cast<std::int32_t>(static_cast<std::uint32_t>(minimum));
  b.maximum = maximum == -1 ? 0 : static_cast<std::int32_t>(static_cast<std::uint32_t>(maximum));
  return b;
}

// No value, an instance reference (made by the reference creators) and a blob are refused; every other
// code is stored as given.
bool IsTypedCreatable(std::int32_t dataType) {
  return dataType != dtNone && dataType != dtReference && dataType != dtBlob;
}

// Gives the helpers the concrete entity's members. The cast has no run-time check, so it relies on
// each object of the interface half being part of a ToEntityCv.
ToEntityCv& Concrete(ToIEntityImpCv* entity) { return *static_cast<ToEntityCv*>(entity); }

// An entity made while the base model was built is its own base entity.
void CheckNotBaseModel(ToEntityCv& entity) {
  if (entity.GetBaseEntity() == static_cast<IEntityCv*>(&entity)) throw cErrBaseModelEntity;
}

// The parent must be the base entity; an entity without parent has no base to create from.
ToEntityCv* BaseParent(ToEntityCv& entity) {
  // If an entity's last super entity is C while its base entity is B, the pointers differ and
  // cErrSuperEntity is thrown. Creating from a base attribute therefore works one level below the
  // base entity and not deeper.
  ToEntityCv* parent = entity.LastSuperEntity();
  if (parent == nullptr || static_cast<IEntityCv*>(parent) != entity.GetBaseEntity()) throw cErrSuperEntity;
  return parent;
}

// A null pointer means that the caller gave no default and leaves the attribute untouched. A value
// object with no elements is different: it still has to pass the cardinality test and then reaches
// SetDefaultValue as null.
void ApplyDefault(ToAttributeCv* attribute, const ToValueCv* value) {
  if (value == nullptr) return;
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  // The bounds are read back from the attribute because the creators that start from a base
  // attribute have none of their own to pass in.
  attribute->GetCardinality(minimum, maximum);
  // A default is accepted for exactly 1..1. The test comes before the element count, so even an
  // empty value is refused with cErrNotSupported on a 0..1 attribute.
  if (minimum != 1 || maximum != 1) throw cErrNotSupported;
  ThrowIf(attribute->SetDefaultValue(value->GetCount() < 1 ? nullptr : value));
}

// Steps 7 to 10 of the typed and enumeration creators.
IAttributeCv* FinishCreated(ToEntityCv& entity, const WideString& name, std::int64_t minimum,
                            std::int64_t maximum, const ToValueCv* defaultValue) {
  // Only 0..1 counts as optional here. 0..-1 also allows absence but gets 0, as does 1..1.
  entity.SetAttributeFlag(name, WideString(kOptional.units), (minimum == 0 && maximum == 1) ? 1 : 0);
  // Every attribute of our own entity is one of ours.
  ToAttributeCv* attribute = static_cast<ToAttributeCv*>(entity.GetAttributeByName(name));
  ApplyDefault(attribute, defaultValue);
  // Propagation comes last so that it is handed an attribute whose optional flag and default are
  // already set. A refused default throws before this point, and then nothing is propagated.
  ToEntityCv::PropagateAttribute(&entity, attribute);
  return attribute;
}

// The order of the checks decides which code the caller sees: a blob with bounds 0..0 reports
// cErrOutOfRange, not cErrNotApplicable. All of them run before AddTypedAttribute, so a refusal by
// one of them leaves the entity as it was.
IAttributeCv* CreateTyped(ToEntityCv& entity, const WideString& name, std::int32_t dataType,
                          std::int64_t minimum, std::int64_t maximum, const ToValueCv* defaultValue) {
  entity.CheckWritable();
  CheckNotBaseModel(entity);
  CheckCardinality(minimum, maximum);
  if (!IsTypedCreatable(dataType)) throw cErrNotApplicable;
  const StoredBounds b = StoreBounds(minimum, maximum);
  ThrowIf(entity.AddTypedAttribute(name, dataType, b.sequenceFlag, b.minimum, b.maximum));
  return FinishCreated(entity, name, minimum, maximum, defaultValue);
}

// Follows the same sequence as CreateTyped, with the test for a null enumeration in the place of
// the data type test. A locked model or bad bounds are therefore reported ahead of a missing
// enumeration.
IAttributeCv* CreateEnumerated(ToEntityCv& entity, const WideString& name, IEnumCv* enumeration,
                               std::int64_t minimum, std::int64_t maximum, const ToValueCv* defaultValue) {
  entity.CheckWritable();
  CheckNotBaseModel(entity);
  CheckCardinality(minimum, maximum);
  if (enumeration == nullptr) throw cErrEnumeration;
  const StoredBounds b = StoreBounds(minimum, maximum);
  ThrowIf(entity.AddEnumAttribute(name, enumeration, b.sequenceFlag, b.minimum, b.maximum));
  return FinishCreated(entity, name, minimum, maximum, defaultValue);
}

// Copies an attribute of the base entity into this one and makes it known under a new name. Both
// forms, by name and by pointer, end here, so the rules for the new name and the owner are kept in
// one place.
IAttributeCv* CreateFromBase(ToEntityCv& entity, const WideString& name, IAttributeCv* base,
                             const ToValueCv* defaultValue) {
  entity.CheckWritable();
  CheckNotBaseModel(entity);
  if (base == nullptr) throw cErrAttributeNotFound;
  // The lookup translates the name through the entity's aliases first, so a name that already
  // leads to an attribute is refused even if that attribute is stored under a different one.
  if (entity.FindAttribute(name) != nullptr) throw cErrAttributeExists;
  ToEntityCv* parent = BaseParent(entity);
  if (base->GetEntity() != static_cast<IEntityCv*>(parent)) throw cErrEntityNotFound;
  // Taken from the parent's own list, so that an outside attribute that names our entity as its owner
  // is never read as one of ours.
  ToAttributeCv* source = parent->AttributeAt(parent->IndexOfAttribute(base));
  if (source == nullptr) throw cErrEntityNotFound;
  ThrowIf(entity.AddAttributeCopy(source));
  // The copy has to be looked up by the source's stored name. The new name found nothing a few
  // lines earlier, and its mapping is not added until further down.
  ToAttributeCv* copy = entity.AttributeAt(entity.FindAttributeIndex(source->StoredName()));
  if (copy == nullptr) throw cErrAttributeNotFound;
  copy->SetPropertyWord(ToAttributeCv::kInherited, 2);
  // The attribute keeps the base attribute's stored name and is known by the new name.
  entity.GetStructure()->GetNameMaps()->AddAttributeMapping(&entity, name, source->StoredName());
  ApplyDefault(copy, defaultValue);
  ToEntityCv::PropagateAttribute(&entity, copy);
  return copy;
}

// The base name is resolved on the parent, through the parent's own aliases. BaseParent runs here
// before CheckNotBaseModel does in CreateFromBase, so an entity that is its own base and has no
// parent reports cErrSuperEntity by this route, but cErrBaseModelEntity when the base attribute is
// passed as a pointer.
IAttributeCv* CreateFromBaseByName(ToEntityCv& entity, const WideString& name, const WideString& baseName,
                                   const ToValueCv* defaultValue) {
  // CreateFromBase checks the lock again. It is tested here too so that a locked model is reported
  // before a wrong parent or an unknown base name.
  entity.CheckWritable();
  IAttributeCv* base = BaseParent(entity)->FindAttribute(baseName);
  if (base == nullptr) throw cErrAttributeNotFound;
  return CreateFromBase(entity, name, base, defaultValue);
}

}  // namespace

std::int32_t ToIEntityImpCv::GetAttributeCount() { return CountAttributes(); }

// Callers count from 0 and AttributeAt from 1, so index 0 reads entry 1. The largest 32-bit index
// is turned away first because adding 1 to it would overflow.
IAttributeCv* ToIEntityImpCv::GetAttribute(std::int32_t index) {
  IAttributeCv* attribute =
      index < std::numeric_limits<std::int32_t>::max() ? AttributeAt(index + 1) : nullptr;
  if (attribute == nullptr) throw cErrAttributeNotFound;
  return attribute;
}

IAttributeCv* ToIEntityImpCv::GetAttributeByName(const WideString& name) {
  IAttributeCv* attribute = FindAttribute(name);
  if (attribute == nullptr) throw cErrAttributeNotFound;
  return attribute;
}

// Skips the alias translation that GetAttributeByName does, so an attribute created from a base is
// found here by the base attribute's stored name and not by its new one.
IAttributeCv* ToIEntityImpCv::GetAttributeByStoredName(const WideString& storedName) {
  IAttributeCv* attribute = FindAttributeByStoredName(storedName);
  if (attribute == nullptr) throw cErrAttributeNotFound;
  return attribute;
}

// Translates the alias to the stored name and then searches by that. It returns null where
// GetAttributeByName throws, which lets the creators use it to test whether a name is taken.
IAttributeCv* ToIEntityImpCv::FindAttribute(const WideString& name) {
  WideString storedName;
  AttributeAliasToStored(storedName, name);
  return FindAttributeByStoredName(storedName);
}

// The result of FindAttributeIndex goes on unchecked: AttributeAt turns the index of a missing
// attribute into the null that the callers test for.
IAttributeCv* ToIEntityImpCv::FindAttributeByStoredName(const WideString& storedName) {
  return AttributeAt(FindAttributeIndex(storedName));
}

// Expects the stored name and does no alias translation, unlike the lookup by name.
void ToIEntityImpCv::DeleteAttribute(const WideString& storedName) {
  CheckWritable();
  ThrowIf(RemoveAttribute(storedName));
}

IAttributeCv* ToIEntityImpCv::CreateAttributeFromBase(const WideString& name, const WideString& baseName) {
  return CreateFromBaseByName(Concrete(this), name, baseName, nullptr);
}

IAttributeCv* ToIEntityImpCv::CreateAttributeFromBaseAttribute(const WideString& name, IAttributeCv* base) {
  return CreateFromBase(Concrete(this), name, base, nullptr);
}

// The lock is tested before the null target so that a locked model gives the same code whatever
// the arguments are. The target then travels by name and is looked up again in this entity's own
// model.
IAttributeCv* ToIEntityImpCv::CreateReferenceFromBaseTo(const WideString& name, const WideString& baseName,
                                                        IEntityCv* target) {
  CheckWritable();
  if (target == nullptr) throw cErrEntityNotFound;
  return CreateReferenceFromBase(name, baseName, target->GetName());
}

// Builds a new reference attribute instead of copying the base one, because the target may differ.
// Cardinality and reference type still come from the base attribute. The result is stored under
// baseName, and name becomes its alias through the mapping.
IAttributeCv* ToIEntityImpCv::CreateReferenceFromBase(const WideString& name, const WideString& baseName,
                                                      const WideString& targetName) {
  ToEntityCv& self = Concrete(this);
  ToStructureCv* model = self.GetStructure();
  CheckWritable();
  CheckNotBaseModel(self);
  ToEntityCv* parent = BaseParent(self);
  IAttributeCv* base = parent->FindAttribute(baseName);
  if (base == nullptr) throw cErrAttributeNotFound;
  if (FindAttribute(name) != nullptr) throw cErrAttributeExists;
  ToEntityCv* target = model->FindEntityByStoredName(targetName);
  if (target == nullptr) throw cErrEntityNotFound;
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  base->GetCardinality(minimum, maximum);
  // The caller supplies no bounds, so the base attribute's are converted: a base of 0..-1 is added
  // with flag 1, minimum 0 and maximum 0.
  const StoredBounds b = StoreBounds(minimum, maximum);
  ThrowIf(self.AddReferenceAttribute(baseName, target, b.sequenceFlag, b.minimum, b.maximum));
  ToAttributeCv* created = self.AttributeAt(self.FindAttributeIndex(baseName));
  if (created == nullptr) throw cErrAttributeNotFound;
  created->SetPropertyWord(ToAttributeCv::kInherited, 2);
  // The downcast holds because base was found in the parent's own attribute list.
  created->SetPropertyWord(ToAttributeCv::kRefType,
                           static_cast<ToAttributeCv*>(base)->GetPropertyWord(ToAttributeCv::kRefType));
  self.GetStructure()->GetNameMaps()->AddAttributeMapping(&self, name, baseName);
  ToEntityCv::PropagateAttribute(&self, created);
  return created;
}

// Checks the bounds first, then the target, and adds the attribute only after both. The two flags
// are set by name before the attribute is fetched, so propagation receives it with both in place.
IAttributeCv* ToIEntityImpCv::CreateReference(const WideString& name, const WideString& targetName,
                                              std::int64_t minimum, std::int64_t maximum,
                                              std::int32_t refType) {
  ToEntityCv& self = Concrete(this);
  ToStructureCv* model = self.GetStructure();
  CheckWritable();
  CheckNotBaseModel(self);
  CheckCardinality(minimum, maximum);
  ToEntityCv* target = model->FindEntityByStoredName(targetName);
  if (target == nullptr) throw cErrEntityNotFound;
  const StoredBounds b = StoreBounds(minimum, maximum);
  ThrowIf(self.AddReferenceAttribute(name, target, b.sequenceFlag, b.minimum, b.maximum));
  self.SetAttributeFlag(name, WideString(kOptional.units), (minimum == 0 && maximum == 1) ? 1 : 0);
  // Just 1 is kept as given; 0, 2 or another number is stored as 2 without an error.
  self.SetAttributeFlag(name, WideString(kRefType.units), refType == 1 ? 1 : 2);
  IAttributeCv* attribute = GetAttributeByName(name);
  ToEntityCv::PropagateAttribute(&self, static_cast<ToAttributeCv*>(attribute));
  return attribute;
}

IAttributeCv* ToIEntityImpCv::CreateReferenceTo(const WideString& name, IEntityCv* target,
                                                std::int64_t minimum, std::int64_t maximum,
                                                std::int32_t refType) {
  CheckWritable();
  if (target == nullptr) throw cErrEntityNotFound;
  return CreateReference(name, target->GetName(), minimum, maximum, refType);
}

IAttributeCv* ToIEntityImpCv::CreateEnumAttribute(const WideString& name, IEnumCv* enumeration,
                                                  std::int64_t minimum, std::int64_t maximum) {
  return CreateEnumerated(Concrete(this), name, enumeration, minimum, maximum, nullptr);
}

IAttributeCv* ToIEntityImpCv::CreateAttribute(const WideString& name, std::int32_t dataType,
                                              std::int64_t minimum, std::int64_t maximum) {
  return CreateTyped(Concrete(this), name, dataType, minimum, maximum, nullptr);
}

// The default comes by reference, so the helpers receive its address and ApplyDefault runs its
// tests, whereas the forms without a default pass null and skip them. The same holds for the other
// WithDefault creators.
IAttributeCv* ToIEntityImpCv::CreateAttributeFromBaseWithDefault(const WideString& name,
                                                                 const WideString& baseName,
                                                                 const ToValueCv& defaultValue) {
  return CreateFromBaseByName(Concrete(this), name, baseName, &defaultValue);
}

IAttributeCv* ToIEntityImpCv::CreateAttributeFromBaseAttributeWithDefault(const WideString& name,
                                                                          IAttributeCv* base,
                                                                          const ToValueCv& defaultValue) {
  return CreateFromBase(Concrete(this), name, base, &defaultValue);
}

IAttributeCv* ToIEntityImpCv::CreateEnumAttributeWithDefault(const WideString& name, IEnumCv* enumeration,
                                                             std::int64_t minimum, std::int64_t maximum,
                                                             const ToValueCv& defaultValue) {
  return CreateEnumerated(Concrete(this), name, enumeration, minimum, maximum, &defaultValue);
}

IAttributeCv* ToIEntityImpCv::CreateAttributeWithDefault(const WideString& name, std::int32_t dataType,
                                                         std::int64_t minimum, std::int64_t maximum,
                                                         const ToValueCv& defaultValue) {
  return CreateTyped(Concrete(this), name, dataType, minimum, maximum, &defaultValue);
}

}  // namespace Corvane
