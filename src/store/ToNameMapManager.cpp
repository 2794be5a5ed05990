/*
 * Translates entity and attribute names between their stored and application forms, using mapping
 * instances kept in the model itself. The first lookup reads those instances into an entity map
 * and one attribute map per entity; later lookups use the maps until Reset drops them. Map values
 * point into a list of texts that the manager owns, so maps and texts are freed together, and a
 * name handed out by reference lasts no longer than the next Reset. Adding a mapping resets first
 * and then writes instances, which the next lookup reads back.
 */
#include "store/ToNameMapManager.h"

#include <new>
#include <vector>

#include "kx/pvl/Allocation.h"
#include "store/IEntityCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToInstInCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

template <typename T>
using TaskVector = std::vector<T, TaskAllocator<T>>;

// Made when the library is loaded: the answer for a direction other than 0 and 1, and the map of every
// entity without an attribute map of its own.
const WideString kEmptyName;
// Recognized by its address: it is shared by several entities and is not heap memory, so
// AttributeMapFor and Reset compare against it before they delete a map.
Corvane::ToNameMapForAttributes g_emptyAttributeMap(nullptr);

const WideString kNameMap("name_map");
const WideString kAttributeMap("attribute_map");
const WideString kEntityName("entity_name");
const WideString kAliasNames("alias_names");
const WideString kBaseElementName("base_element_name");
const WideString kAttributeMapping("attribute_mapping");
const WideString kAttributeName("attribute_name");
// Unlike the names above, this is a property asked of the entity object, not an entity or
// attribute of the model.
const WideString kOldName("<oldname/>");

// A read that runs out of memory must not pass for a value that is not there: the map would be kept
// without the entry.
std::int32_t Checked(std::int32_t code) {
  // Other codes pass through, so callers can treat them as a value that is simply not there.
  if (code == cErrOutOfMemory) throw kx::pvl::BadAllocation();
  return code;
}

// The attribute's number once its channel is there, 0 when it has none.
std::int32_t ChannelOf(ToInstCv* instance, const WideString& name) {
  const std::int32_t number = instance->FindAttribute(name);
  // MakeChannel is asked only for a number that was found, since 0 stands for no attribute here.
  return number != 0 && Checked(instance->Store()->MakeChannel(number)) == cErrOk ? number : 0;
}

// A text value that is set; an unset position would read as whatever its string held.
bool ReadText(ToInstCv* instance, const WideString& name, std::int32_t position, WideString& out) {
  const std::int32_t number = ChannelOf(instance, name);
  return number != 0 && instance->IsValid(number, position) != 0 &&
         Checked(instance->GetValues(number, position, 1, &out, dtText)) == cErrOk;
}

// Writes one text at position 1; throws when memory runs out.
void WriteText(ToInstCv* instance, const WideString& name, const WideString& text) {
  const std::int32_t number = ChannelOf(instance, name);
  // An attribute that is not there is passed over, and a status other than out of memory is not
  // reported to the caller.
  if (number != 0) Checked(instance->SetValues(number, 1, 1, &text, dtText));
}

}  // namespace

namespace Corvane {

// Answers the map's pointer to an owned text, not a copy, so the result must not be kept across a
// Reset.
const WideString* ToNameMapBase::Find(const Map& map, const WideString& key) {
  auto it = map.find(key);
  return it != map.end() ? it->second : nullptr;
}

}  // namespace Corvane

WideString ToNameMapManager::StoredNameOf(Corvane::IEntityCv* entity) { return entity->GetProperty(kOldName); }

// Remembers a hit and a miss alike. A miss counts only for the case flag it was found under, as
// the search by name may end differently under another: after a miss with flag 0, a call with flag
// 1 searches again. A hit is kept until Reset.
ToEntityCv* ToNameMapManager::NameMapEntity() {
  if (nameMapEntity_ != nullptr) return nameMapEntity_;
  const std::int32_t caseFlag = model_->GetCaseFlag();
  if (nameMapMissing_ && missingCaseFlag_ == caseFlag) return nullptr;
  nameMapEntity_ = model_->FindEntityByStoredName(kNameMap);
  nameMapMissing_ = nameMapEntity_ == nullptr;
  missingCaseFlag_ = caseFlag;
  return nameMapEntity_;
}

// Puts a copy at the head of the list. Each text has its own node, so its address stays the same
// while others are added, which lets the maps hold pointers to it. When the allocation throws, the
// list is unchanged.
const WideString& ToNameMapManager::Own(const WideString& text) {
  names_ = new OwnedName(text, names_);
  return names_->text;
}

