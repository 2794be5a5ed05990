/*
 * Answers an entity's interface slots by calling the concrete entity's members and adding what the
 * interface promises: shifted positions, translated names and thrown status constants. Names are
 * translated by the structure's name maps, where 1 asks for the alias and 0 for the stored name.
 * The base entity is not recorded but found by walking up the super-entities and comparing schema
 * names.
 */
#include "store/ToIEntityImpCv.h"

#include <limits>

#include "store/ToEntityCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace Corvane {

const GUID IID_IEntityCv = GuidFromText("8117551d-a630-4679-a85f-017014e163a5");

namespace {

const unsigned short kOldName[] = {'<', 'o', 'l', 'd', 'n', 'a', 'm', 'e', '/', '>', 0};
const unsigned short kAbstract[] = {'a', 'b', 's', 't', 'r', 'a', 'c', 't', 0};
const unsigned short kTrue[] = {'t', 'r', 'u', 'e', 0};
const unsigned short kFalse[] = {'f', 'a', 'l', 's', 'e', 0};

}  // namespace

void ToIEntityImpCv::CheckWritable() { GetStructure()->CheckWritable(); }

WideString ToIEntityImpCv::GetName() { return GetNameRef(); }

std::int32_t ToIEntityImpCv::GetSubEntityCount() { return CountSubEntities(); }

IEntityCv* ToIEntityImpCv::GetSubEntity(std::int32_t index) {
  // Interface positions start at 0 and SubEntityAt's at 1, so index 0 asks for 1. The largest
  // 32-bit index is refused beforehand, since adding 1 to it would overflow, which is undefined
  // for signed integers.
  ToEntityCv* entity = index < std::numeric_limits<std::int32_t>::max() ? SubEntityAt(index + 1) : nullptr;
  if (entity == nullptr) throw cErrEntityNotFound;
  return entity;
}

IEntityCv* ToIEntityImpCv::GetParent() { return LastSuperEntity(); }

IEntityCv* ToIEntityImpCv::GetBaseEntity() {
  // Elements made while the base model was built recorded another schema name than the model's current
  // one. Super-entity links never form a cycle, so the walk ends.
  const WideString& current = GetStructure()->SchemaNameRef();
  // Starts with this entity, so one that carries another schema name is its own base.
  for (ToEntityCv* entity = static_cast<ToEntityCv*>(this); entity != nullptr;
       entity = entity->LastSuperEntity()) {
    if (entity->SchemaNameRef().Compare(current) != 0) return entity;
  }
  // The whole chain bears the current schema name.
  return nullptr;
}

IModelCv* ToIEntityImpCv::GetModel() { return GetStructure(); }

WideString ToIEntityImpCv::GetProperty(const WideString& name) {
  // Readable only: SetProperty has no branch for this name and throws.
  if (name.Compare(kOldName) == 0) return GetStoredName();
  if (name.Compare(kAbstract) == 0) return WideString(IsAbstract() != 0 ? kTrue : kFalse);
  throw cErrNotAvailable;
}

void ToIEntityImpCv::SetProperty(const WideString& name, const WideString& value) {
  // Comes before the name is looked at, so a locked model reports its state even for an unknown
  // property.
  CheckWritable();
  if (name.Compare(kAbstract) == 0) {
    if (value.Compare(kTrue) == 0) return SetAbstract(1);
    if (value.Compare(kFalse) == 0) return SetAbstract(0);
  }
  // Reached by an unknown name and also by "abstract" with a value that is neither of the two
  // accepted texts.
  throw cErrNotAvailable;
}

WideString& ToIEntityImpCv::AttributeAliasToStored(WideString& out, const WideString& name) {
  // Assigned into the caller's string, which then no longer depends on the name maps.
  out = GetStructure()->GetNameMaps()->LookupAttributeName(this, name, 0);
  return out;
}

WideString& ToIEntityImpCv::AttributeStoredToAlias(WideString& out, const WideString& name) {
  out = GetStructure()->GetNameMaps()->LookupAttributeName(this, name, 1);
  return out;
}

const WideString& ToIEntityImpCv::GetNameRef() {
  // The mapping entities keep their stored names.
  if (GetBaseKind() == ToEntityCv::kMappingBaseKind) return GetStoredName();
  return GetStructure()->GetNameMaps()->LookupEntityName(GetStoredName(), 1);
}

// The one reserved slot that throws; the four after it answer 0.
void ToIEntityImpCv::Reserved36() { throw cErrNotImplemented; }

std::int32_t ToIEntityImpCv::Reserved37() { return 0; }

std::int32_t ToIEntityImpCv::Reserved39() { return 0; }

std::int32_t ToIEntityImpCv::Reserved40() { return 0; }

std::int32_t ToIEntityImpCv::Reserved41() { return 0; }

}  // namespace Corvane
