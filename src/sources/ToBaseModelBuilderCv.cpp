// The name table, the constructors and the application-entity and alias members.
#include "sources/ToBaseModelBuilderCv.h"

#include <new>
#include <vector>

#include "sources/BaseModelTables.h"
#include "store/ModelSources.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToNameMapManager.h"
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

// Names are matched without regard to case.
bool Equal(const WideString& a, const unsigned short* b) { return a.CompareNoCase(b) == 0; }

const WideString kEntityNameAttribute("entity_name");
const WideString kAliasNamesAttribute("alias_names");
const WideString kBaseElementNameAttribute("base_element_name");
const WideString kAttributeMappingAttribute("attribute_mapping");
const WideString kAttributeNameAttribute("attribute_name");

// A text value that is set: one that is not would read as an empty or stale text.
bool ReadText(ToInstCv* instance, const WideString& name, std::int32_t position, WideString& out) {
  return instance->IsValidByName(name, position) != 0 &&
         instance->GetTextValuesByName(name, &out, position, 1) == cErrOk;
}

// Whether the instance's reference attribute holds the value.
bool Holds(ToInstCv* instance, const WideString& name, const ToInstCv* value) {
  // Positions run from 1, and unset ones are passed over. FillInverseReferences uses this to avoid
  // entering the same instance twice.
  const std::int32_t length = instance->GetLengthByName(name);
  for (std::int32_t p = 1; p <= length; ++p) {
    ToInstCv* held = nullptr;
    if (instance->IsValidByName(name, p) != 0 && instance->GetValuesByName(name, &held, p, 1) == cErrOk &&
        held == value) {
      return true;
    }
  }
  return false;
}

bool StartsWithAo(const WideString& name) {
  // Setting bit 0x20 turns "A" into "a" and "O" into "o" and makes no other character equal to
  // them, so "AoTest" and "aotest" both match. The length test comes first because both characters
  // are read.
  return name.Length() >= 2 && (name[0] | 0x20) == 'a' && (name[1] | 0x20) == 'o';
}

}  // namespace

// Version 0 stands for 19. Names and ids come from the built-in table; no entity is looked up, so
// this form needs no model.
ToBaseModelBuilderCv::ToBaseModelBuilderCv(std::int32_t version) : version_(version == 0 ? 19 : version) {
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    names_[slot] = base_model::kSlots[slot].name;
    baseIds_[slot] = base_model::kSlots[slot].baseId;
  }
}

// Looks up the mapping entities only. The slot table is not filled from the model, unlike after a
// successful read by path.
ToBaseModelBuilderCv::ToBaseModelBuilderCv(ToStructureCv* model) : model_(model) { FindMappingEntities(); }

ToBaseModelBuilderCv::ToBaseModelBuilderCv(ToStructureCv* model, const WideString& path) : model_(model) {
  if (model == nullptr) return;
  // Reads through the reader entry, as the model's own ReadFileWithLog does once the model's file
  // front-ends stand; until the reader is installed the read answers cErrNotImplemented.
  const Corvane::ToModelSourcesCv* sources = Corvane::GetModelSources();
  const std::int32_t status =
      sources != nullptr && sources->readFile != nullptr ? sources->readFile(*model, path, 0) : cErrNotImplemented;
  // After a failed read the object keeps the model, but its table and its mapping entities are not
  // taken from it.
  if (status == cErrOk) FillTableFromModel();
}

ToBaseModelBuilderCv ToBaseModelBuilderCv::FromModel(ToStructureCv* model) { return ToBaseModelBuilderCv(model); }

ToBaseModelBuilderCv ToBaseModelBuilderCv::FromModelFile(ToStructureCv* model, const WideString& path,
                                                         std::int32_t /*word*/) {
  return ToBaseModelBuilderCv(model, path);
}

