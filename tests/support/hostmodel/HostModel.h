// A host's own model object: an independent implementation of the model
// interfaces, written from the host's side of their rules, into which the
// driver copies its model. It records every changing call in order, can be
// told to throw a code at a given call, and builds a small base model of its
// own on Import. It knows none of the driver's model classes: the slots that
// answer them answer null (or code 1).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kx/pvl/Strings.h"
#include "platform/ComBase.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/IModelCv.h"
#include "store/IModelNamespaceCv.h"

namespace support {

// Declares an in-memory model in which ownership runs one way: the model owns its entities, enums
// and namespaces, and an entity owns its attributes. The other links between these objects
// (parent, sub-entity, target, inverse, base, namespace) are raw pointers that own nothing. Calls
// arrive through the Corvane interfaces, and entities, enums and namespaces keep a pointer back to
// the model, which holds the shared element lists and the one call log. Reference counts are kept
// but free nothing, so every pointer handed out is good only while its owner keeps the object. A
// throw has to be armed before the call it is meant to hit, and the plain accessors then let a
// test read the result.
class HostModel;
class HostEntity;
class HostEnum;
class HostNamespace;

// One attribute, owned by its entity through attributes_. HostEntity and HostModel are friends
// because much of its state, such as the bounds, enum, target and base, has no setter here and
// must be written straight into the fields.
class HostAttribute final : public Corvane::IAttributeCv {
 public:
  // The owner is kept as a raw back pointer. The entity holds the attribute in a unique_ptr, so
  // the owner outlives the attribute as long as that arrangement stays.
  HostAttribute(HostEntity* owner, const WideString& name, const WideString& storedName);

  HRESULT CV_STDCALL QueryInterface(const Corvane::GUID& iid, void** out) override;
  ULONG CV_STDCALL AddRef() override { return ++refCount_; }
  // Reaching zero deletes nothing, because the owning unique_ptr decides the lifetime. The count
  // is unsigned, so one Release too many takes it from 0 to the largest ULONG instead of to -1.
  // The other classes here count in the same way.
  ULONG CV_STDCALL Release() override { return --refCount_; }
  WideString GetName() override { return name_; }
  WideString GetStoredName() override { return storedName_; }
  std::int32_t GetDataType() override { return type_.dataType; }
  void GetCardinality(std::int64_t& minimum, std::int64_t& maximum) override;
  // Optional means a minimum of exactly 0. With bounds 0 and 1 an attribute is optional and
  // single-valued; with the initial 1 and 1 it is required and single-valued.
  bool IsOptional() override { return minimum_ == 0; }
  bool IsSingleValued() override { return maximum_ == 1; }
  Corvane::IAttributeCv* GetBaseAttribute() override { return base_; }
  // Defined outside the class because HostEnum is only forward-declared here: the compiler can't
  // convert a HostEnum pointer to its interface base until that class is complete. The same holds
  // for the methods that return an entity interface.
  Corvane::IEnumCv* GetEnum() override;
  Corvane::IEntityCv* GetReferencedEntity(std::int32_t& refType) override;
  Corvane::IAttributeCv* GetInverseAttribute() override;
  void SetInverseByName(const WideString& entityName, const WideString& attributeName) override;
  void SetInverse(Corvane::IAttributeCv* partner) override;
  Corvane::IEntityCv* GetEntity() override;
  WideString GetProperty(const WideString& name) override;
  void SetProperty(const WideString& name, const WideString& value) override;
  void SetFlagged() override;
  bool IsFlagged() override { return flagged_; }
  bool HasDefaultValue() override { return false; }
  const ToValueCv& GetDefaultValue() override;
  // Returns a reference to the member, not a copy, so it shows later changes and dies with the
  // attribute. Growth of the entity's attribute vector doesn't disturb it, since the vector moves
  // unique_ptrs and not the attributes.
  const WideString& GetNameRef() override { return name_; }
  const WideString& GetStoredNameRef() override { return storedName_; }
  // Changes nothing despite its name: it hands back inheritKind_ as it stands.
  const std::int32_t& UpdateInheritKind() override { return inheritKind_; }
  // Must stay empty. The entity's unique_ptr destroys the attribute, so deleting it here as well
  // would free it twice.
  void DeletingDestructor(unsigned int) override {}
  const WideString& GetStoredNameField() override { return storedName_; }
  const Corvane::AttributeTypeBlockCv& GetTypeBlock() override { return type_; }
  // The outputs are 32-bit while minimum_ and maximum_ are 64-bit, so a bound above 2147483647 has
  // no exact form here. Minimum() and Maximum() give the full values.
  void GetBounds(std::int32_t& minimum, std::int32_t& maximum) override;
  ToEntityCv* GetOwner() override { return nullptr; }
  // Counts from target_ alone, so a reference with a target reports 1 even though TargetAt answers
  // null for every index. A caller that loops over the count has to accept a null element.
  std::int32_t CountTargets() override { return target_ != nullptr ? 1 : 0; }
  ToEntityCv* TargetAt(std::int32_t) override { return nullptr; }
  WideString GetInverseName() override { return inverseName_; }
  // Stores the text only. It neither looks up a partner nor touches inverse_, so the name and the
  // pointer can differ after this call.
  void SetInverseName(const WideString& name) override { inverseName_ = name; }
  std::int32_t SetPropertyWord(std::int32_t k, std::int32_t value) override;
  // Any non-zero value sets the flag, so SetFlag(4) makes both GetFlag and IsFlagged return true,
  // and the 4 itself is lost.
  void SetFlag(std::int32_t value) override { flagged_ = value != 0; }
  bool GetFlag() override { return flagged_; }
  // Folds the stored value to 1 or 2: 1 stays 1 and everything else becomes 2, including the
  // initial 0. A fresh attribute therefore gives 2 here but 0 from RefType(), which returns the
  // field unfolded.
  std::int32_t GetRefType() override { return refType_ == 1 ? 1 : 2; }
  ToValueCv* GetDefaultValueOrNull() override { return nullptr; }

