// The name table, the constructors and the application-entity and alias members.
#include "sources/ToBaseModelBuilderCv.h"

#include "sources/BaseModelTables.h"
#include "store/ModelSources.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

constexpr Corvane::AsciiWide<17> kBaseEntityName("asam_base_entity");
constexpr Corvane::AsciiWide<9> kNameMapName("name_map");
constexpr Corvane::AsciiWide<14> kAttributeMapName("attribute_map");
constexpr Corvane::AsciiWide<19> kInstanceAttributeName("instance_attribute");
constexpr Corvane::AsciiWide<17> kApplicationRootName("asam_appl_entity");
// Marks a placeholder entity that an application entity of the same name may adopt later.
constexpr Corvane::AsciiWide<13> kObjectMarker("x_object_wyb");
constexpr Corvane::AsciiWide<20> kInstanceAttributes("instance_attributes");
constexpr Corvane::AsciiWide<7> kValues("values");
constexpr Corvane::AsciiWide<10> kInherited("INHERITED");
constexpr Corvane::AsciiWide<8> kRefType("REFTYPE");

// INHERITED of an inherited base attribute that no mapping uses yet.
constexpr std::int32_t kUnmapped = 4;
// INHERITED of an attribute that replaces or maps an inherited one.
constexpr std::int32_t kRedefined = 2;
// How many names CreateApplicationEntity tries, appending "1" after each taken one.
constexpr int kNameTries = 10;

bool Equal(const WideString& a, const unsigned short* b) { return a.CompareNoCase(b) == 0; }

bool StartsWithAo(const WideString& name) {
  return name.Length() >= 2 && (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 'o';
}

}  // namespace

ToBaseModelBuilderCv::ToBaseModelBuilderCv(std::int32_t version) : version_(version == 0 ? 19 : version) {
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    names_[slot] = base_model::kSlots[slot].name;
    baseIds_[slot] = base_model::kSlots[slot].baseId;
  }
}

ToBaseModelBuilderCv::ToBaseModelBuilderCv(ToStructureCv* model) : model_(model) { FindMappingEntities(); }

ToBaseModelBuilderCv::ToBaseModelBuilderCv(ToStructureCv* model, const WideString& path) : model_(model) {
  if (model == nullptr) return;
  // Reads through the reader entry, as the model's own ReadFileWithLog does once the model's file
  // front-ends stand; until the reader is installed the read answers cErrNotImplemented.
  const Corvane::ToModelSourcesCv* sources = Corvane::GetModelSources();
  const std::int32_t status =
      sources != nullptr && sources->readFile != nullptr ? sources->readFile(*model, path, 0) : cErrNotImplemented;
  if (status == cErrOk) FillTableFromModel();
}

ToBaseModelBuilderCv ToBaseModelBuilderCv::FromModel(ToStructureCv* model) { return ToBaseModelBuilderCv(model); }

ToBaseModelBuilderCv ToBaseModelBuilderCv::FromModelFile(ToStructureCv* model, const WideString& path,
                                                         std::int32_t /*word*/) {
  return ToBaseModelBuilderCv(model, path);
}

void ToBaseModelBuilderCv::FindMappingEntities() {
  if (model_ == nullptr) return;
  baseEntity_ = model_->FindEntityByStoredName(kBaseEntityName.CStr());
  nameMapEntity_ = model_->FindEntityByStoredName(kNameMapName.CStr());
  attributeMapEntity_ = model_->FindEntityByStoredName(kAttributeMapName.CStr());
  instanceAttributeEntity_ = model_->FindEntityByStoredName(kInstanceAttributeName.CStr());
}

void ToBaseModelBuilderCv::FillTableFromModel() {
  slotsInUse_ = 0;
  const std::int32_t count = model_->CountEntities();
  for (std::int32_t position = 1; position <= count; ++position) {
    ToEntityCv* entity = model_->EntityAt(position);
    if (entity == nullptr) continue;
    const WideString& name = entity->StoredName();
    if (Equal(name, kBaseEntityName.CStr())) {
      baseEntity_ = entity;
    } else if (Equal(name, kNameMapName.CStr())) {
      nameMapEntity_ = entity;
    } else if (Equal(name, kAttributeMapName.CStr())) {
      attributeMapEntity_ = entity;
    } else if (Equal(name, kInstanceAttributeName.CStr())) {
      instanceAttributeEntity_ = entity;
    }
    // The table has 80 slots; "ao" entities beyond them are left out rather than written past it.
    if (!StartsWithAo(name) || slotsInUse_ == kSlotCount) continue;
    entities_[slotsInUse_] = entity;
    names_[slotsInUse_] = name;
    baseIds_[slotsInUse_] = entity->GetEntityId();
    ++slotsInUse_;
  }
  applicationRoot_ = model_->FindEntityByStoredName(kApplicationRootName.CStr());
  if (applicationRoot_ == nullptr) {
    applicationRoot_ = model_->CreateEntity(kApplicationRootName.CStr(), base_model::kApplicationRootId);
  }
  if (applicationRoot_ != nullptr) applicationRoot_->SetAbstract(1);
  version_ = 1;
}

