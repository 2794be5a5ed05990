// One entity of a model: names, place in the super-/sub-entity graph, attributes and flags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kx/pvl/Strings.h"
#include "store/ToAttributeNameIndexCv.h"
#include "store/ToIEntityImpCv.h"
#include "util/TaskAllocator.h"
#include "values/StatusCodes.h"

class ToAttributeCv;
class ToFilterCv;
class ToInstCv;
class ToStructureCv;
class ToValueCv;

// Works with stored names and 1-based positions and answers status codes; the interface half
// (Corvane::ToIEntityImpCv) adds the checks, name translation and throws. Made, owned and deleted by
// its model.
class ToEntityCv final : public Corvane::ToIEntityImpCv {
 public:
  // Base kind of the name-mapping entities "name_map" and "attribute_map", whose names are never
  // translated.
  static constexpr std::int32_t kMappingBaseKind = 7;

  // Takes the model's schema name; reserves the instance lists to the model's instance growth step.
  ToEntityCv(const WideString& name, ToStructureCv* model);

  // Slots of Corvane::IEntityCv that the interface half leaves to the entity.
  std::int32_t GetBaseKind() override;
  Corvane::IModelNamespaceCv* GetNamespace() override;
  bool IsDerivedFrom(Corvane::IEntityCv* entity) override;
  std::int32_t IndexOfAttribute(Corvane::IAttributeCv* attribute) override;
  void DeletingDestructor(unsigned int flags) override;
  std::int32_t CountAttributes() override { return attributeCount_; }
  const WideString& GetStoredName() override;
  ToAttributeCv* AttributeAt(std::int32_t position) override {
    return position >= 1 && position <= attributeCount_ ? attributes_[position - 1] : nullptr;
  }
  std::int32_t FindAttributeIndex(const WideString& storedName) override;
  ToStructureCv* GetStructure() override { return model_; }
  std::int32_t AddAttributeCopy(ToAttributeCv* attribute) override;
  std::int32_t AddEnumAttribute(const WideString& name, Corvane::IEnumCv* enumeration,
                                std::int32_t sequenceFlag, std::int32_t minimum,
                                std::int32_t maximum) override;
  std::int32_t AddReferenceAttribute(const WideString& name, ToEntityCv* target, std::int32_t sequenceFlag,
                                     std::int32_t minimum, std::int32_t maximum) override;
  std::int32_t AddTypedAttribute(const WideString& name, std::int32_t dataType, std::int32_t sequenceFlag,
                                 std::int32_t minimum, std::int32_t maximum) override;
  std::int32_t SetAttributeFlag(const WideString& storedName, const WideString& keyword,
                                std::int32_t value) override;
  std::int32_t CountSubEntities() override;
  ToEntityCv* SubEntityAt(std::int32_t position) override;
  ToEntityCv* LastSuperEntity() override;
  std::int32_t RemoveAttribute(const WideString& storedName) override;
  WideString GetSchemaName() override;
  void SetAbstract(std::int32_t value) override;
  std::int32_t IsAbstract() override { return abstract_; }

  // The graph. An entity that is already listed gives cErrDuplicate; a link that would make an entity
  // its own ancestor is refused (32 for a super-, 33 for a sub-entity), so every walk up or down ends.
  std::int32_t AddSubEntity(ToEntityCv* entity);
  std::int32_t AddSuperEntity(ToEntityCv* entity);
  std::int32_t RemoveSubEntity(ToEntityCv* entity);
  std::int32_t RemoveSuperEntity(ToEntityCv* entity);
  std::int32_t GetSuperEntityCount() const { return superCount_; }
  ToEntityCv* GetSuperEntity(std::int32_t position) const;
  // Sub-entities plus, recursively, their descendants; an entity reached on two paths counts twice.
  std::int32_t CountDescendants() const;

  // Flags and names.
  std::int32_t GetEntityId() const { return id_; }
  void SetEntityId(std::int32_t id) { id_ = id; }
  std::int32_t GetSupertypeConstraint() const { return supertypeConstraint_; }
  void SetSupertypeConstraint(std::int32_t value) { supertypeConstraint_ = value; }
  std::int32_t GetSupertypeFlag() const { return supertypeFlag_; }
  void SetSupertypeFlag(std::int32_t value) { supertypeFlag_ = value; }
  std::int32_t GetRedefineAttributes() const { return redefineFlag_; }
  void SetRedefineAttributes(std::int32_t value) { redefineFlag_ = value; }
  void SetBaseKind(std::int32_t kind) { baseKind_ = kind; }
  // 17 when a view is already attached; else attaches it with one reference (null attaches nothing).
  std::int32_t SetNamespace(Corvane::IModelNamespaceCv* view);
  // Renames the entity and lets the model re-register it under the new name.
  void SetStoredName(const WideString& name);
  const WideString& StoredName() const { return storedName_; }
  const WideString& SchemaNameRef() const { return schemaName_; }