  // What the copy made of it, for the tests to read.
  HostEntity* Owner() const { return owner_; }
  HostEntity* Target() const { return target_; }
  HostEnum* Enumeration() const { return enum_; }
  HostAttribute* Inverse() const { return inverse_; }
  std::int64_t Minimum() const { return minimum_; }
  std::int64_t Maximum() const { return maximum_; }
  std::int32_t RefType() const { return refType_; }

 private:
  friend class HostEntity;
  friend class HostModel;

  HostEntity* owner_;
  WideString name_;
  WideString storedName_;
  // GetDataType and GetTypeBlock read this block, while IsOptional and IsSingleValued read
  // minimum_ and maximum_. Setting one does not update the other, so code that changes an
  // attribute's type or bounds has to consider both.
  Corvane::AttributeTypeBlockCv type_{0, 0, 1, 1};
  std::int64_t minimum_ = 1;
  std::int64_t maximum_ = 1;
  HostEnum* enum_ = nullptr;
  // Not owned. If the target entity is deleted, nothing resets this pointer by itself; the
  // deleting code must clear it or drop the attribute before anyone follows it. The same goes for
  // inverse_ and base_.
  HostEntity* target_ = nullptr;
  std::int32_t refType_ = 0;
  HostAttribute* inverse_ = nullptr;
  WideString inverseName_;
  HostAttribute* base_ = nullptr;
  bool flagged_ = false;
  std::int32_t inheritKind_ = 0;
  // Ten words, all starting at zero, so the valid positions are 0 to 9. They are stored apart from
  // the text properties in namedProperties_.
  std::int32_t properties_[10] = {};
  std::map<std::u16string, WideString> namedProperties_;
  ULONG refCount_ = 1;
};

// An entity owns its attributes but not its parent, sub-entities or namespace. It stores the
// parent link and the sub-entity links separately, so code that builds or breaks a normal parent
// and child pair has to handle both ends.
class HostEntity final : public Corvane::IEntityCv {
 public:
  HostEntity(HostModel* model, const WideString& name, HostEntity* parent, HostNamespace* view);