void ToBaseModelBuilderCv::ResetMapsIfUsed() {
  // Dropping the maps that an earlier translation built (the name-map manager's Reset) is completed
  // with the name maps; until then the model builds none.
}

void ToBaseModelBuilderCv::ClearBuiltFields() {
  for (ToEntityCv*& entity : entities_) entity = nullptr;
  baseEntity_ = nullptr;
  nameMapEntity_ = nullptr;
  attributeMapEntity_ = nullptr;
  instanceAttributeEntity_ = nullptr;
  applicationRoot_ = nullptr;
  slotsInUse_ = 0;
}

ToEntityCv* ToBaseModelBuilderCv::SlotEntity(std::int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? entities_[slot] : nullptr;
}

WideString ToBaseModelBuilderCv::SlotName(std::int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? names_[slot] : WideString();
}

std::int32_t ToBaseModelBuilderCv::SlotBaseId(std::int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? baseIds_[slot] : 0;
}

std::int32_t ToBaseModelBuilderCv::BaseIdByName(const WideString& name) const {
  for (std::int32_t slot = 0; slot < slotsInUse_; ++slot) {
    if (names_[slot].CompareNoCase(name) == 0) return baseIds_[slot];
  }
  return 0;
}

WideString ToBaseModelBuilderCv::NameByBaseId(std::int32_t baseId) const {
  for (std::int32_t slot = 0; slot < slotsInUse_; ++slot) {
    if (baseIds_[slot] == baseId) return names_[slot];
  }
  return WideString();
}

WideString ToBaseModelBuilderCv::EntityNameAt(std::int32_t position) const {
  ToEntityCv* entity = model_ != nullptr ? model_->EntityAt(position) : nullptr;
  return entity != nullptr ? entity->StoredName() : WideString();
}

WideString ToBaseModelBuilderCv::MapEntityName(const WideString& name, std::int32_t /*direction*/) {
  if (model_ == nullptr) return name;
  mappingUsed_ = 1;
  // The translation through the name-map manager (its MapEntityName with 1 for direction 1, else 0) is
  // completed with the name maps; until then every name is its own translation.
  return name;
}

WideString ToBaseModelBuilderCv::MapAttributeName(ToEntityCv* entity, const WideString& name,
                                                  std::int32_t direction) {
  if (entity == nullptr || name.IsEmpty() || (direction != 1 && direction != 2) || model_ == nullptr) {
    return name;
  }
  mappingUsed_ = 1;
  // The translation through the name-map manager (its MapAttributeName with 1 for direction 1, 0 for
  // direction 2) is completed with the name maps.
  return name;
}

bool ToBaseModelBuilderCv::HasAttributeMapping(ToEntityCv* entity, const WideString& /*name*/) {
  if (model_ == nullptr || entity == nullptr) return false;
  // The name-map manager's HasAttributeMapping is completed with the name maps; no model has a mapping
  // before them.
  return false;
}

ToInstCv* ToBaseModelBuilderCv::FindNameMapInstance(ToEntityCv* entity) {
  ResetMapsIfUsed();
  if (nameMapEntity_ == nullptr || entity == nullptr) return nullptr;
  if (nameMapEntity_->CountInstances(4) == 0) return nullptr;
  // Fetching the instances and comparing their "entity_name" with the entity's stored name is
  // completed with instances.
  return nullptr;
}

ToInstCv* ToBaseModelBuilderCv::FindNameMapInstanceByAlias(const WideString& /*alias*/) {
  ResetMapsIfUsed();
  if (nameMapEntity_ == nullptr) return nullptr;
  if (nameMapEntity_->CountInstances(4) == 0) return nullptr;
  // Comparing each instance's "alias_names" at the alias position is completed with instances.
  return nullptr;
}