// Undoes the newest additions: with the list C, B, A and the mark at A, C and B are freed. The
// mark must be a node still in the list, or null to free them all; anything else would run past
// the end.
void ToNameMapManager::ReleaseNamesAfter(OwnedName* mark) noexcept {
  while (names_ != mark) {
    OwnedName* next = names_->next;
    delete names_;
    names_ = next;
  }
}

void ToNameMapManager::AddPair(Corvane::ToNameMapBase& map, const WideString& storedName,
                               const WideString& applicationName) {
  // An empty name on either side maps nothing.
  if (storedName.IsEmpty() || applicationName.IsEmpty()) return;
  // Both copies are made before either map changes. Should an insertion throw later, the caller
  // discards the map and releases the texts back to its mark.
  const WideString& application = Own(applicationName);
  const WideString& stored = Own(storedName);
  // A later pair replaces an earlier one separately in each direction: after (S1, A) and (S2, A),
  // both stored names give A, but A gives only S2.
  map.storedToApplication.insert_or_assign(storedName, &application);
  map.applicationToStored.insert_or_assign(applicationName, &stored);
}

// False means there is nothing to translate with, either because the model has no name map or
// because memory ran out. Nothing half built is kept, so the next call tries again.
bool ToNameMapManager::EnsureEntityMap() {
  if (entityMap_ != nullptr) return true;
  ToEntityCv* nameMap = NameMapEntity();
  if (nameMap == nullptr) return false;
  OwnedName* mark = names_;
  Corvane::ToNameMapForEntities* map = nullptr;
  try {
    map = new Corvane::ToNameMapForEntities(this);
    TaskVector<ToInstCv*> instances;
    nameMap->ListInstances(ToEntityCv::kInternalInstances, instances);
    WideString stored;
    WideString alias;
    for (ToInstCv* instance : instances) {
      if (instance != nullptr && ReadText(instance, kEntityName, 1, stored) &&
          ReadText(instance, kAliasNames, 1, alias)) {
        AddPair(*map, stored, alias);
      }
    }
  } catch (const std::bad_alloc&) {
    delete map;
    ReleaseNamesAfter(mark);
    return false;
  }
  // Published only once every instance has been read, so that no lookup meets a partial map.
  entityMap_ = map;
  return true;
}

// Direction 0 goes from application to stored name, 1 the other way. With the pair stored "PERS",
// application "Person", direction 0 turns "Person" into "PERS", and a name without a pair comes
// back as it is. The result may be the caller's own argument, so it must not outlive that argument
// either.
const WideString& ToNameMapManager::LookupEntityName(const WideString& name, std::int32_t direction) {
  if (!EnsureEntityMap()) return name;
  if (direction != 0 && direction != 1) return kEmptyName;
  const WideString* found = Corvane::ToNameMapBase::Find(
      direction == 0 ? entityMap_->applicationToStored : entityMap_->storedToApplication, name);
  return found != nullptr ? *found : name;
}

// The copy makes the result independent of both the argument and a later Reset.
WideString ToNameMapManager::MapEntityName(const WideString& name, std::int32_t direction) {
  return LookupEntityName(name, direction);
}

const WideString& ToNameMapManager::LookupAttributeName(Corvane::IEntityCv* entity, const WideString& name,
                                                        std::int32_t direction) {
  // Entities of the mapping base kind keep their attribute names untranslated.
  if (entity == nullptr || entity->GetBaseKind() == ToEntityCv::kMappingBaseKind) return name;
  if (attributeMaps_ == nullptr) {
    ToEntityCv* nameMap = NameMapEntity();
    if (nameMap == nullptr) return name;
    // When memory runs out the name stays untranslated and the pointer stays null, so a later call
    // tries again.
    attributeMaps_ = new (std::nothrow) AttributeMaps(nameMap, this);
    if (attributeMaps_ == nullptr) return name;
  }
  if (direction != 0 && direction != 1) return kEmptyName;
  Corvane::ToNameMapForAttributes* map = AttributeMapFor(entity);
  const WideString* found =
      Corvane::ToNameMapBase::Find(direction == 0 ? map->applicationToStored : map->storedToApplication, name);
  return found != nullptr ? *found : name;
}

WideString ToNameMapManager::MapAttributeName(Corvane::IEntityCv* entity, const WideString& name,
                                              std::int32_t direction) {
  return LookupAttributeName(entity, name, direction);
}