  HRESULT CV_STDCALL QueryInterface(const Corvane::GUID& iid, void** out) override;
  ULONG CV_STDCALL AddRef() override { return ++refCount_; }
  ULONG CV_STDCALL Release() override { return --refCount_; }
  WideString GetName() override { return name_; }
  // Counts what is in attributes_. Inherited attributes are copies held in the same list (see
  // InheritFrom), so they count here too and no walk up the parents is needed.
  std::int32_t GetAttributeCount() override { return static_cast<std::int32_t>(attributes_.size()); }
  Corvane::IAttributeCv* GetAttribute(std::int32_t index) override;
  Corvane::IAttributeCv* GetAttributeByName(const WideString& name) override;
  Corvane::IAttributeCv* GetAttributeByStoredName(const WideString& storedName) override;
  Corvane::IAttributeCv* FindAttribute(const WideString& name) override;
  Corvane::IAttributeCv* FindAttributeByStoredName(const WideString& storedName) override;
  Corvane::IAttributeCv* CreateAttributeFromBase(const WideString& name, const WideString& baseName) override;
  Corvane::IAttributeCv* CreateAttributeFromBaseAttribute(const WideString& name,
                                                          Corvane::IAttributeCv* base) override;
  Corvane::IAttributeCv* CreateReferenceFromBaseTo(const WideString& name, const WideString& baseName,
                                                   Corvane::IEntityCv* target) override;
  Corvane::IAttributeCv* CreateReferenceFromBase(const WideString& name, const WideString& baseName,
                                                 const WideString& targetName) override;
  Corvane::IAttributeCv* CreateReference(const WideString& name, const WideString& targetName,
                                         std::int64_t minimum, std::int64_t maximum,
                                         std::int32_t refType) override;
  Corvane::IAttributeCv* CreateReferenceTo(const WideString& name, Corvane::IEntityCv* target,
                                           std::int64_t minimum, std::int64_t maximum,
                                           std::int32_t refType) override;
  Corvane::IAttributeCv* CreateEnumAttribute(const WideString& name, Corvane::IEnumCv* enumeration,
                                             std::int64_t minimum, std::int64_t maximum) override;
  Corvane::IAttributeCv* CreateAttribute(const WideString& name, std::int32_t dataType, std::int64_t minimum,
                                         std::int64_t maximum) override;
  void DeleteAttribute(const WideString& storedName) override;
  std::int32_t GetSubEntityCount() override { return static_cast<std::int32_t>(subs_.size()); }
  Corvane::IEntityCv* GetSubEntity(std::int32_t index) override;
  Corvane::IEntityCv* GetParent() override;
  Corvane::IEntityCv* GetBaseEntity() override;
  Corvane::IModelCv* GetModel() override;
  WideString GetProperty(const WideString& name) override;
  void SetProperty(const WideString& name, const WideString& value) override;
  WideString& AttributeAliasToStored(WideString& out, const WideString& name) override;
  WideString& AttributeStoredToAlias(WideString& out, const WideString& name) override;
  std::int32_t GetBaseKind() override { return 0; }
  Corvane::IModelNamespaceCv* GetNamespace() override;
  Corvane::IAttributeCv* CreateAttributeFromBaseWithDefault(const WideString& name,
                                                            const WideString& baseName,
                                                            const ToValueCv& defaultValue) override;
  Corvane::IAttributeCv* CreateAttributeFromBaseAttributeWithDefault(const WideString& name,
                                                                     Corvane::IAttributeCv* base,
                                                                     const ToValueCv& defaultValue) override;
  Corvane::IAttributeCv* CreateEnumAttributeWithDefault(const WideString& name, Corvane::IEnumCv* enumeration,
                                                        std::int64_t minimum, std::int64_t maximum,
                                                        const ToValueCv& defaultValue) override;
  Corvane::IAttributeCv* CreateAttributeWithDefault(const WideString& name, std::int32_t dataType,
                                                    std::int64_t minimum, std::int64_t maximum,
                                                    const ToValueCv& defaultValue) override;
  // The argument is an interface pointer. Any walk up parent_ ends only when the parents form no
  // circle; AddSubEntityLink keeps to that, as it leaves the parent link of the sub-entity alone.
  bool IsDerivedFrom(Corvane::IEntityCv* entity) override;
  const WideString& GetNameRef() override { return name_; }
  void Reserved36() override;
  std::int32_t Reserved37() override { return 0; }
  std::int32_t IndexOfAttribute(Corvane::IAttributeCv* attribute) override;
  std::int32_t Reserved39() override { return 0; }
  std::int32_t Reserved40() override { return 0; }
  std::int32_t Reserved41() override { return 0; }
  void DeletingDestructor(unsigned int) override {}
  std::int32_t CountAttributes() override { return GetAttributeCount(); }
  // An entity has a single name, so the stored name and the plain name are the same string.
  // Attributes differ: they keep name_ and storedName_ apart.
  const WideString& GetStoredName() override { return name_; }
  ToAttributeCv* AttributeAt(std::int32_t) override { return nullptr; }
  std::int32_t FindAttributeIndex(const WideString& storedName) override;
  ToStructureCv* GetStructure() override { return nullptr; }
  std::int32_t AddAttributeCopy(ToAttributeCv*) override;
  std::int32_t AddEnumAttribute(const WideString&, Corvane::IEnumCv*, std::int32_t, std::int32_t,
                                std::int32_t) override;
  std::int32_t AddReferenceAttribute(const WideString&, ToEntityCv*, std::int32_t, std::int32_t,
                                     std::int32_t) override;
  std::int32_t AddTypedAttribute(const WideString&, std::int32_t, std::int32_t, std::int32_t,
                                 std::int32_t) override;
  std::int32_t SetAttributeFlag(const WideString&, const WideString&, std::int32_t) override;
  std::int32_t CountSubEntities() override { return GetSubEntityCount(); }
  ToEntityCv* SubEntityAt(std::int32_t) override { return nullptr; }
  ToEntityCv* LastSuperEntity() override { return nullptr; }
  std::int32_t RemoveAttribute(const WideString& storedName) override;
  WideString GetSchemaName() override { return WideString(); }
  // Keeps the number as given, without reducing it to 0 or 1, so SetAbstract(2) makes IsAbstract
  // return 2. Test it against zero, not against 1.
  void SetAbstract(std::int32_t value) override { abstract_ = value; }
  std::int32_t IsAbstract() override { return abstract_; }