  // Attributes by position.
  WideString GetAttributeName(std::int32_t position);
  std::int32_t GetAttributeDataType(std::int32_t position);
  std::int32_t GetAttributeSequenceFlag(std::int32_t position);
  std::int32_t GetAttributeBounds(std::int32_t position, std::int32_t& minimum, std::int32_t& maximum);
  std::int32_t GetAttributePropertyAt(std::int32_t position, std::int32_t k);
  std::int32_t SetAttributePropertyAt(std::int32_t position, std::int32_t k, std::int32_t value);
  std::int32_t GetAttributeTargetCount(std::int32_t position);
  ToEntityCv* GetAttributeTarget(std::int32_t position, std::int32_t k);
  // A new array of all targets (delete[] by the caller), null when there are none.
  ToEntityCv** GetAttributeTargets(std::int32_t position);
  ToValueCv* GetAttributeDefaultValue(std::int32_t position);
  std::int32_t SetAttributeDefaultValue(std::int32_t position, const ToValueCv* value);
  WideString GetAttributeBaseName(std::int32_t position);
  std::int32_t SetAttributeBaseName(std::int32_t position, const WideString& name);

  // Attributes by stored name.
  std::int32_t GetAttributeProperty(const WideString& name, const WideString& keyword);
  WideString GetInverseName(const WideString& name);
  std::int32_t SetInverseAttribute(const WideString& name, const WideString& partnerName);
  ToEntityCv* GetAttributeTargetByName(const WideString& name, std::int32_t k);
  ToEntityCv** GetAttributeTargetsByName(const WideString& name);
  std::int32_t GetAttributeSequenceFlagByName(const WideString& name);
  std::int32_t GetAttributeDataTypeByName(const WideString& name);
  std::int32_t GetAttributeBoundsByName(const WideString& name, std::int32_t& minimum, std::int32_t& maximum);
  WideString GetAttributeBaseNameByName(const WideString& name);
  std::int32_t SetAttributeBaseNameByName(const WideString& name, const WideString& baseName);
  std::int32_t SetAttributeFlags(const WideString& name, std::int32_t aggregateType, std::int32_t optional,
                                 std::int32_t inverse, std::int32_t inherited);
  std::int32_t IsReferenceTo(std::int32_t position, ToEntityCv* entity);
  std::int32_t IsReferenceToByName(const WideString& name, ToEntityCv* entity);
  WideString GetAttributeTypeInfo(const WideString& name, const WideString& kind);
  std::int32_t SetAttributeDefinedType(const WideString& name, const WideString& typeName);

  // Attribute creation.
  std::int32_t InheritAttributes(ToEntityCv* superEntity, std::int32_t n);
  std::int32_t CreateAttributeImpl(const WideString& name, std::int32_t dataType, ToEntityCv* const* targets,
                                   std::int32_t targetCount, Corvane::IEnumCv* enumeration,
                                   std::int32_t sequenceFlag, std::int32_t minimum, std::int32_t maximum);
  std::int32_t AddReferenceAttributeMulti(const WideString& name, ToEntityCv* const* targets,
                                          std::int32_t targetCount, std::int32_t sequenceFlag,
                                          std::int32_t minimum, std::int32_t maximum);
  // Copies the attribute into every sub-entity and on down; throws the first nonzero code.
  static void PropagateAttribute(ToEntityCv* entity, ToAttributeCv* attribute);

  // The entity's own modified flag, without its instances.
  void ClearModifiedFlag() { modified_ = 0; }
  void SetModifiedFlag() { modified_ = 1; }
  std::int32_t GetModifiedFlag() const { return modified_; }