WideString ToBaseModelBuilderCv::StoredAttributeName(ToEntityCv* entity, const WideString& alias) {
  if (entity == nullptr || FindNameMapInstance(entity) == nullptr) return alias;
  // Reading the instance's "attribute_mapping" references and their "alias_names" is completed with
  // instances.
  return alias;
}

ToInstCv* ToBaseModelBuilderCv::CreateInstanceForAlias(const WideString& alias, std::int32_t /*word*/) {
  if (model_ == nullptr) return nullptr;
  // The name_map instance of the alias (FindNameMapInstanceByAlias) gives the entity name through its
  // "entity_name", completed with instances; until then the alias names the entity.
  ToEntityCv* entity = model_->FindEntityByStoredName(alias);
  if (entity == nullptr || entity->IsAbstract() != 0) return nullptr;
  // The entity's CreateInstance is completed with instances.
  return nullptr;
}

ToEntityCv* ToBaseModelBuilderCv::FindOrCreateObjectEntity(const WideString& name) {
  ResetMapsIfUsed();
  if (model_ == nullptr) return nullptr;
  ToEntityCv* entity = model_->FindEntityByStoredName(name);
  if (entity != nullptr || applicationRoot_ == nullptr) return entity;
  entity = model_->CreateDerivedEntity(name, applicationRoot_, 0);
  if (entity != nullptr) entity->AddTypedAttribute(kObjectMarker.CStr(), dtI32, 0, 1, 1);
  return entity;
}

ToEntityCv* ToBaseModelBuilderCv::CreateApplicationEntity(const WideString& baseName,
                                                          const WideString& applicationName) {
  ResetMapsIfUsed();
  if (model_ == nullptr || baseEntity_ == nullptr || nameMapEntity_ == nullptr) return nullptr;
  const std::int32_t baseId = BaseIdByName(baseName);
  ToEntityCv* base = model_->FindEntityByStoredName(baseName);
  if (base == nullptr) return nullptr;
  const WideString marker(kObjectMarker.CStr());
  WideString candidate = applicationName;
  ToEntityCv* entity = nullptr;
  for (int attempt = 0; attempt < kNameTries && entity == nullptr; ++attempt) {
    ToEntityCv* existing = model_->FindEntityByStoredName(candidate);
    if (existing == nullptr) {
      entity = model_->CreateDerivedEntity(candidate, base, baseId);
      if (entity == nullptr) return nullptr;
    } else if (existing->FindAttributeIndex(marker) != 0) {
      // A placeholder made by FindOrCreateObjectEntity becomes the application entity.
      existing->RemoveAttribute(marker);
      if (applicationRoot_ != nullptr) {
        applicationRoot_->RemoveSubEntity(existing);
        existing->RemoveSuperEntity(applicationRoot_);
      }
      existing->AddSuperEntity(base);
      base->AddSubEntity(existing);
      existing->InheritAttributes(base, base->CountAttributes());
      entity = existing;
    } else {
      candidate.Append(1, static_cast<unsigned short>('1'));
    }
  }
  // Every name tried belongs to an unrelated entity, which must not be answered in its place.
  if (entity == nullptr) return nullptr;
  // Recording the alias in a new "name_map" instance ("entity_name", "alias_names" at the alias
  // position, "base_element_name") is completed with instances.
  const std::int32_t count = entity->CountAttributes();
  for (std::int32_t position = 1; position <= count; ++position) {
    ToAttributeCv* attribute = entity->AttributeAt(position);
    if (attribute->DataType() == dtReference || Equal(attribute->StoredName(), kInstanceAttributes.CStr()) ||
        Equal(attribute->StoredName(), kValues.CStr())) {
      continue;
    }
    attribute->SetPropertyWord(ToAttributeCv::kInherited, kUnmapped);
  }
  return entity;
}

ToEntityCv* ToBaseModelBuilderCv::CreateApplicationEntityById(std::int32_t baseId,
                                                              const WideString& applicationName) {
  const WideString baseName = NameByBaseId(baseId);
  return baseName.IsEmpty() ? nullptr : CreateApplicationEntity(baseName, applicationName);
}

