/*
 * Implements the model's interface calls on top of the concrete model's own members. Lookups pass
 * a name through the name map manager to get the stored name, then search by that, and the Get
 * forms throw where the Find forms return null. The calls that create, delete or import test the
 * lock before they change anything. Entity creation comes together in CreateEntityImpl, while
 * Import chooses between the base-model builder and the schema file reader.
 */
#include "store/ToIModelImpCv.h"

#include <limits>

#include "store/BaseModelUri.h"
#include "store/IEntityCv.h"
#include "store/ModelCopy.h"
#include "store/ModelSources.h"
#include "store/ToEntityCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace Corvane {

const GUID IID_IModelCv = GuidFromText("43580cd3-efff-43ba-bb8f-d0b6b26874da");

namespace {

const unsigned short kInstanceAttributes[] = {'i', 'n', 's', 't', 'a', 'n', 'c', 'e', '_', 'a',
                                              't', 't', 'r', 'i', 'b', 'u', 't', 'e', 's', 0};
const unsigned short kKindAsam[] = {'A', 'S', 'A', 'M', 0};
const unsigned short kKindExpress[] = {'E', 'X', 'P', 0};

// The version the base-model builder makes for the base-model namespace URI as import kind.
constexpr std::int32_t kUriImportVersion = 26;

// A decimal integer after leading white space, with an optional sign; reading stops at the first other
// character, 0 when there is no digit. Values beyond the 32-bit range stop at its ends.
std::int32_t ReadVersion(const WideString& text) {
  const unsigned short* p = text.CStr();
  const unsigned short* end = text.End();
  while (p != end && (*p == ' ' || (*p >= '\t' && *p <= '\r'))) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  std::int64_t value = 0;
  // The negative limit is one larger, 2147483648 against 2147483647, so the lowest 32-bit number
  // can be read exactly.
  const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                      : std::numeric_limits<std::int32_t>::max();
  for (; p != end && *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    // Clamping after each digit keeps the next step, at most 2147483648 * 10 + 9, well inside 64
    // bits however long the text is. "-2147483649" stops at 2147483648 and is returned as
    // -2147483648.
    if (value > limit) value = limit;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

ToIModelImpCv::~ToIModelImpCv() { ReleaseEnumsAndNamespaces(); }

void ToIModelImpCv::CheckWritable() const {
  if (locked_ != 0) throw cErrModelState;
}

std::int32_t ToIModelImpCv::GetEntityCount() { return CountEntities(); }

IEntityCv* ToIModelImpCv::GetEntity(std::int32_t index) {
  // The interface counts from 0 and EntityAt from 1. The largest index is excluded because adding
  // 1 would overflow.
  ToEntityCv* entity = index < std::numeric_limits<std::int32_t>::max() ? EntityAt(index + 1) : nullptr;
  if (entity == nullptr) throw cErrEntityNotFound;
  return entity;
}

IEntityCv* ToIModelImpCv::GetEntityByName(const WideString& name) {
  IEntityCv* entity = FindEntity(name);
  if (entity == nullptr) throw cErrEntityNotFound;
  return entity;
}

IEntityCv* ToIModelImpCv::FindEntity(const WideString& name) {
  return FindEntityByStoredName(GetNameMapManager()->LookupEntityName(name, 0));
}

IEntityCv* ToIModelImpCv::CreateEntity(const WideString& name, const WideString& parentName,
                                       std::int32_t mode) {
  return CreateEntityImpl(name, parentName, mode, nullptr);
}

IEntityCv* ToIModelImpCv::CreateEntityFrom(const WideString& name, IEntityCv* parent, std::int32_t mode) {
  return CreateEntityFromImpl(name, parent, mode, nullptr);
}

IEntityCv* ToIModelImpCv::CreateEntityFromImpl(const WideString& name, IEntityCv* parent, std::int32_t mode,
                                               IModelNamespaceCv* view) {
  CheckWritable();
  // A null parent gives a null result, not a throw, though a locked model is reported first.
  // Otherwise the parent is passed on by name and looked up in this model.
  if (parent == nullptr) return nullptr;
  return CreateEntityImpl(name, parent->GetName(), mode, view);
}

// Mode 1 derives from whichever parent was found. Mode 0 needs a parent that is its own base
// entity and starts the new entity with a copy of that parent's instance_attributes.
IEntityCv* ToIModelImpCv::CreateEntityImpl(const WideString& name, const WideString& parentName,
                                           std::int32_t mode, IModelNamespaceCv* view) {
  CheckWritable();
  ToEntityCv* parent = FindEntityByStoredName(GetNameMapManager()->LookupEntityName(parentName, 0));
  if (parent == nullptr) throw cErrSuperEntity;
  ToEntityCv* entity = nullptr;
  if (mode == 1) {
    entity = CreateDerivedEntity(name, parent, 0);
    if (entity == nullptr) throw cErrEntityNotFound;
  } else if (mode == 0) {
    if (parent->GetBaseEntity() != static_cast<IEntityCv*>(parent)) throw cErrSuperEntity;
    // Looked up before CreateSubEntity, so a parent without this attribute is refused while no
    // entity has been made yet.
    ToAttributeCv* instanceAttributes = parent->AttributeAt(parent->FindAttributeIndex(kInstanceAttributes));
    if (instanceAttributes == nullptr) throw cErrModelState;
    entity = CreateSubEntity(name, parent, 0);
    if (entity == nullptr) throw cErrEntityNotFound;
    entity->AddAttributeCopy(instanceAttributes);
  } else {
    throw cErrEntityNotFound;
  }
  if (view != nullptr) entity->SetNamespace(view);
  return entity;
}

void ToIModelImpCv::DeleteEntity(const WideString& storedName) {
  CheckWritable();
  std::int32_t result = DeleteEntityByName(storedName);
  if (result != cErrOk) throw static_cast<cErrCodeCv>(result);
}

// The kind is compared ignoring case and decides what the argument means: a version number for
// ASAM, a file path for EXP, and nothing for the base-model URI, which uses a fixed version.
void ToIModelImpCv::Import(const WideString& kind, const WideString& argument) {
  CheckWritable();
  if (kind.CompareNoCase(kKindAsam) == 0) {
    ImportBaseModel(ReadVersion(argument));
    return;
  }
  if (kind.CompareNoCase(kBaseModelUri.CStr()) == 0) {
    ImportBaseModel(kUriImportVersion);
    return;
  }
  if (kind.CompareNoCase(kKindExpress) == 0) {
    // The argument is the schema file's path; what the reader built before a failure stays.
    const std::int32_t result = AsStructure()->ReadFile(argument, 0, WideString());
    // Whatever the reader made, the maps are read from the instances anew.
    GetNameMapManager()->Reset();
    // Thrown only after the reset, so the name maps are also read anew when the reader failed
    // partway and left entities behind.
    if (result != cErrOk) throw static_cast<cErrCodeCv>(result);
    return;
  }
  throw cErrCreateFailed;
}

void ToIModelImpCv::ImportBaseModel(std::int32_t version) {
  const ToModelSourcesCv* sources = GetModelSources();
  // The builder is reached through a table of function pointers, and both the table and its entry
  // may be null. That case is reported as cErrNotImplemented, apart from a build that ran and
  // failed.
  if (sources == nullptr || sources->buildBaseModel == nullptr) throw cErrNotImplemented;
  // The builder leaves a model that already has entities as it is; a build that failed is reported.
  const std::int32_t status = sources->buildBaseModel(*AsStructure(), version);
  if (status != cErrOk) throw static_cast<cErrCodeCv>(status);
}

void ToIModelImpCv::CopyInto(IModelCv* target, const WideString& kind, const WideString& version) {
  CopyModelInto(this, target, kind, version);
}

// The entity is found by its alias and an unknown one throws cErrEntityNotFound. The attribute
// name is then translated by that entity, since aliases of attributes are kept per entity.
WideString& ToIModelImpCv::AttributeAliasToStored(WideString& out, const WideString& entityName,
                                                  const WideString& attributeName) {
  return GetEntityByName(entityName)->AttributeAliasToStored(out, attributeName);
}

WideString& ToIModelImpCv::AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                                  const WideString& attributeName) {
  return GetEntityByName(entityName)->AttributeStoredToAlias(out, attributeName);
}

}  // namespace Corvane
