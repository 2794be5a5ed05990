// The object that knows the ASAM ODS base model: a table of 80 slots pairing each base-model element
// name with its base id and, once built, with its entity; the builder that generates the base model of
// a version into an empty model; and the members that derive application entities from base entities
// and record their application names.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"

class ToEntityCv;
class ToInstCv;
class ToStructureCv;

class ToBaseModelBuilderCv {
 public:
  static constexpr std::int32_t kSlotCount = 80;
  // The answer of a build that made the base model.
  static constexpr std::int32_t kBuilt = 47;

  // Fills the table; version 0 means 19, every other value stays.
  explicit ToBaseModelBuilderCv(std::int32_t version);
  // Over a model that already holds a base model: empty table, version 0, and the mapping entities
  // looked up by stored name.
  static ToBaseModelBuilderCv FromModel(ToStructureCv* model);
  // Reads an EXPRESS or STEP file into the model, then fills the table with the model's entities whose
  // names begin with "ao". When the read fails the table stays empty. The word is not read.
  static ToBaseModelBuilderCv FromModelFile(ToStructureCv* model, const WideString& path, std::int32_t word);

  ToBaseModelBuilderCv(const ToBaseModelBuilderCv&) = delete;
  ToBaseModelBuilderCv& operator=(const ToBaseModelBuilderCv&) = delete;

  // 0 for a null model or one that has entities (nothing changes); 47 once the base model is built;
  // 81 when a creation or an allocation failed, with everything the build made removed again. A code
  // thrown by the model's namespace or enumeration creation passes through after the same clean-up.
  std::int32_t Build(ToStructureCv* model);
  std::int32_t BuildInto(ToStructureCv* model);

  // The name table. Lookups search the slots in use: none before a build, 77 after it.
  std::int32_t GetSlotCount() const { return slotsInUse_; }
  std::int32_t BaseIdByName(const WideString& name) const;
  WideString NameByBaseId(std::int32_t baseId) const;
  // Stored name of the model's entity at the 1-based position, "" when there is none.
  WideString EntityNameAt(std::int32_t position) const;

  // Name translation through the model's name maps.
  WideString MapEntityName(const WideString& name, std::int32_t direction);
  WideString MapAttributeName(ToEntityCv* entity, const WideString& name, std::int32_t direction);
  bool HasAttributeMapping(ToEntityCv* entity, const WideString& name);

  // The "name_map" and "attribute_map" instances.
  ToInstCv* FindNameMapInstance(ToEntityCv* entity);
  ToInstCv* FindNameMapInstanceByAlias(const WideString& alias);
  WideString StoredAttributeName(ToEntityCv* entity, const WideString& alias);
  ToInstCv* CreateInstanceForAlias(const WideString& alias, std::int32_t word);

  // Application entities.
  ToEntityCv* FindOrCreateObjectEntity(const WideString& name);
  ToEntityCv* CreateApplicationEntity(const WideString& baseName, const WideString& applicationName);
  ToEntityCv* CreateApplicationEntityById(std::int32_t baseId, const WideString& applicationName);
  std::int32_t AddMappedAttribute(ToEntityCv* entity, const WideString& applicationName,
                                  const WideString& baseAttributeName, std::int32_t dataType,
                                  std::int32_t minimum, std::int32_t maximum, const WideString& enumOrTarget);
  std::int32_t RemoveUnmappedAttributes();
  std::int32_t FillInverseReferences(const WideString& sourceBaseName, const WideString& inverseName,
                                     const WideString& referringBaseName, const WideString& referenceName);

  // The record's fields.
  std::int32_t GetVersion() const { return version_; }
  ToStructureCv* GetModel() const { return model_; }
  ToEntityCv* GetBaseEntity() const { return baseEntity_; }
  ToEntityCv* GetNameMapEntity() const { return nameMapEntity_; }
  ToEntityCv* GetAttributeMapEntity() const { return attributeMapEntity_; }
  ToEntityCv* GetInstanceAttributeEntity() const { return instanceAttributeEntity_; }
  ToEntityCv* GetApplicationRoot() const { return applicationRoot_; }
  // Null outside 0 to 79.
  ToEntityCv* SlotEntity(std::int32_t slot) const;
  WideString SlotName(std::int32_t slot) const;
  std::int32_t SlotBaseId(std::int32_t slot) const;
  bool IsMappingUsed() const { return mappingUsed_ != 0; }

 private:
  // One run of Build over one model.
  class BuildRun;

  // FromModel, and FromModelFile with its path.
  explicit ToBaseModelBuilderCv(ToStructureCv* model);
  ToBaseModelBuilderCv(ToStructureCv* model, const WideString& path);

  // Sets the four mapping fields from the model's entities of those stored names.
  void FindMappingEntities();
  // FromModelFile after a successful read.
  void FillTableFromModel();
  // Before a member reads the name-map instances: maps that an earlier translation built are dropped.
  void ResetMapsIfUsed();
  // The first internal name_map instance whose text at the position equals the wanted one, ignoring
  // case; unset texts match nothing.
  ToInstCv* FindNameMapInstanceWith(const WideString& attribute, std::int32_t position, const WideString& wanted);
  // A new attribute_map instance of the two names, written after the first `mappings` values of the
  // name_map instance's "attribute_mapping"; status becomes its creation's (unchanged without an
  // attribute-map entity).
  ToInstCv* RecordAttributeMapping(ToInstCv* mapping, std::int32_t mappings, const WideString& storedName,
                                   const WideString& applicationName, std::int32_t& status);
  // Forgets what a failed build made in the slots and fields.
  void ClearBuiltFields();

  std::int32_t version_ = 0;
  ToStructureCv* model_ = nullptr;
  ToEntityCv* baseEntity_ = nullptr;
  ToEntityCv* nameMapEntity_ = nullptr;
  ToEntityCv* attributeMapEntity_ = nullptr;
  ToEntityCv* instanceAttributeEntity_ = nullptr;
  ToEntityCv* applicationRoot_ = nullptr;
  std::int32_t slotsInUse_ = 0;
  ToEntityCv* entities_[kSlotCount] = {};
  WideString names_[kSlotCount];
  std::int32_t baseIds_[kSlotCount] = {};
  unsigned char mappingUsed_ = 0;
  // The 1-based value position of "alias_names" at which aliases are written and read.
  std::int32_t aliasPosition_ = 1;
};
