// The model's name maps: translations between the stored names of entities and attributes and their
// application names, read on first use from the model's "name_map" and "attribute_map" instances.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "kx/pvl/Strings.h"
#include "store/NameOrder.h"
#include "util/TaskAllocator.h"

class ToEntityCv;
class ToInstCv;
class ToNameMapManager;
class ToStructureCv;

namespace Corvane {

class IEntityCv;

// Both directions of one map. Keys ignore case; the values are owned by the manager.
class ToNameMapBase : public TaskAllocated {
 public:
  typedef std::map<WideString, const WideString*, NoCaseNameLess,
                   TaskAllocator<std::pair<const WideString, const WideString*>>>
      Map;

  explicit ToNameMapBase(ToNameMapManager* owner) : manager(owner) {}
  virtual ~ToNameMapBase() = default;
  ToNameMapBase(const ToNameMapBase&) = delete;
  ToNameMapBase& operator=(const ToNameMapBase&) = delete;

  // The value of the key, null when it has none.
  static const WideString* Find(const Map& map, const WideString& key);

  Map storedToApplication;
  Map applicationToStored;
  ToNameMapManager* manager;
};

// Filled from every "name_map" instance.
class ToNameMapForEntities final : public ToNameMapBase {
 public:
  using ToNameMapBase::ToNameMapBase;
};

// Filled from the "attribute_map" instances that one entity's "name_map" instance references.
class ToNameMapForAttributes final : public ToNameMapBase {
 public:
  using ToNameMapBase::ToNameMapBase;
};

}  // namespace Corvane

// Direction 0 turns an application name into the stored name, direction 1 a stored name into the
// application name. Without a "name_map" entity, without an entry, or without memory for a map, a
// name comes back unchanged; another direction gets the shared empty name. A map that could not be
// built for lack of memory is built again at the next use. Answers by reference stay valid until the
// next Reset.
class ToNameMapManager {
 public:
  explicit ToNameMapManager(ToStructureCv* model) : model_(model) {}
  ~ToNameMapManager() { Reset(); }
  ToNameMapManager(const ToNameMapManager&) = delete;
  ToNameMapManager& operator=(const ToNameMapManager&) = delete;

  const WideString& LookupEntityName(const WideString& name, std::int32_t direction);
  WideString MapEntityName(const WideString& name, std::int32_t direction);
  // Entities of the mapping base kind are never translated.
  const WideString& LookupAttributeName(Corvane::IEntityCv* entity, const WideString& name,
                                        std::int32_t direction);
  WideString MapAttributeName(Corvane::IEntityCv* entity, const WideString& name, std::int32_t direction);
  // Whether the entity's attribute map has the stored name as a key.
  bool HasAttributeMapping(Corvane::IEntityCv* entity, const WideString& storedName);

  // Writers. AddAttributeMapping resets first; 34 when no "name_map" instance can be found or made,
  // 31 without an "attribute_map" entity, the creation's code when no instance is made, else the code
  // of appending the new instance to "attribute_mapping". The new instances' modified flags are
  // cleared.
  std::int32_t AddAttributeMapping(Corvane::IEntityCv* entity, const WideString& applicationName,
                                   const WideString& storedName);
  // Resets, then CreateEntityMapping: 0 when an instance was made, else 34.
  std::int32_t AddEntityMapping(Corvane::IEntityCv* entity, const WideString& applicationName);
  // The first internal "name_map" instance of the entity's stored name (exact), else a new one; null
  // when listing or creating fails.
  ToInstCv* FindOrCreateEntityMapping(Corvane::IEntityCv* entity);
  // A new "name_map" instance for the entity; null without a "name_map" entity or when it cannot be
  // made and written.
  ToInstCv* CreateEntityMapping(Corvane::IEntityCv* entity, const WideString& applicationName);
  ToInstCv* CreateEntityMappingFor(Corvane::IEntityCv* entity);

  // The entity's stored name, through its "<oldname/>" property.
  static WideString StoredNameOf(Corvane::IEntityCv* entity);
  // The "name_map" instance whose "entity_name" equals the entity's stored name exactly; null when none.
  ToInstCv* FindEntityMappingInstance(Corvane::IEntityCv* entity);
  // The entity's attribute map, built on first use; the shared empty map without a "name_map" instance.
  Corvane::ToNameMapForAttributes* AttributeMapFor(Corvane::IEntityCv* entity);

  // Forgets the "name_map" entity and every map and owned name, so that the next use reads the
  // instances again. Never allocates.
  void Reset() noexcept;
  // An entity was added or renamed: a "name_map" entity found missing may be there now.
  void EntityNamesChanged() { nameMapMissing_ = false; }

 private:
  // One owned value string, separately allocated so that its address never moves.
  struct OwnedName : TaskAllocated {
    explicit OwnedName(const WideString& value, OwnedName* following) : text(value), next(following) {}
    WideString text;
    OwnedName* next;
  };

  // Every attribute map built since the last reset, by entity identity.
  struct AttributeMaps : TaskAllocated {
    typedef std::map<const Corvane::IEntityCv*, Corvane::ToNameMapForAttributes*,
                     std::less<const Corvane::IEntityCv*>,
                     TaskAllocator<std::pair<const Corvane::IEntityCv* const, Corvane::ToNameMapForAttributes*>>>
        ByEntity;
    explicit AttributeMaps(ToEntityCv* entity, ToNameMapManager* owner) : nameMapEntity(entity), manager(owner) {}
    ToEntityCv* nameMapEntity;
    // The value position of "alias_names".
    std::int32_t aliasPosition = 1;
    ByEntity maps;
    // The entity asked last and its map: a copy or a listing asks for the
    // attributes of one entity in a row. Maps are only added until a reset.
    const Corvane::IEntityCv* lastEntity = nullptr;
    Corvane::ToNameMapForAttributes* lastMap = nullptr;
    ToNameMapManager* manager;
  };

  ToEntityCv* NameMapEntity();
  // Whether the entity map exists, built now when needed.
  bool EnsureEntityMap();
  // The following throw std::bad_alloc when memory runs out.
  ToInstCv* FindMappingInstance(Corvane::IEntityCv* entity);
  const WideString& Own(const WideString& text);
  void AddPair(Corvane::ToNameMapBase& map, const WideString& storedName, const WideString& applicationName);
  // Frees the owned names made after `mark`.
  void ReleaseNamesAfter(OwnedName* mark) noexcept;

  ToStructureCv* model_;
  ToEntityCv* nameMapEntity_ = nullptr;
  // Set when the last search found no "name_map" entity under the case rule then in force: every name
  // translates to itself, and the search is not repeated for each name.
  bool nameMapMissing_ = false;
  std::int32_t missingCaseFlag_ = 0;
  Corvane::ToNameMapForEntities* entityMap_ = nullptr;
  AttributeMaps* attributeMaps_ = nullptr;
  OwnedName* names_ = nullptr;
};