void ToBaseModelBuilderCv::FindMappingEntities() {
  if (model_ == nullptr) return;
  // Each of these stays null if the model has no such entity. The methods that need one test for
  // that and then do without the mapping.
  baseEntity_ = model_->FindEntityByStoredName(kBaseEntityName.CStr());
  nameMapEntity_ = model_->FindEntityByStoredName(kNameMapName.CStr());
  attributeMapEntity_ = model_->FindEntityByStoredName(kAttributeMapName.CStr());
  instanceAttributeEntity_ = model_->FindEntityByStoredName(kInstanceAttributeName.CStr());
}

void ToBaseModelBuilderCv::FillTableFromModel() {
  // The count is also the limit of the searches by name and by id, so entries left from an earlier
  // filling are out of their reach.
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
    // The three arrays run in parallel: one index gives the entity, its name and its id. Slots
    // follow the order of the model's entities.
    entities_[slotsInUse_] = entity;
    names_[slotsInUse_] = name;
    baseIds_[slotsInUse_] = entity->GetEntityId();
    ++slotsInUse_;
  }
  applicationRoot_ = model_->FindEntityByStoredName(kApplicationRootName.CStr());
  if (applicationRoot_ == nullptr) {
    // Done after the walk, whose count was taken before, so a root made here is not visited. Its
    // name does not begin with "ao" and would get no slot anyway.
    applicationRoot_ = model_->CreateEntity(kApplicationRootName.CStr(), base_model::kApplicationRootId);
  }
  // Applies to a root that was found as well as to one just made.
  if (applicationRoot_ != nullptr) applicationRoot_->SetAbstract(1);
  version_ = 1;
}

void ToBaseModelBuilderCv::ResetMapsIfUsed() {
  // The name maps are touched only after MapEntityName or MapAttributeName has used them. The flag
  // stays set, so from then on each method that begins with this call resets them again.
  if (mappingUsed_ != 0 && model_ != nullptr) model_->GetNameMaps()->Reset();
}

// The model, the names and the ids stay. With the slot count at 0 the searches by name and by id
// find nothing, though SlotName and SlotBaseId still answer by index.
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
  // The limit is the size of the table and not the slots in use, so an unused slot can be asked
  // for too.
  return slot >= 0 && slot < kSlotCount ? entities_[slot] : nullptr;
}

WideString ToBaseModelBuilderCv::SlotName(std::int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? names_[slot] : WideString();
}

std::int32_t ToBaseModelBuilderCv::SlotBaseId(std::int32_t slot) const {
  return slot >= 0 && slot < kSlotCount ? baseIds_[slot] : 0;
}

// The first match wins. The answer 0 means that no slot in use has the name;
// CreateApplicationEntity hands that 0 on as the new entity's id.
std::int32_t ToBaseModelBuilderCv::BaseIdByName(const WideString& name) const {
  for (std::int32_t slot = 0; slot < slotsInUse_; ++slot) {
    if (names_[slot].CompareNoCase(name) == 0) return baseIds_[slot];
  }
  return 0;
}

// An empty text means that no slot in use has the id, and CreateApplicationEntityById relies on
// that.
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

WideString ToBaseModelBuilderCv::MapEntityName(const WideString& name, std::int32_t direction) {
  if (model_ == nullptr) return name;
  mappingUsed_ = 1;
  // Every direction other than 1 counts as 0 here, whereas MapAttributeName accepts only 1 and 2
  // and returns the name unchanged for others.
  return model_->GetNameMaps()->MapEntityName(name, direction == 1 ? 1 : 0);
}

WideString ToBaseModelBuilderCv::MapAttributeName(ToEntityCv* entity, const WideString& name,
                                                  std::int32_t direction) {
  // These cases return before the flag is set, so they do not make later calls reset the maps.
  if (entity == nullptr || name.IsEmpty() || (direction != 1 && direction != 2) || model_ == nullptr) {
    return name;
  }
  mappingUsed_ = 1;
  return model_->GetNameMaps()->MapAttributeName(entity, name, direction == 1 ? 1 : 0);
}

bool ToBaseModelBuilderCv::HasAttributeMapping(ToEntityCv* entity, const WideString& name) {
  return model_ != nullptr && model_->GetNameMaps()->HasAttributeMapping(entity, name);
}