  HostEntity* Parent() const { return parent_; }
  HostNamespace* Namespace() const { return namespace_; }
  HostAttribute* Attribute(const char* name) const;
  // Attribute names in order, for the tests to compare.
  std::vector<std::string> AttributeNames() const;
  // Every attribute of the parent, or one attribute, copied as inherited.
  void InheritFrom(HostEntity* parent);
  // Makes a separate copy in this entity, so a later change to the source attribute does not reach
  // the inherited one.
  void Inherit(const HostAttribute& source);
  // A sub-entity link alone, without the parent link: a host's model may hold a circle of them.
  void AddSubEntityLink(HostEntity* sub) { subs_.push_back(sub); }
  // Without a record of the call: the base model is built through it.
  HostAttribute* AddAttribute(const WideString& name, std::int32_t dataType, std::int64_t minimum,
                              std::int64_t maximum);

 private:
  friend class HostAttribute;
  friend class HostModel;

  // The call log lives in the model, so an entity's record has to go through model_. It can throw
  // a code armed with ThrowOn, so what a caller has already changed before this call stays changed
  // when the code is thrown.
  void Record(const std::string& call);
  HostAttribute* NewAttribute(const WideString& name, const WideString& storedName);
  // Takes the base as a HostAttribute, while the interface calls name it by text or pass an
  // interface pointer. The base therefore has to be resolved first, which for a name is the work
  // of BaseAttributeNamed.
  HostAttribute* FromBase(const WideString& name, HostAttribute* base, HostEntity* target);
  HostAttribute* BaseAttributeNamed(const WideString& baseName);
  HostEntity* EntityNamed(const WideString& name);

  HostModel* model_;
  WideString name_;
  HostEntity* parent_;
  HostNamespace* namespace_;
  // Direct sub-entities only, not owned. The links may form a circle, so a recursive walk needs
  // its own record of visited entities or it may never end. Deleting an entity must also remove it
  // from this list in its parent, or a dead pointer stays behind.
  std::vector<HostEntity*> subs_;
  // Each attribute is allocated on its own, so pointers to it survive growth of the vector.
  // Erasing an element destroys the attribute and leaves any inverse_ or base_ that pointed to it
  // dangling unless it is cleared.
  std::vector<std::unique_ptr<HostAttribute>> attributes_;
  std::int32_t abstract_ = 0;
  ULONG refCount_ = 1;
};

// An enum is a list of name and value pairs that keeps the order of adding. It is owned by the
// model's enums_ even when it belongs to a namespace, to which it holds only a raw pointer.
class HostEnum final : public Corvane::IEnumCv {
 public:
  HostEnum(HostModel* model, const WideString& name, HostNamespace* view);