  // Instances. Positions are 1-based. Modes: 0 and 4 internal, 1 external, 3 all.
  // Called by the instance's constructor: the new id, 0 when the list cannot grow.
  std::int32_t AddInstance(ToInstCv* instance);
  // Null with status 34 for an abstract entity, the instance's own status when it cannot be made, 81
  // when a default value cannot be written for lack of memory (nothing is kept then); the new instance
  // is modified.
  ToInstCv* CreateInstance(std::int32_t& status);
  // 14 outside 1 to count. The model's callback hears event 3; the last instance takes the position.
  std::int32_t DeleteInstanceAt(std::int32_t position);
  // 34 when the instance is not in the list.
  std::int32_t DeleteInstance(ToInstCv* instance);
  std::int32_t DeleteInstanceById(std::int32_t id);
  // 34 for null, 16 for an internal instance.
  std::int32_t DeleteExternalInstance(ToInstCv* instance);
  // The references to the instance leave the positions that hold them in every entity of the model
  // but the mapping entities and base kinds 1 and 2, then the instance goes; the last failure's code.
  std::int32_t DeleteInstanceAndReferences(ToInstCv* instance);
  // From the last position to the first, stopping at a failure; 15 for another mode.
  std::int32_t DeleteInstances(std::int32_t mode);
  // Both lists, without the callback.
  void DeleteAllInstanceLists();
  // Deletes, in every instance, each reference value found in the list (sorted by address, std::less)
  // at its position; "values" of an entity of base kind 3 is left alone. The last failure's code.
  std::int32_t RemoveReferencesTo(ToInstCv* const* sorted, std::int32_t count);
  // Other modes 0; 0 for an abstract entity. While the model's filter switch is 1, counting and
  // listing keep only the instances that the entity's filter matches.
  std::int32_t CountInstances(std::int32_t mode) const;
  // Skips `skip` selected instances, then stores up to `maximum` at out[0...]; count ends below 0 when
  // fewer match than are skipped. 34 for an abstract entity, 14 for a maximum below 1.
  std::int32_t GetInstances(std::int32_t mode, std::int32_t skip, std::int32_t maximum, ToInstCv** out,
                            std::int32_t& count) const;
  // The internal instances' listing mode, which the name-map readers use.
  static constexpr std::int32_t kInternalInstances = 4;
  // The instances of one mode in list order, into `out`; empty when there are none or the listing
  // fails. Growing `out` may throw std::bad_alloc.
  template <typename Vector>
  void ListInstances(std::int32_t mode, Vector& out) const {
    out.clear();
    const std::int32_t count = CountInstances(mode);
    if (count < 1) return;
    out.resize(static_cast<std::size_t>(count));
    std::int32_t listed = 0;
    if (GetInstances(mode, 0, count, out.data(), listed) != cErrOk) listed = 0;
    out.resize(static_cast<std::size_t>(listed < 0 ? 0 : listed));
  }
  ToInstCv* GetInstance(std::int32_t position) const;
  std::int32_t FindInstanceIndex(const ToInstCv* instance) const;
  // Whether the entity is this one or a descendant through the sub-entity lists.
  bool ReachesBySub(const ToEntityCv* entity) const;
  // Whether the instance is in the instance list or the removed list; compares pointers only.
  bool HoldsInstance(const ToInstCv* instance) const;
  // Through the index of positions by id: the same answer as a scan, as ids are never reused.
  ToInstCv* FindInstanceById(std::int32_t id) const;
  // A new[] copy of the list (the caller deletes it), null when it is empty.
  ToInstCv** CopyInstanceArray() const;
  // The removed list: 34 when the instance is not in it; 41 for an external instance without force.
  std::int32_t RestoreInstance(ToInstCv* instance);
  std::int32_t PurgeRemovedInstance(ToInstCv* instance, std::int32_t force);
  std::int32_t PurgeRemovedInstances();
  std::int32_t CountRemovedInstances() const { return removedCount_; }
  // The length of the instance list, whatever the abstract flag and the filter say.
  std::int32_t GetInstanceCount() const { return instanceCount_; }

  // The entity's modified state with its instances'.
  std::int32_t IsModified() const;
  void ClearModified();
  void SetModified();

  // The selection filter: SetFilter installs the definition's copy compiled against this entity and
  // answers 0, 152 (no definition), 81, or the compiler's code (the earlier filter then stays).
  std::int32_t SetFilter(const ToFilterCv* definition);
  ToFilterCv* GetFilter() const { return filter_; }
  // A new copy of the filter (the caller deletes it); null when there is none or memory runs out.
  ToFilterCv* CopyFilter() const;