// Goes through the name_map instances in order and answers the first whose text at that position
// matches, ignoring case. An instance whose text is unset is passed over and never matches an
// empty search text.
ToInstCv* ToBaseModelBuilderCv::FindNameMapInstanceWith(const WideString& attribute, std::int32_t position,
                                                        const WideString& wanted) {
  ResetMapsIfUsed();
  if (nameMapEntity_ == nullptr) return nullptr;
  try {
    std::vector<ToInstCv*> instances;
    nameMapEntity_->ListInstances(ToEntityCv::kInternalInstances, instances);
    WideString text;
    for (ToInstCv* instance : instances) {
      if (instance != nullptr && ReadText(instance, attribute, position, text) && Equal(text, wanted.CStr())) {
        return instance;
      }
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory looks like no match to the caller, which then goes on without a
    // mapping.
    return nullptr;
  }
  return nullptr;
}

ToInstCv* ToBaseModelBuilderCv::FindNameMapInstance(ToEntityCv* entity) {
  if (entity == nullptr) {
    // The reset also happens without an entity, as it does on the path through
    // FindNameMapInstanceWith.
    ResetMapsIfUsed();
    return nullptr;
  }
  return FindNameMapInstanceWith(kEntityNameAttribute, 1, entity->StoredName());
}

ToInstCv* ToBaseModelBuilderCv::FindNameMapInstanceByAlias(const WideString& alias) {
  // The member aliasPosition_ selects which of an instance's alias names counts. Reading and
  // recording both use it, so a name is found at the position where it was stored.
  return FindNameMapInstanceWith(kAliasNamesAttribute, aliasPosition_, alias);
}

// Goes from the entity to its name_map instance, along its "attribute_mapping" references to the
// attribute_map instance with this alias, and answers the attribute name there. If "name" is
// recorded with the alias "Title", then "title" gives "name". Whatever is missing on the way, the
// alias comes back unchanged.
WideString ToBaseModelBuilderCv::StoredAttributeName(ToEntityCv* entity, const WideString& alias) {
  if (entity == nullptr) return alias;
  ToInstCv* mapping = FindNameMapInstance(entity);
  if (mapping == nullptr) return alias;
  const std::int32_t count = mapping->GetValueCountByName(kAttributeMappingAttribute);
  if (count < 1) return alias;
  try {
    // Sized to the count, because the next call writes that many pointers into it at once.
    std::vector<ToInstCv*> references(static_cast<std::size_t>(count));
    if (mapping->GetValuesByName(kAttributeMappingAttribute, references.data(), 1, count) != cErrOk) return alias;
    WideString text;
    for (ToInstCv* reference : references) {
      if (reference == nullptr || !ReadText(reference, kAliasNamesAttribute, aliasPosition_, text) ||
          !Equal(text, alias.CStr())) {
        continue;
      }
      WideString stored;
      // The first matching alias ends the search, even if its attribute name is not set.
      return ReadText(reference, kAttributeNameAttribute, 1, stored) ? stored : alias;
    }
  } catch (const std::bad_alloc&) {
    return alias;
  }
  return alias;
}

ToInstCv* ToBaseModelBuilderCv::CreateInstanceForAlias(const WideString& alias, std::int32_t /*word*/) {
  if (model_ == nullptr) return nullptr;
  // Without a mapping, or with one whose entity name is unset, the alias itself is taken as the
  // stored name.
  WideString name = alias;
  if (ToInstCv* mapping = FindNameMapInstanceByAlias(alias)) {
    WideString stored;
    if (ReadText(mapping, kEntityNameAttribute, 1, stored)) name = stored;
  }
  ToEntityCv* entity = model_->FindEntityByStoredName(name);
  if (entity == nullptr) return nullptr;
  std::int32_t status = cErrOk;
  // The status is not passed on; the caller sees only whether an instance came back.
  return entity->CreateInstance(status);
}

ToInstCv* ToBaseModelBuilderCv::RecordAttributeMapping(ToInstCv* mapping, std::int32_t mappings,
                                                       const WideString& storedName,
                                                       const WideString& applicationName, std::int32_t& status) {
  // The status is left as it was here, so the caller still answers the result of adding the
  // attribute.
  if (attributeMapEntity_ == nullptr) return nullptr;
  ToInstCv* instance = attributeMapEntity_->CreateInstance(status);
  if (instance == nullptr) return nullptr;
  instance->SetValuesByName(kAttributeNameAttribute, &storedName, 1, 1);
  instance->SetValuesByName(kAliasNamesAttribute, &applicationName, aliasPosition_, 1);
  // The new reference goes behind the existing ones: with 2 mappings it takes position 3. The
  // count must therefore be the current one, since a smaller one would overwrite an earlier
  // reference.
  mapping->SetReferencesByName(kAttributeMappingAttribute, &instance, mappings + 1, 1);
  return instance;
}

ToEntityCv* ToBaseModelBuilderCv::FindOrCreateObjectEntity(const WideString& name) {
  ResetMapsIfUsed();
  if (model_ == nullptr) return nullptr;
  ToEntityCv* entity = model_->FindEntityByStoredName(name);
  // An existing entity is answered as it is, whether or not it carries the marker. Without an
  // application root nothing is made, because a placeholder has to hang below it.
  if (entity != nullptr || applicationRoot_ == nullptr) return entity;
  entity = model_->CreateDerivedEntity(name, applicationRoot_, 0);
  // CreateApplicationEntity recognizes a placeholder by this attribute alone; without it the name
  // would count as taken.
  if (entity != nullptr) entity->AddTypedAttribute(kObjectMarker.CStr(), dtI32, 0, 1, 1);
  return entity;
}

ToEntityCv* ToBaseModelBuilderCv::CreateApplicationEntity(const WideString& baseName,
                                                          const WideString& applicationName) {
  ResetMapsIfUsed();
  if (model_ == nullptr || baseEntity_ == nullptr || nameMapEntity_ == nullptr) return nullptr;
  // Found by name in the slots, while the base entity itself is looked up in the model. Only a
  // missing entity stops the work.
  const std::int32_t baseId = BaseIdByName(baseName);
  ToEntityCv* base = model_->FindEntityByStoredName(baseName);
  if (base == nullptr) return nullptr;
  const WideString marker(kObjectMarker.CStr());
  WideString candidate = applicationName;
  ToEntityCv* entity = nullptr;
  // For "Motor" the names tried are "Motor", "Motor1", "Motor11" and so on. The loop ends as soon
  // as an entity is made or adopted, and candidate then holds the name it really has.
  for (int attempt = 0; attempt < kNameTries && entity == nullptr; ++attempt) {
    ToEntityCv* existing = model_->FindEntityByStoredName(candidate);
    if (existing == nullptr) {
      entity = model_->CreateDerivedEntity(candidate, base, baseId);
      // A failed creation ends the work; only a taken name leads to another try.
      if (entity == nullptr) return nullptr;
    } else if (existing->FindAttributeIndex(marker) != 0) {
      // A placeholder made by FindOrCreateObjectEntity becomes the application entity.
      existing->RemoveAttribute(marker);
      if (applicationRoot_ != nullptr) {
        // The link is held on both sides, so each change of parent takes two calls. Doing only one
        // would leave parent and child disagreeing about each other.
        applicationRoot_->RemoveSubEntity(existing);
        existing->RemoveSuperEntity(applicationRoot_);
      }
      existing->AddSuperEntity(base);
      base->AddSubEntity(existing);
      // Comes after the new parent is linked. An entity made by CreateDerivedEntity skips this
      // step, but an adopted placeholder has so far only had the application root as parent.
      existing->InheritAttributes(base, base->CountAttributes());
      entity = existing;
    } else {
      candidate.Append(1, static_cast<unsigned short>('1'));
    }
  }
  // Every name tried belongs to an unrelated entity, which must not be answered in its place.
  if (entity == nullptr) return nullptr;
  std::int32_t status = cErrOk;
  ToInstCv* mapping = nameMapEntity_->CreateInstance(status);
  if (mapping == nullptr || status != cErrOk) return nullptr;
  // The real name and the requested one are stored apart: if "Motor" was taken, "Motor1" is
  // recorded with the alias "Motor", and CreateInstanceForAlias still finds the entity by "Motor".
  mapping->SetValuesByName(kEntityNameAttribute, &candidate, 1, 1);
  mapping->SetValuesByName(kAliasNamesAttribute, &applicationName, aliasPosition_, 1);
  mapping->SetValuesByName(kBaseElementNameAttribute, &baseName, 1, 1);
  const std::int32_t count = entity->CountAttributes();
  for (std::int32_t position = 1; position <= count; ++position) {
    ToAttributeCv* attribute = entity->AttributeAt(position);
    // References and these two attributes are left unmarked, so RemoveUnmappedAttributes keeps
    // them even if no mapping ever uses them.
    if (attribute->DataType() == dtReference || Equal(attribute->StoredName(), kInstanceAttributes.CStr()) ||
        Equal(attribute->StoredName(), kValues.CStr())) {
      continue;
    }
    // AddMappedAttribute replaces this mark when the attribute is mapped; what still carries it
    // later can be removed by RemoveUnmappedAttributes.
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
  // The model is taken from the entity and not from the member, so targets and enumerations are
  // looked up where the entity lives.
  ToStructureCv* model = entity->GetStructure();
  // Mappings are recorded only for an entity with a name_map instance; its count of "attribute_mapping"
  // values places the next one.
  ToInstCv* mapping = FindNameMapInstance(entity);
  // Counted before anything is added, for RecordAttributeMapping to place the new reference behind
  // the last one.
  const std::int32_t mappings = mapping != nullptr ? mapping->GetValueCountByName(kAttributeMappingAttribute) : 0;
  const bool hasBase = !baseAttributeName.IsEmpty();
  // An attribute that maps a base attribute is stored under the base name, and the application
  // name survives only as an alias in the mapping.
  const WideString& storedName = hasBase ? baseAttributeName : applicationName;
  // Switched on just for adding a reference over an inherited one and switched off again below, so
  // that later additions to the entity are not affected.
  if (hasBase && dataType == dtReference) entity->SetRedefineAttributes(1);
  // Only a maximum of exactly 1 makes a single value; every other maximum, such as 5, makes a
  // sequence.
  const std::int32_t sequenceFlag = maximum == 1 ? 0 : 1;

  std::int32_t status = cErrOk;
  if (dataType == dtReference) {
    ToEntityCv* target = model->FindEntityByStoredName(enumOrTarget);
    ToAttributeCv* existing = entity->AttributeAt(entity->FindAttributeIndex(storedName));
    // A reference that already has the wanted first target is left as it is, and the status stays
    // cErrOk. A missing attribute, another target or a target that was not found goes to
    // AddReferenceAttribute, whose answer then counts.
    if (existing == nullptr || existing->TargetAt(1) != target || target == nullptr) {
      // Read before the attribute is added again, so that the word can be carried over. After that
      // call the old pointer is only compared with null and no longer read.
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
      // Takes the attribute out of the unmapped state, so RemoveUnmappedAttributes keeps it here
      // and, through the parent test, in entities whose last parent is this one.
      attribute->SetPropertyWord(ToAttributeCv::kInherited, kRedefined);
      found = true;
    }
  }
  // A found base attribute, or else a stored name that differs (ordinal) from the application name, is
  // recorded in a new "attribute_map" instance, whose creation status then becomes the answer.
  if (mapping != nullptr) {
    if (hasBase && found) {
      // Mapping the base attribute "name" to "Title" records "name" as attribute name and "Title"
      // as alias. Without a base name both names are the same text, the second test fails, and
      // nothing is recorded.
      RecordAttributeMapping(mapping, mappings, baseAttributeName, applicationName, status);
    } else if (storedName.Compare(applicationName) != 0) {
      RecordAttributeMapping(mapping, mappings, storedName, applicationName, status);
    }
  }
  // A base attribute that was not found outranks the status gathered so far, even if a mapping was
  // recorded just above.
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
    // Runs from the end, because removing an attribute moves the later ones down by one; a rising
    // index would skip the neighbour of each removed one.
    for (std::int32_t k = entity->CountAttributes(); k >= 1; --k) {
      ToAttributeCv* attribute = entity->AttributeAt(k);
      if (attribute == nullptr || attribute->GetPropertyWord(ToAttributeCv::kInherited) != kUnmapped) continue;
      // An application parent that maps the attribute keeps it for its sub-entities.
      if (super != nullptr && !StartsWithAo(super->StoredName())) {
        ToAttributeCv* inherited = super->AttributeAt(super->FindAttributeIndex(attribute->StoredName()));
        // Here the parent's attribute is present and no longer unmapped. If the parent was handled
        // earlier and lost the attribute, nothing is found, and the entity loses its own as well.
        if (inherited != nullptr && inherited->GetPropertyWord(ToAttributeCv::kInherited) != kUnmapped) continue;
      }
      // A copy, since the stored name belongs to the attribute that the next call removes.
      const WideString name = attribute->StoredName();
      // Counted per entity, so one name removed from three entities adds 3.
      if (entity->RemoveAttribute(name) == cErrOk) ++removed;
    }
  }
  return removed;
}

std::int32_t ToBaseModelBuilderCv::FillInverseReferences(const WideString& sourceBaseName,
                                                         const WideString& inverseName,
                                                         const WideString& referringBaseName,
                                                         const WideString& referenceName) {
  ToEntityCv* source = model_ != nullptr ? model_->FindEntityByStoredName(sourceBaseName) : nullptr;
  // Tells a missing source entity, or no model, from a run that wrote nothing, which answers 0.
  if (source == nullptr) return -1;
  ToEntityCv* referringBase = model_->FindEntityByStoredName(referringBaseName);
  std::int32_t written = 0;
  const std::int32_t entityCount = model_->CountEntities();
  for (std::int32_t e = 1; e <= entityCount; ++e) {
    ToEntityCv* referring = model_->EntityAt(e);
    // Entities without instances are passed over before the ancestry test. The base entity's
    // descendants are what matters, whatever application names they have.
    if (referring->CountInstances(3) == 0 || !referring->IsDerivedFrom(referringBase)) continue;
    // Holds for one referring entity: the targets of an inverse attribute are replaced at most
    // once for it, not again with each instance.
    bool firstTime = true;
    const std::int32_t instanceCount = referring->GetInstanceCount();
    for (std::int32_t i = 1; i <= instanceCount; ++i) {
      ToInstCv* instance = referring->GetInstance(i);
      ToInstCv* referenced = nullptr;
      // Only the first value of the reference is followed; an instance without one adds nothing.
      if (instance->GetValuesByName(referenceName, &referenced, 1, 1) != cErrOk || referenced == nullptr) continue;
      ToEntityCv* target = referenced->GetEntity();
      ToAttributeCv* inverse = target->AttributeAt(target->FindAttributeIndex(inverseName));
      if (!target->IsDerivedFrom(source) || inverse == nullptr) continue;
      // Counted for the referenced instance, which may have gained entries from earlier instances
      // in this loop. The new entry then goes to the next position: with 2 held it becomes the
      // third.
      const std::int32_t held = referenced->GetValueCountByName(inverseName);
      // Values already present mean that the inverse attribute is in use, so its targets are left
      // alone for the rest of this referring entity.
      if (held > 0) {
        firstTime = false;
      } else if (firstTime && inverse->CountTargets() > 0) {
        // The inverse attribute now refers to the referring entity alone.
        while (inverse->CountTargets() > 0) inverse->RemoveTarget(inverse->TargetAt(1));
        inverse->AddTarget(referring);
        inverse->SetPropertyWord(ToAttributeCv::kInherited, kRedefined);
        firstTime = false;
      }
      // An instance that is already entered is not added again, so a second run over the same
      // model writes nothing new for it.
      if (inverse->CountTargets() == 0 || Holds(referenced, inverseName, instance)) continue;
      if (referenced->SetReferencesByName(inverseName, &instance, held + 1, 1) == cErrOk) ++written;
    }
  }
  return written;
}