  HRESULT CV_STDCALL QueryInterface(const Corvane::GUID& iid, void** out) override;
  ULONG CV_STDCALL AddRef() override { return ++refCount_; }
  ULONG CV_STDCALL Release() override { return --refCount_; }
  WideString GetName() override { return name_; }
  WideString GetItemName(const WideString& name) override;
  WideString GetItemNameByValue(std::int32_t value) override;
  std::int32_t GetItemValue(const WideString& name) override;
  std::int32_t GetItemCount() override { return static_cast<std::int32_t>(items_.size()); }
  WideString GetItemNameAt(std::int32_t index) override;
  std::int32_t GetItemValueAt(std::int32_t index) override;
  void AddItem(const WideString& name) override;
  void AddItemWithValue(const WideString& name, std::int32_t value) override;
  // The value comes by pointer, unlike in AddItemWithValue, so a call can be told apart from one
  // that gives 0 as the value.
  void AddItemOptional(const WideString& name, const std::int32_t* value) override;
  Corvane::IModelCv* GetModel() override;
  bool IsBaseEnum() override;
  Corvane::IModelNamespaceCv* GetNamespace() override;
  bool HasItem(const WideString& name) override;
  bool HasValue(std::int32_t value) override;

  HostNamespace* Namespace() const { return namespace_; }
  // "name=value" in order.
  std::vector<std::string> Items() const;

 private:
  std::int32_t IndexOf(const WideString& name) const;
  // Needs a definite value, so the forms that may come without one have to settle it before they
  // get here.
  void Add(const WideString& name, std::int32_t value);

  HostModel* model_;
  WideString name_;
  HostNamespace* namespace_;
  // A vector keeps the order that GetItemNameAt and Items depend on, but it does not itself refuse
  // a repeated name or value. Replacing it with a map would sort the items and change the indexes.
  // An item named Low with value 3 reads as Low=3 in Items.
  std::vector<std::pair<WideString, std::int32_t>> items_;
  ULONG refCount_ = 1;
};

// A namespace is a view with no element lists of its own: it holds a prefix, a URI and the model.
// Entities and enums sit in the model's lists and point back to their namespace, so counts and
// lookups made here have to be answered from the model.
class HostNamespace final : public Corvane::IModelNamespaceCv {
 public:
  HostNamespace(HostModel* model, const WideString& prefix, const WideString& uri);

  HRESULT CV_STDCALL QueryInterface(const Corvane::GUID& iid, void** out) override;
  ULONG CV_STDCALL AddRef() override { return ++refCount_; }
  ULONG CV_STDCALL Release() override { return --refCount_; }
  std::int32_t GetEntityCount() override;
  Corvane::IEntityCv* GetEntity(std::int32_t index) override;
  Corvane::IEntityCv* GetEntityByName(const WideString& name) override;
  Corvane::IEntityCv* FindEntity(const WideString& name) override;
  Corvane::IEntityCv* CreateEntity(const WideString& name, const WideString& parentName,
                                   std::int32_t mode) override;
  Corvane::IEntityCv* CreateEntityFrom(const WideString& name, Corvane::IEntityCv* parent,
                                       std::int32_t mode) override;
  void DeleteEntity(const WideString& storedName) override;
  std::int32_t GetEnumCount() override;
  Corvane::IEnumCv* GetEnum(std::int32_t index) override;
  Corvane::IEnumCv* GetEnumByName(const WideString& name) override;
  Corvane::IEnumCv* CreateEnum(const WideString& name) override;
  void DeleteEnum(const WideString& name) override;
  void Import(const WideString& kind, const WideString& argument) override;
  WideString& AttributeAliasToStored(WideString& out, const WideString& entityName,
                                     const WideString& attributeName) override;
  WideString& AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                     const WideString& attributeName) override;
  Corvane::IModelNamespaceCv* CreateNamespace(const WideString& prefix, const WideString& uri) override;
  Corvane::IModelNamespaceCv* TryCreateNamespace(const WideString& prefix, const WideString& uri) override;
  Corvane::IModelNamespaceCv* GetNamespaceByPrefix(const WideString& prefix) override;
  Corvane::IModelNamespaceCv* GetNamespaceByUri(const WideString& uri) override;
  Corvane::IModelNamespaceCv* FindNamespaceByPrefix(const WideString& prefix) override;
  Corvane::IModelNamespaceCv* FindNamespaceByUri(const WideString& uri) override;
  std::int32_t GetNamespaceCount() override;
  Corvane::IModelNamespaceCv* GetNamespace(std::int32_t index) override;
  WideString GetPrefix() override { return prefix_; }
  WideString GetUri() override { return uri_; }
  Corvane::IModelCv* GetModel() override;
  // Empty because the model's namespaces_ list owns this object. Entities and enums may still
  // point to it, so it has to last as long as they use it.
  void DeletingDestructor(unsigned int) override {}