// Walks the instances in listing order and answers the first whose entity name equals the stored
// name. Running out of memory is thrown, not answered as null, because FindOrCreateEntityMapping
// must tell a failed search from a missing mapping.
ToInstCv* ToNameMapManager::FindMappingInstance(Corvane::IEntityCv* entity) {
  ToEntityCv* nameMap = NameMapEntity();
  if (nameMap == nullptr || entity == nullptr) return nullptr;
  const WideString stored = StoredNameOf(entity);
  TaskVector<ToInstCv*> instances;
  nameMap->ListInstances(ToEntityCv::kInternalInstances, instances);
  WideString text;
  for (ToInstCv* instance : instances) {
    if (instance != nullptr && ReadText(instance, kEntityName, 1, text) && text.Compare(stored) == 0) {
      return instance;
    }
  }
  return nullptr;
}

// For callers that need no such distinction: null covers both a missing mapping and a failed
// search.
ToInstCv* ToNameMapManager::FindEntityMappingInstance(Corvane::IEntityCv* entity) {
  try {
    return FindMappingInstance(entity);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Builds an entity's map on its first use. An entity without a mapping instance is recorded with
// the shared empty map, so the instances are not searched again for it before Reset.
Corvane::ToNameMapForAttributes* ToNameMapManager::AttributeMapFor(Corvane::IEntityCv* entity) {
  if (attributeMaps_ == nullptr) return &g_emptyAttributeMap;
  // Repeated lookups on one entity skip the search in the maps.
  if (entity == attributeMaps_->lastEntity) return attributeMaps_->lastMap;
  auto it = attributeMaps_->maps.find(entity);
  if (it != attributeMaps_->maps.end()) {
    attributeMaps_->lastEntity = entity;
    attributeMaps_->lastMap = it->second;
    return it->second;
  }
  OwnedName* mark = names_;
  Corvane::ToNameMapForAttributes* map = nullptr;
  try {
    if (ToInstCv* mapping = FindMappingInstance(entity)) {
      map = new Corvane::ToNameMapForAttributes(this);
      const std::int32_t number = ChannelOf(mapping, kAttributeMapping);
      const std::int32_t count = number != 0 ? mapping->GetValueCount(number) : 0;
      if (count > 0) {
        // The elements start as null, and the loop below skips those that are still null after the
        // read.
        TaskVector<ToInstCv*> references(static_cast<std::size_t>(count));
        if (Checked(mapping->GetValues(number, 1, count, references.data(), dtReference)) == cErrOk) {
          WideString stored;
          WideString alias;
          for (ToInstCv* reference : references) {
            if (reference != nullptr && ReadText(reference, kAttributeName, 1, stored) &&
                ReadText(reference, kAliasNames, attributeMaps_->aliasPosition, alias)) {
              AddPair(*map, stored, alias);
            }
          }
        }
      }
    }
    if (map == nullptr) map = &g_emptyAttributeMap;
    // Recorded before the last-entity pair is set: if this throws, nothing refers to the new map
    // yet and the handler can delete it.
    attributeMaps_->maps.emplace(entity, map);
    attributeMaps_->lastEntity = entity;
    attributeMaps_->lastMap = map;
  } catch (const std::bad_alloc&) {
    if (map != &g_emptyAttributeMap) delete map;
    ReleaseNamesAfter(mark);
    // The empty map is answered but not recorded for the entity, so the next lookup tries to build
    // the real one.
    return &g_emptyAttributeMap;
  }
  return map;
}

bool ToNameMapManager::HasAttributeMapping(Corvane::IEntityCv* entity, const WideString& storedName) {
  if (entity == nullptr) return false;
  try {
    LookupEntityName(StoredNameOf(entity), 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Called for its effect, not its answer: it creates the attribute maps when they are not there.
  // It can return early without doing so, hence the null check that follows.
  LookupAttributeName(entity, storedName, 1);
  if (attributeMaps_ == nullptr) return false;
  return Corvane::ToNameMapBase::Find(AttributeMapFor(entity)->storedToApplication, storedName) != nullptr;
}

// The stored name goes into both the entity name and the base element name, the application name
// into the alias. The maps are not updated here.
ToInstCv* ToNameMapManager::CreateEntityMapping(Corvane::IEntityCv* entity, const WideString& applicationName) {
  ToEntityCv* nameMap = NameMapEntity();
  if (nameMap == nullptr || entity == nullptr) return nullptr;
  std::int32_t status = cErrOk;
  ToInstCv* instance = nameMap->CreateInstance(status);
  if (instance == nullptr || status != cErrOk) return nullptr;
  try {
    const WideString stored = StoredNameOf(entity);
    WriteText(instance, kEntityName, stored);
    WriteText(instance, kAliasNames, applicationName);
    WriteText(instance, kBaseElementName, stored);
  } catch (const std::bad_alloc&) {
    // A mapping that could not be written whole is not kept.
    nameMap->DeleteInstance(instance);
    return nullptr;
  }
  // Writing the values marks them as modified; a freshly made mapping is not to count as a change.
  instance->ClearModified();
  return instance;
}

// Uses the stored name as its own alias, so "PERS" maps to "PERS". This gives the entity an
// instance that attribute mappings can be attached to.
ToInstCv* ToNameMapManager::CreateEntityMappingFor(Corvane::IEntityCv* entity) {
  if (entity == nullptr) return nullptr;
  try {
    return CreateEntityMapping(entity, StoredNameOf(entity));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

ToInstCv* ToNameMapManager::FindOrCreateEntityMapping(Corvane::IEntityCv* entity) {
  ToEntityCv* nameMap = NameMapEntity();
  // With instances to list, only running out of memory makes the listing fail.
  if (nameMap != nullptr && entity != nullptr && nameMap->CountInstances(ToEntityCv::kInternalInstances) > 0) {
    try {
      if (ToInstCv* instance = FindMappingInstance(entity)) return instance;
    } catch (const std::bad_alloc&) {
      // Creating one now could give the entity a second mapping, since the search did not finish.
      return nullptr;
    }
  }
  return CreateEntityMappingFor(entity);
}

std::int32_t ToNameMapManager::AddEntityMapping(Corvane::IEntityCv* entity, const WideString& applicationName) {
  ToInstCv* instance = nullptr;
  try {
    // The name may be one of the maps' own, which the reset frees.
    const WideString application(applicationName);
    Reset();
    instance = CreateEntityMapping(entity, application);
  } catch (const std::bad_alloc&) {
    instance = nullptr;
  }
  // Every failure, running out of memory included, is answered with this one code.
  return instance != nullptr ? cErrOk : cErrInstanceNotFound;
}

// Makes an attribute map instance holding the two names and appends a reference to it to the
// entity's mapping, which is created first if there is none.
std::int32_t ToNameMapManager::AddAttributeMapping(Corvane::IEntityCv* entity, const WideString& applicationName,
                                                   const WideString& storedName) {
  try {
    // The names may be the maps' own, which the reset frees.
    const WideString application(applicationName);
    const WideString stored(storedName);
    Reset();
    ToInstCv* mapping = FindOrCreateEntityMapping(entity);
    if (mapping == nullptr) return cErrInstanceNotFound;
    ToEntityCv* attributeMap = model_->FindEntityByStoredName(kAttributeMap);
    if (attributeMap == nullptr) return cErrEntityNotFound;
    std::int32_t status = cErrOk;
    ToInstCv* instance = attributeMap->CreateInstance(status);
    if (instance == nullptr) return status != cErrOk ? status : static_cast<std::int32_t>(cErrInstanceNotFound);
    try {
      WriteText(instance, kAttributeName, stored);
      WriteText(instance, kAliasNames, application);
      instance->ClearModified();
      const std::int32_t number = ChannelOf(mapping, kAttributeMapping);
      // The reference goes one past the last value: with two values present it is written at
      // position 3, and the sequence grows to hold it. Without a channel, the code tells a missing
      // attribute from one whose channel could not be made.
      const std::int32_t code =
          number != 0 ? Checked(mapping->SetValues(number, mapping->GetValueCount(number) + 1, 1, &instance,
                                                   dtReference))
                      : static_cast<std::int32_t>(mapping->FindAttribute(kAttributeMapping) == 0 ? cErrAttributeNotFound
                                                                                                 : cErrNoChannel);
      mapping->ClearModified();
      return code;
    } catch (const std::bad_alloc&) {
      // A mapping that could not be recorded for lack of memory is not kept.
      attributeMap->DeleteInstance(instance);
      return cErrOutOfMemory;
    }
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
}

// The case flag of the last miss can stay, as it is read only while the miss itself is set. The
// maps go before the texts they point to, and the null mark frees the whole list.
void ToNameMapManager::Reset() noexcept {
  nameMapEntity_ = nullptr;
  nameMapMissing_ = false;
  delete entityMap_;
  entityMap_ = nullptr;
  if (attributeMaps_ != nullptr) {
    for (auto& entry : attributeMaps_->maps) {
      if (entry.second != &g_emptyAttributeMap) delete entry.second;
    }
    delete attributeMaps_;
    attributeMaps_ = nullptr;
  }
  ReleaseNamesAfter(nullptr);
}