  // A copy of this entity in another model under the same stored name and id, with its super-entities
  // (copied first where the target lacks them), flags and attributes (their targets found or copied
  // there). Null with the status 29 (no model), 50 (the name is taken), 81, or the code that ended the
  // copy; what was made before stays in the target.
  ToEntityCv* CopyInto(ToStructureCv* target, std::int32_t* status);

 protected:
  // Destroyed through DeletingDestructor by the model alone.
  ~ToEntityCv();

  // Destroys every attribute and frees the array.
  void DestroyAttributes();
  // Releases the attached namespace view, once.
  void ReleaseNamespace();

  std::int32_t id_ = 0;
  WideString storedName_;
  ToStructureCv* model_;
  WideString schemaName_;
  ToEntityCv** superEntities_ = nullptr;
  std::int32_t superCount_ = 0;
  std::int32_t superCapacity_ = 0;
  ToEntityCv** subEntities_ = nullptr;
  std::int32_t subCount_ = 0;
  std::int32_t subCapacity_ = 0;
  std::int32_t abstract_ = 0;
  std::int32_t supertypeConstraint_ = 0;
  std::int32_t supertypeFlag_ = 0;
  // Positions 1 to count at indexes 0 to count - 1; grows by the model's attribute growth step.
  ToAttributeCv** attributes_ = nullptr;
  std::int32_t attributeCount_ = 0;
  std::int32_t attributeCapacity_ = 0;
  std::int32_t redefineFlag_ = 0;
  ToInstCv** instances_ = nullptr;
  std::int32_t instanceCount_ = 0;
  std::int32_t instanceCapacity_ = 0;
  // The entries instances_ has room for, at least the capacity: the block grows by doubling beneath
  // the capacity's steps, so that a long list is not copied again at every step.
  std::int32_t instanceRoom_ = 0;
  ToInstCv** removedInstances_ = nullptr;
  std::int32_t removedCount_ = 0;
  std::int32_t removedCapacity_ = 0;
  std::int32_t nextId_ = 1;
  // The position in the instance list of each id handed out (index id - 2), 0 when it is not there.
  std::vector<std::int32_t, TaskAllocator<std::int32_t>> positionById_;
  std::int32_t externalCount_ = 0;
  ToFilterCv* filter_ = nullptr;
  std::int32_t modified_ = 0;
  std::int32_t baseKind_ = 0;
  Corvane::IModelNamespaceCv* namespace_ = nullptr;
  ToAttributeNameIndexCv attributeIndex_;

 private:
  // The store's tests set the instance counts through it to check the rules that depend on them.
  friend class ToEntityCvTestAccess;

  // Appends and registers an attribute made for this entity: 0, or 81 with the attribute still the
  // caller's.
  std::int32_t AppendAttribute(ToAttributeCv* attribute);
  static std::int32_t AppendLink(ToEntityCv**& list, std::int32_t& count, std::int32_t& capacity,
                                 ToEntityCv* entity, bool front);
  static std::int32_t RemoveLink(ToEntityCv** list, std::int32_t& count, ToEntityCv* entity);
  // Whether the entity is this one or an ancestor through the super-entity lists.
  bool IsDerivedFromEntity(const ToEntityCv* entity) const;
  // One walk through the lists of `Lists`, marking each entity it passes with the walk's number, so
  // that an entity shared by many paths is looked at once: a lattice of shared ancestors costs its
  // size, not its number of paths.
  bool Reaches(const Corvane::IEntityCv* entity, bool up, std::uint64_t walk) const;

  // The number of the last walk that passed this entity.
  mutable std::uint64_t walkMark_ = 0;
  // Whether the mode selects the instance: 0 and 4 internal, 1 external, 3 all.
  static bool Selects(std::int32_t mode, const ToInstCv* instance);
  // The filter that counting and listing go through: the entity's while the model's switch is 1.
  ToFilterCv* ActiveFilter() const;
  // Whether the filter (none: every instance) matches the instance; one that ends with a status does not.
  static bool PassesFilter(ToFilterCv* filter, ToInstCv* instance);
  // Reports the instance leaving a list to the model's callback.
  void Report(ToInstCv* instance, std::int32_t event) const;
  // Makes room for one more entry of the instance list; false when it cannot grow.
  bool ReserveInstance();
  // The instance now stands at the position of the instance list (0: it left the list).
  void SetPosition(const ToInstCv* instance, std::int32_t position);

  ToEntityCv(const ToEntityCv&) = delete;
  ToEntityCv& operator=(const ToEntityCv&) = delete;
};