  const WideString& Uri() const { return uri_; }

 private:
  // The name as this namespace's elements are named: prefix ":" name, or the name alone.
  WideString Qualified(const WideString& name) const;

  HostModel* model_;
  WideString prefix_;
  WideString uri_;
  ULONG refCount_ = 1;
};

// The root of the whole structure and the place where shared state lives: the element lists, the
// name index, the call log and the armed throws. The other classes are friends so that they can
// reach these private parts through their model_ pointer.
class HostModel final : public Corvane::IModelCv {
 public:
  // The URI that the host's own base model carries.
  explicit HostModel(const WideString& baseUri);
  // Destroys all entities, enums and namespaces whatever their reference counts say, so no pointer
  // obtained from the model may be used afterwards. The order among the lists doesn't matter, as
  // the elements declare no destructors that follow their raw links.
  ~HostModel();
  // The elements hold raw pointers to this very object, so a copy would own elements that still
  // report to the old model. Deleting the copy operations also suppresses the implicit moves,
  // which would cause the same trouble.
  HostModel(const HostModel&) = delete;
  HostModel& operator=(const HostModel&) = delete;

  HRESULT CV_STDCALL QueryInterface(const Corvane::GUID& iid, void** out) override;
  ULONG CV_STDCALL AddRef() override { return ++refCount_; }
  ULONG CV_STDCALL Release() override { return --refCount_; }
  // Covers every entity in the model, including those created through a namespace, because
  // entities_ is the only list that owns them.
  std::int32_t GetEntityCount() override { return static_cast<std::int32_t>(entities_.size()); }
  Corvane::IEntityCv* GetEntity(std::int32_t index) override;
  Corvane::IEntityCv* GetEntityByName(const WideString& name) override;
  Corvane::IEntityCv* FindEntity(const WideString& name) override;
  Corvane::IEntityCv* CreateEntity(const WideString& name, const WideString& parentName,
                                   std::int32_t mode) override;
  Corvane::IEntityCv* CreateEntityFrom(const WideString& name, Corvane::IEntityCv* parent,
                                       std::int32_t mode) override;
  void DeleteEntity(const WideString& storedName) override;
  std::int32_t GetEnumCount() override { return static_cast<std::int32_t>(enums_.size()); }
  Corvane::IEnumCv* GetEnum(std::int32_t index) override;
  Corvane::IEnumCv* GetEnumByName(const WideString& name) override;
  Corvane::IEnumCv* CreateEnum(const WideString& name) override;
  void DeleteEnum(const WideString& name) override;
  // "ASAM" or the base URI (either case): the base model, into a model that has no entities yet.
  void Import(const WideString& kind, const WideString& argument) override;
  WideString& AttributeAliasToStored(WideString& out, const WideString& entityName,
                                     const WideString& attributeName) override;
  WideString& AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                     const WideString& attributeName) override;
  Corvane::IModelNamespaceCv* CreateNamespace(const WideString& prefix, const WideString& uri) override;
  Corvane::IModelNamespaceCv* TryCreateNamespace(const WideString& prefix, const WideString& uri) override;
  Corvane::IModelNamespaceCv* GetNamespaceByPrefix(const WideString& prefix) override;
  Corvane::IModelNamespaceCv* GetNamespaceByUri(const WideString& uri) override;
  Corvane::IModelNamespaceCv* FindNamespaceByPrefix(const WideString& prefix) override;
  Corvane::IModelNamespaceCv* FindNamespaceByUri(const WideString& uri) override;
  std::int32_t GetNamespaceCount() override { return static_cast<std::int32_t>(namespaces_.size()); }
  Corvane::IModelNamespaceCv* GetNamespace(std::int32_t index) override;
  // Empty because the model doesn't own its own memory: whoever constructed it ends its life, and
  // Release doesn't either.
  void DeletingDestructor(unsigned int) override {}
  std::int32_t CountEntities() override { return GetEntityCount(); }
  ToEntityCv* EntityAt(std::int32_t) override { return nullptr; }
  ToEntityCv* FindEntityByStoredName(const WideString&) override { return nullptr; }
  ToEntityCv* CreateDerivedEntity(const WideString&, ToEntityCv*, std::int32_t) override { return nullptr; }
  ToEntityCv* CreateSubEntity(const WideString&, ToEntityCv*, std::int32_t) override { return nullptr; }
  ToStructureCv* AsStructure() override { return nullptr; }
  ToNameMapManager* GetNameMapManager() override { return nullptr; }
  // Unlike DeleteEntity, this form returns a number, so a caller gets an answer as well as the
  // change.
  std::int32_t DeleteEntityByName(const WideString& storedName) override;

  // The changing calls in order, as "owner.Operation(arguments)".
  const std::vector<std::string>& Calls() const { return calls_; }
  // Empties the log only. Throws armed with ThrowOn stay in throwOn_, so a test that clears the
  // records between two phases can still hit one armed earlier.
  void ClearCalls() { calls_.clear(); }
  // The call of that record throws the code (after it is recorded).
  void ThrowOn(const std::string& call, std::int32_t code) { throwOn_[call] = code; }
  HostEntity* Entity(const char* name);
  HostEnum* Enum(const char* name);
  // Entity names in order.
  std::vector<std::string> EntityNames() const;
  const WideString& BaseUri() const { return baseUri_; }

 private:
  friend class HostEntity;
  friend class HostEnum;
  friend class HostNamespace;

  // All records meet here, which is what gives calls on different objects one common order. Since
  // an armed code is thrown after the text is stored, a failed call also appears in Calls(), as
  // its last entry at that moment.
  void Record(const std::string& call);
  // Create calls pass a parent as an interface pointer, while the links between entities are
  // HostEntity pointers. This is the step from the one to the other.
  HostEntity* OwnEntity(Corvane::IEntityCv* entity);
  HostEntity* NewEntity(const WideString& name, HostEntity* parent, HostNamespace* view);
  // Takes both the namespace and the finished record text from its caller, so one body can serve
  // creation on the model and on a namespace while the log still shows which object was called.
  HostEntity* CreateEntityIn(const WideString& name, Corvane::IEntityCv* parent, std::int32_t mode,
                             HostNamespace* view, const std::string& call);
  HostEnum* CreateEnumIn(const WideString& name, HostNamespace* view, const std::string& call);
  HostNamespace* NewNamespace(const WideString& prefix, const WideString& uri);
  void BuildBaseModel();

  WideString baseUri_;
  // Owns the entities and fixes their index order. Pointers to an entity survive growth of the
  // vector, but erasing one element shifts the index of each later one: after removing index 1 of
  // 3, the former index 2 is index 1.
  std::vector<std::unique_ptr<HostEntity>> entities_;
  std::vector<std::unique_ptr<HostEnum>> enums_;
  std::vector<std::unique_ptr<HostNamespace>> namespaces_;
  // An index over entities_ that owns nothing. Both have to change together: an entity missing
  // here can't be found by name through the index, and an entry left after a deletion points to
  // freed memory.
  std::map<std::u16string, HostEntity*> byName_;
  std::vector<std::string> calls_;
  // Keyed by the whole record text, arguments included, so two calls of one operation with
  // different arguments are armed separately. Arming the same text twice keeps only the later
  // code.
  std::map<std::string, std::int32_t> throwOn_;
  ULONG refCount_ = 1;
};

// ASCII text of a name for records and messages.
std::string Ascii(const WideString& text);

}  // namespace support