std::int32_t ToBaseModelBuilderCv::AddMappedAttribute(ToEntityCv* entity, const WideString& applicationName,
                                                      const WideString& baseAttributeName,
                                                      std::int32_t dataType, std::int32_t minimum,
                                                      std::int32_t maximum, const WideString& enumOrTarget) {
  ResetMapsIfUsed();
  if (entity == nullptr) return cErrEntityNotFound;
  ToStructureCv* model = entity->GetStructure();
  // Mappings are recorded only for an entity with a name_map instance (FindNameMapInstance); the number
  // of its "attribute_mapping" values places the next one. Both are completed with instances.
  const bool hasBase = !baseAttributeName.IsEmpty();
  const WideString& storedName = hasBase ? baseAttributeName : applicationName;
  if (hasBase && dataType == dtReference) entity->SetRedefineAttributes(1);
  const std::int32_t sequenceFlag = maximum == 1 ? 0 : 1;

  std::int32_t status = cErrOk;
  if (dataType == dtReference) {
    ToEntityCv* target = model->FindEntityByStoredName(enumOrTarget);
    ToAttributeCv* existing = entity->AttributeAt(entity->FindAttributeIndex(storedName));
    if (existing == nullptr || existing->TargetAt(1) != target || target == nullptr) {
      const std::int32_t refType = existing != nullptr ? existing->GetPropertyWord(ToAttributeCv::kRefType) : 0;
      status = entity->AddReferenceAttribute(storedName, target, sequenceFlag, minimum, maximum);
      if (existing != nullptr) {
        entity->SetAttributeFlag(storedName, kInherited.CStr(), kRedefined);
        entity->SetAttributeFlag(storedName, kRefType.CStr(), refType);
      }
    }
  } else if (enumOrTarget.IsEmpty()) {
    status = entity->AddTypedAttribute(storedName, dataType, sequenceFlag, minimum, maximum);
  } else {
    status = entity->AddEnumAttribute(storedName, model->GetEnumByName(enumOrTarget), sequenceFlag, minimum,
                                      maximum);
  }
  if (hasBase) entity->SetAttributeBaseNameByName(storedName, baseAttributeName);
  entity->SetRedefineAttributes(0);

  bool found = false;
  if (hasBase) {
    const std::int32_t count = entity->CountAttributes();
    for (std::int32_t position = 1; position <= count && !found; ++position) {
      ToAttributeCv* attribute = entity->AttributeAt(position);
      if (!Equal(attribute->StoredName(), baseAttributeName.CStr())) continue;
      attribute->SetPropertyWord(ToAttributeCv::kInherited, kRedefined);
      found = true;
    }
  }
  // A found base attribute, or else a stored name that differs (ordinal) from the application name, is
  // recorded in a new "attribute_map" instance written as the next "attribute_mapping" value of the
  // name_map instance, whose creation status then becomes the answer; completed with instances.
  if (hasBase && !found) return cErrAttributeNotFound;
  return status;
}

std::int32_t ToBaseModelBuilderCv::RemoveUnmappedAttributes() {
  ResetMapsIfUsed();
  if (model_ == nullptr) return 0;
  std::int32_t removed = 0;
  const std::int32_t count = model_->CountEntities();
  for (std::int32_t position = 1; position <= count; ++position) {
    ToEntityCv* entity = model_->EntityAt(position);
    if (entity == nullptr) continue;
    ToEntityCv* super = entity->LastSuperEntity();
    for (std::int32_t k = entity->CountAttributes(); k >= 1; --k) {
      ToAttributeCv* attribute = entity->AttributeAt(k);
      if (attribute == nullptr || attribute->GetPropertyWord(ToAttributeCv::kInherited) != kUnmapped) continue;
      // An application parent that maps the attribute keeps it for its sub-entities.
      if (super != nullptr && !StartsWithAo(super->StoredName())) {
        ToAttributeCv* inherited = super->AttributeAt(super->FindAttributeIndex(attribute->StoredName()));
        if (inherited != nullptr && inherited->GetPropertyWord(ToAttributeCv::kInherited) != kUnmapped) continue;
      }
      const WideString name = attribute->StoredName();
      if (entity->RemoveAttribute(name) == cErrOk) ++removed;
    }
  }
  return removed;
}

std::int32_t ToBaseModelBuilderCv::FillInverseReferences(const WideString& sourceBaseName,
                                                         const WideString& /*inverseName*/,
                                                         const WideString& /*referringBaseName*/,
                                                         const WideString& /*referenceName*/) {
  if (model_ == nullptr || model_->FindEntityByStoredName(sourceBaseName) == nullptr) return -1;
  // Walking the instances of the entities derived from the referring base, pointing the inverse
  // attribute at the referring entity and appending the back-references is completed with instances;
  // without instances nothing is written.
  return 0;
}
