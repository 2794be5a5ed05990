/*
 * Keeps an in-memory model of entities, attributes, enumerations and namespace views behind the
 * Corvane interfaces, and logs calls as text. A creating call goes through Record first, which may
 * throw a scripted code, then through the checks, and only then into shared helpers such as
 * AddAttribute, CreateEntityIn and NewEntity. The model holds the entities in a list and also in a
 * map by folded name, and both must change together. Namespace views hold no entities of their
 * own: they qualify names and filter the model's lists. Import has to come before entities are
 * created through the interfaces, because each of those needs a parent and the base model supplies
 * the first ones.
 */
#include "support/hostmodel/HostModel.h"

#include <algorithm>

#include "values/StatusCodes.h"

namespace support {

namespace {

// The interface identifiers as the host knows them.
const Corvane::GUID kModelIid = Corvane::GuidFromText("43580cd3-efff-43ba-bb8f-d0b6b26874da");
const Corvane::GUID kEntityIid = Corvane::GuidFromText("8117551d-a630-4679-a85f-017014e163a5");
const Corvane::GUID kEnumIid = Corvane::GuidFromText("c16937ca-b122-4eba-932a-de7e837d773d");
const Corvane::GUID kNamespaceIid = Corvane::GuidFromText("3436000b-9060-4625-890d-cf20bac52c70");

// Being noreturn, it can end a function that has a result without a return after it. The code
// travels as cErrCodeCv, so a handler has to catch that type and not an integer.
[[noreturn]] void Fail(std::int32_t code) { throw static_cast<cErrCodeCv>(code); }

// Entity and attribute names ignore case; the host's names are ASCII.
unsigned short Folded(unsigned short c) {
  // Only A to Z change: 'Q' is 81, and 81 - 65 + 97 gives 113, which is 'q'. Other codes pass
  // through, so names that differ in the case of an accented letter stay different.
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned short>(c - 'A' + 'a') : c;
}

// The map key of a name: "AoTest" and "AOTEST" both give "aotest". It has to fold exactly as
// SameIgnoringCase does, or lookups by map and by scan would disagree on which names are equal.
std::u16string Key(const WideString& name) {
  std::u16string key;
  key.reserve(name.Length());
  for (std::uint32_t i = 0; i < name.Length(); ++i) {
    key.push_back(static_cast<char16_t>(Folded(name[i])));
  }
  return key;
}

// Without building keys: the attribute lookups of large models call it often.
bool SameIgnoringCase(const WideString& a, const WideString& b) {
  // Besides being quick, this keeps b[i] within range in the loop below.
  if (a.Length() != b.Length()) return false;
  for (std::uint32_t i = 0; i < a.Length(); ++i)
    if (Folded(a[i]) != Folded(b[i])) return false;
  return true;
}

// The shared body of the QueryInterface methods: an object answers to its own identifier and to
// IUnknown. On any other identifier the caller's pointer is cleared, so it does not keep an old
// value.
HRESULT Answer(const Corvane::GUID& iid, const Corvane::GUID& own, Corvane::IUnknown* self, void** out) {
  if (out == nullptr) return Corvane::kNoInterface;
  *out = nullptr;
  if (iid != own && iid != Corvane::IID_IUnknown) return Corvane::kNoInterface;
  *out = self;
  // The caller receives a counted reference, as COM requires of QueryInterface.
  self->AddRef();
  return 0;
}

// Takes 64 bits so that codes and the wider bounds are written into the call texts in one way.
std::string Number(std::int64_t value) { return std::to_string(value); }

// Bounds as the model interfaces take them: -1 as maximum is unbounded.
void CheckBounds(std::int64_t minimum, std::int64_t maximum) {
  // 0 to -1 and 1 to -1 pass, since -1 is exempt from the comparison. 2 to 1 fails by order, and 0
  // to 0 fails because such an attribute could hold no value.
  if ((maximum != -1 && minimum > maximum) || (minimum == 0 && maximum == 0)) Fail(cErrOutOfRange);
}

}  // namespace

// Each unit from 128 up becomes one '?', so the length is kept but the text is not reversible. The
// call log is written with it, so two names that differ only in such characters look the same
// there.
std::string Ascii(const WideString& text) {
  std::string out;
  for (std::uint32_t i = 0; i < text.Length(); ++i) out += text[i] < 128 ? static_cast<char>(text[i]) : '?';
  return out;
}

// ---- attributes

HostAttribute::HostAttribute(HostEntity* owner, const WideString& name, const WideString& storedName)
    : owner_(owner), name_(name), storedName_(storedName) {}

HRESULT CV_STDCALL HostAttribute::QueryInterface(const Corvane::GUID& iid, void** out) {
  return Answer(iid, kModelIid, this, out);
}

// Gives the bounds as they were passed at creation, with -1 for an unbounded maximum. GetBounds
// gives the same limits in the 32-bit form, where unbounded is 0.
void HostAttribute::GetCardinality(std::int64_t& minimum, std::int64_t& maximum) {
  minimum = minimum_;
  maximum = maximum_;
}

Corvane::IEnumCv* HostAttribute::GetEnum() { return enum_; }

// An attribute of another type throws cErrDataType, and a reference without a target throws
// cErrEntityNotFound. A reference made through CreateAttribute is given no target there, unlike
// one made through CreateReference.
Corvane::IEntityCv* HostAttribute::GetReferencedEntity(std::int32_t& refType) {
  if (type_.dataType != dtReference) Fail(cErrDataType);
  // Written before the target is checked, so the caller's variable has changed even when the next
  // check throws.
  refType = GetRefType();
  if (target_ == nullptr) Fail(cErrEntityNotFound);
  return target_;
}

// A reference without a partner is no error here: inverse_ is handed out as it stands, null
// included.
Corvane::IAttributeCv* HostAttribute::GetInverseAttribute() {
  if (type_.dataType != dtReference) Fail(cErrDataType);
  return inverse_;
}

void HostAttribute::SetInverseByName(const WideString& entityName, const WideString& attributeName) {
  // Logged before the lookups, so a call that names an unknown entity or attribute is still in the
  // log.
  owner_->Record(Ascii(name_) + ".SetInverseByName(" + Ascii(entityName) + "," + Ascii(attributeName) + ")");
  Corvane::IEntityCv* entity = owner_->model_->GetEntityByName(entityName);
  SetInverse(entity->GetAttributeByName(attributeName));
}

// Links both sides in one call, so the partner needs no call of its own. Called directly it leaves
// nothing in the log; only SetInverseByName records. An attribute can be its own partner, as both
// pairs of writes then set the same fields to the same values.
void HostAttribute::SetInverse(Corvane::IAttributeCv* partner) {
  if (partner == nullptr) Fail(cErrAttributeNotFound);
  // The cast is unchecked, so the partner must be an attribute of this host model and not another
  // implementation of the interface.
  HostAttribute* other = static_cast<HostAttribute*>(partner);
  inverse_ = other;
  inverseName_ = other->storedName_;
  other->inverse_ = this;
  other->inverseName_ = storedName_;
}

Corvane::IEntityCv* HostAttribute::GetEntity() { return owner_; }

// A name that was not set answers an empty string instead of an error, so it can't be told from
// one set to an empty value. HostEntity::GetProperty throws for names it does not know.
WideString HostAttribute::GetProperty(const WideString& name) {
  auto it = namedProperties_.find(Key(name));
  return it != namedProperties_.end() ? it->second : WideString();
}

void HostAttribute::SetProperty(const WideString& name, const WideString& value) {
  owner_->Record(Ascii(name_) + ".SetProperty(" + Ascii(name) + "," + Ascii(value) + ")");
  namedProperties_[Key(name)] = value;
}

// Copies that Inherit and FromBase make later carry the flag over; copies made earlier do not
// follow.
void HostAttribute::SetFlagged() {
  owner_->Record(Ascii(name_) + ".SetFlagged()");
  flagged_ = true;
}

// Throws on each call, in keeping with the WithDefault creators of the entity, which drop the
// value they are given.
const ToValueCv& HostAttribute::GetDefaultValue() { Fail(cErrValueNotSet); }

// The 32-bit form of the bounds: an attribute created with 1 to -1 reads 1 and 0 here.
void HostAttribute::GetBounds(std::int32_t& minimum, std::int32_t& maximum) {
  minimum = type_.minimum;
  maximum = type_.maximum;
}

std::int32_t HostAttribute::SetPropertyWord(std::int32_t k, std::int32_t value) {
  // Ten words, 0 to 9, can be set. Anything else is answered by a returned code, not by a throw,
  // and nothing is written.
  if (k < 0 || k > 9) return cErrNotApplicable;
  properties_[k] = value;
  return cErrOk;
}

// ---- entities

HostEntity::HostEntity(HostModel* model, const WideString& name, HostEntity* parent, HostNamespace* view)
    : model_(model), name_(name), parent_(parent), namespace_(view) {
  // The parent keeps a plain pointer to the new entity, which DeleteEntityByName has to take out
  // again before the entity is destroyed.
  if (parent != nullptr) parent->subs_.push_back(this);
}

HRESULT CV_STDCALL HostEntity::QueryInterface(const Corvane::GUID& iid, void** out) {
  return Answer(iid, kEntityIid, this, out);
}

// Puts the entity's name in front: DeleteAttribute on "aotest" is logged as
// "aotest.DeleteAttribute(id)". Attributes add their own name as well, as in
// "aotest.name.SetFlagged()". A text in throwOn_ must match this form exactly.
void HostEntity::Record(const std::string& call) { model_->Record(Ascii(name_) + "." + call); }

// The index starts at 0, while IndexOfAttribute and FindAttributeIndex answer positions that start
// at 1.
Corvane::IAttributeCv* HostEntity::GetAttribute(std::int32_t index) {
  if (index < 0 || index >= GetAttributeCount()) Fail(cErrAttributeNotFound);
  return attributes_[static_cast<std::size_t>(index)].get();
}

// The Get lookups throw where the Find lookups they are built on answer null, so callers need no
// null check.
Corvane::IAttributeCv* HostEntity::GetAttributeByName(const WideString& name) {
  Corvane::IAttributeCv* attribute = FindAttribute(name);
  if (attribute == nullptr) Fail(cErrAttributeNotFound);
  return attribute;
}

// The stored name differs from the name when an attribute was made from a base attribute under a
// new name, since FromBase keeps the base's stored name.
Corvane::IAttributeCv* HostEntity::GetAttributeByStoredName(const WideString& storedName) {
  Corvane::IAttributeCv* attribute = FindAttributeByStoredName(storedName);
  if (attribute == nullptr) Fail(cErrAttributeNotFound);
  return attribute;
}

Corvane::IAttributeCv* HostEntity::FindAttribute(const WideString& name) {
  for (auto& attribute : attributes_)
    if (SameIgnoringCase(attribute->name_, name)) return attribute.get();
  return nullptr;
}

// Several attributes may share a stored name, as NewAttribute checks only the name; the scan then
// answers the one that was added first.
Corvane::IAttributeCv* HostEntity::FindAttributeByStoredName(const WideString& storedName) {
  for (auto& attribute : attributes_)
    if (SameIgnoringCase(attribute->storedName_, storedName)) return attribute.get();
  return nullptr;
}

// The single place where attributes are made, so that names stay unique within the entity,
// whatever their case. The attribute is allocated on its own, so the returned pointer stays good
// when the list grows.
HostAttribute* HostEntity::NewAttribute(const WideString& name, const WideString& storedName) {
  if (FindAttribute(name) != nullptr) Fail(cErrAttributeExists);
  attributes_.emplace_back(new HostAttribute(this, name, storedName));
  return attributes_.back().get();
}

HostAttribute* HostEntity::AddAttribute(const WideString& name, std::int32_t dataType, std::int64_t minimum,
                                        std::int64_t maximum) {
  // Checked before the attribute is made, so bad bounds leave the entity unchanged.
  CheckBounds(minimum, maximum);
  HostAttribute* attribute = NewAttribute(name, name);
  attribute->type_.dataType = dataType;
  // Only a maximum of exactly 1 makes a single value: 0 to 1 and 1 to 1 give 0, while 0 to -1 and
  // 1 to 5 give 1.
  attribute->type_.sequenceFlag = maximum == 1 ? 0 : 1;
  attribute->type_.minimum = static_cast<std::int32_t>(minimum);
  // Unbounded changes its form here: for 0 to -1 the type holds 0 and 0, while maximum_ below
  // keeps the -1.
  attribute->type_.maximum = maximum == -1 ? 0 : static_cast<std::int32_t>(maximum);
  attribute->minimum_ = minimum;
  attribute->maximum_ = maximum;
  return attribute;
}

// Copies the values and keeps no link to the source, so later changes of the source do not reach
// the copy. The inverse, the base attribute and the named properties are not taken over. Kind 1
// marks such a copy, and FromBase marks its own with 2.
void HostEntity::Inherit(const HostAttribute& source) {
  HostAttribute* copy = NewAttribute(source.name_, source.storedName_);
  copy->type_ = source.type_;
  copy->minimum_ = source.minimum_;
  copy->maximum_ = source.maximum_;
  copy->enum_ = source.enum_;
  copy->target_ = source.target_;
  copy->refType_ = source.refType_;
  copy->flagged_ = source.flagged_;
  copy->inheritKind_ = 1;
}

// Takes the parent's attributes as they stand now and in their order; one added to the parent
// later is not passed down. The parent must therefore be complete before anything is derived from
// it.
void HostEntity::InheritFrom(HostEntity* parent) {
  for (auto& inherited : parent->attributes_) Inherit(*inherited);
}

HostEntity* HostEntity::EntityNamed(const WideString& name) {
  // FindEntity answers the interface, and OwnEntity turns it back into the host's class. An
  // unknown name passes through as null and throws below.
  HostEntity* entity = model_->OwnEntity(model_->FindEntity(name));
  if (entity == nullptr) Fail(cErrEntityNotFound);
  return entity;
}

// The attribute of the base model that this entity's attributes are made from.
HostAttribute* HostEntity::BaseAttributeNamed(const WideString& baseName) {
  // For an entity derived from "aotest" this is "aotest" itself, so "children" is found there. An
  // entity with no base entity above it fails with the same code as an unknown attribute name.
  HostEntity* base = static_cast<HostEntity*>(GetBaseEntity());
  HostAttribute* attribute =
      base != nullptr ? static_cast<HostAttribute*>(base->FindAttributeByStoredName(baseName)) : nullptr;
  if (attribute == nullptr) Fail(cErrAttributeNotFound);
  return attribute;
}

// The new attribute has its own name but the base's stored name: "Key" made from "id" has the name
// "Key" and the stored name "id". Type, bounds, enumeration and flag come from the base. It throws
// cErrAttributeExists when the entity already has an attribute of the new name.
HostAttribute* HostEntity::FromBase(const WideString& name, HostAttribute* base, HostEntity* target) {
  HostAttribute* attribute = NewAttribute(name, base->storedName_);
  attribute->type_ = base->type_;
  attribute->minimum_ = base->minimum_;
  attribute->maximum_ = base->maximum_;
  attribute->enum_ = base->enum_;
  attribute->refType_ = base->refType_;
  // Without a target of its own, the reference points to the entity that the base attribute points
  // to.
  attribute->target_ = target != nullptr ? target : base->target_;
  attribute->flagged_ = base->flagged_;
  attribute->base_ = base;
  attribute->inheritKind_ = 2;
  return attribute;
}

Corvane::IAttributeCv* HostEntity::CreateAttributeFromBase(const WideString& name,
                                                           const WideString& baseName) {
  Record("CreateAttributeFromBase(" + Ascii(name) + "," + Ascii(baseName) + ")");
  return FromBase(name, BaseAttributeNamed(baseName), nullptr);
}

Corvane::IAttributeCv* HostEntity::CreateAttributeFromBaseAttribute(const WideString& name,
                                                                    Corvane::IAttributeCv* base) {
  Record("CreateAttributeFromBaseAttribute(" + Ascii(name) + ")");
  if (base == nullptr) Fail(cErrAttributeNotFound);
  // Only the stored name of the given attribute counts. It is looked up again in this entity's own
  // base entity, so the attribute made from can be a different object than the one passed.
  return FromBase(name, BaseAttributeNamed(base->GetStoredName()), nullptr);
}

Corvane::IAttributeCv* HostEntity::CreateReferenceFromBaseTo(const WideString& name,
                                                             const WideString& baseName,
                                                             Corvane::IEntityCv* target) {
  // The name is read from the target next, so null has to be stopped here. This happens before
  // anything is recorded, and a valid call is logged as CreateReferenceFromBase.
  if (target == nullptr) Fail(cErrEntityNotFound);
  return CreateReferenceFromBase(name, baseName, target->GetName());
}

Corvane::IAttributeCv* HostEntity::CreateReferenceFromBase(const WideString& name, const WideString& baseName,
                                                           const WideString& targetName) {
  Record("CreateReferenceFromBase(" + Ascii(name) + "," + Ascii(baseName) + "," + Ascii(targetName) + ")");
  // The errors come in a fixed order: an unknown base attribute, then a base that is no reference,
  // then an unknown target.
  HostAttribute* base = BaseAttributeNamed(baseName);
  if (base->type_.dataType != dtReference) Fail(cErrDataType);
  return FromBase(name, base, EntityNamed(targetName));
}

Corvane::IAttributeCv* HostEntity::CreateReference(const WideString& name, const WideString& targetName,
                                                   std::int64_t minimum, std::int64_t maximum,
                                                   std::int32_t refType) {
  Record("CreateReference(" + Ascii(name) + "," + Ascii(targetName) + "," + Number(minimum) + "," +
         Number(maximum) + "," + Number(refType) + ")");
  // Resolved before the attribute is added, so an unknown target does not leave a reference
  // without one behind.
  HostEntity* target = EntityNamed(targetName);
  HostAttribute* attribute = AddAttribute(name, dtReference, minimum, maximum);
  attribute->target_ = target;
  attribute->refType_ = refType;
  return attribute;
}

Corvane::IAttributeCv* HostEntity::CreateReferenceTo(const WideString& name, Corvane::IEntityCv* target,
                                                     std::int64_t minimum, std::int64_t maximum,
                                                     std::int32_t refType) {
  // Stops before the log is written. A valid call goes on by name and is logged as
  // CreateReference.
  if (target == nullptr) Fail(cErrEntityNotFound);
  return CreateReference(name, target->GetName(), minimum, maximum, refType);
}

Corvane::IAttributeCv* HostEntity::CreateEnumAttribute(const WideString& name, Corvane::IEnumCv* enumeration,
                                                       std::int64_t minimum, std::int64_t maximum) {
  // A null enumeration is written as "-". The text is built before the null check below so that
  // the refused call is logged too.
  Record("CreateEnumAttribute(" + Ascii(name) + "," + (enumeration ? Ascii(enumeration->GetName()) : "-") +
         "," + Number(minimum) + "," + Number(maximum) + ")");
  if (enumeration == nullptr) Fail(cErrEnumeration);
  // The attribute is one of texts, and only the enumeration set below tells it from a plain text
  // attribute.
  HostAttribute* attribute = AddAttribute(name, dtText, minimum, maximum);
  attribute->enum_ = static_cast<HostEnum*>(enumeration);
  return attribute;
}

Corvane::IAttributeCv* HostEntity::CreateAttribute(const WideString& name, std::int32_t dataType,
                                                   std::int64_t minimum, std::int64_t maximum) {
  Record("CreateAttribute(" + Ascii(name) + "," + Number(dataType) + "," + Number(minimum) + "," +
         Number(maximum) + ")");
  // The data type is taken as it comes, without a check; only the bounds and the name can be
  // refused.
  return AddAttribute(name, dataType, minimum, maximum);
}

void HostEntity::DeleteAttribute(const WideString& storedName) {
  Record("DeleteAttribute(" + Ascii(storedName) + ")");
  // RemoveAttribute reports by a returned code and is not logged; this method adds the log entry
  // and turns the code into a throw.
  if (RemoveAttribute(storedName) != cErrOk) Fail(cErrAttributeNotFound);
}

Corvane::IEntityCv* HostEntity::GetSubEntity(std::int32_t index) {
  if (index < 0 || index >= GetSubEntityCount()) Fail(cErrEntityNotFound);
  return subs_[static_cast<std::size_t>(index)];
}

Corvane::IEntityCv* HostEntity::GetParent() { return parent_; }

// Climbs from the entity itself to the nearest one whose namespace has the base URI. A base entity
// therefore answers itself, which CreateEntityIn uses to recognise one. Entities without a
// namespace are passed over, and null means that no base entity lies above.
Corvane::IEntityCv* HostEntity::GetBaseEntity() {
  for (HostEntity* entity = this; entity != nullptr; entity = entity->parent_) {
    if (entity->namespace_ != nullptr && entity->namespace_->Uri().Compare(model_->baseUri_) == 0)
      return entity;
  }
  return nullptr;
}

Corvane::IModelCv* HostEntity::GetModel() { return model_; }

// Knows two names: "<oldname/>" answers the entity's name, and "abstract" answers "true" or
// "false". Any other name throws.
WideString HostEntity::GetProperty(const WideString& name) {
  if (name.Compare(WideString("<oldname/>")) == 0) return name_;
  if (name.Compare(WideString("abstract")) == 0) return WideString(abstract_ != 0 ? "true" : "false");
  Fail(cErrNotAvailable);
}

void HostEntity::SetProperty(const WideString& name, const WideString& value) {
  Record("SetProperty(" + Ascii(name) + "," + Ascii(value) + ")");
  // Only "abstract" can be written, although "<oldname/>" can be read. The refused call has been
  // logged by then.
  if (name.Compare(WideString("abstract")) != 0) Fail(cErrNotAvailable);
  // Any value other than "true" clears the flag, the empty string included.
  abstract_ = value.Compare(WideString("true")) == 0 ? 1 : 0;
}

// The name comes back unchanged and is not looked up, so an unknown attribute is no error. The
// result is the caller's own string, so it lives as long as that does.
WideString& HostEntity::AttributeAliasToStored(WideString& out, const WideString& name) {
  out = name;
  return out;
}

WideString& HostEntity::AttributeStoredToAlias(WideString& out, const WideString& name) {
  out = name;
  return out;
}

Corvane::IModelNamespaceCv* HostEntity::GetNamespace() { return namespace_; }

// The host keeps no default values; the call is recorded and made as without one.
Corvane::IAttributeCv* HostEntity::CreateAttributeFromBaseWithDefault(const WideString& name,
                                                                      const WideString& baseName,
                                                                      const ToValueCv&) {
  // The log shows CreateAttributeFromBase, without a trace of the default. The other WithDefault
  // methods forward in the same way.
  return CreateAttributeFromBase(name, baseName);
}

Corvane::IAttributeCv* HostEntity::CreateAttributeFromBaseAttributeWithDefault(const WideString& name,
                                                                               Corvane::IAttributeCv* base,
                                                                               const ToValueCv&) {
  return CreateAttributeFromBaseAttribute(name, base);
}

Corvane::IAttributeCv* HostEntity::CreateEnumAttributeWithDefault(const WideString& name,
                                                                  Corvane::IEnumCv* enumeration,
                                                                  std::int64_t minimum, std::int64_t maximum,
                                                                  const ToValueCv&) {
  return CreateEnumAttribute(name, enumeration, minimum, maximum);
}

Corvane::IAttributeCv* HostEntity::CreateAttributeWithDefault(const WideString& name, std::int32_t dataType,
                                                              std::int64_t minimum, std::int64_t maximum,
                                                              const ToValueCv&) {
  return CreateAttribute(name, dataType, minimum, maximum);
}

// An entity counts as derived from itself, and null answers false. Entities are compared by
// address, so one of the same name in another model does not match.
bool HostEntity::IsDerivedFrom(Corvane::IEntityCv* entity) {
  if (entity == nullptr) return false;
  for (HostEntity* e = this; e != nullptr; e = e->parent_)
    if (e == entity) return true;
  return false;
}

void HostEntity::Reserved36() { Fail(cErrNotImplemented); }

// Positions start at 1 so that 0 can mean "not found". Take 1 off before passing the result to
// GetAttribute.
std::int32_t HostEntity::IndexOfAttribute(Corvane::IAttributeCv* attribute) {
  for (std::size_t i = 0; i < attributes_.size(); ++i)
    if (attributes_[i].get() == attribute) return static_cast<std::int32_t>(i + 1);
  return 0;
}

std::int32_t HostEntity::FindAttributeIndex(const WideString& storedName) {
  // An unknown name gives a null attribute, which matches no entry and so ends as 0.
  return IndexOfAttribute(FindAttributeByStoredName(storedName));
}

// This and the next four methods answer by a returned code and leave the entity and the call log
// unchanged.
std::int32_t HostEntity::AddAttributeCopy(ToAttributeCv*) { return cErrNotImplemented; }
std::int32_t HostEntity::AddEnumAttribute(const WideString&, Corvane::IEnumCv*, std::int32_t, std::int32_t,
                                          std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t HostEntity::AddReferenceAttribute(const WideString&, ToEntityCv*, std::int32_t, std::int32_t,
                                               std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t HostEntity::AddTypedAttribute(const WideString&, std::int32_t, std::int32_t, std::int32_t,
                                           std::int32_t) {
  return cErrNotImplemented;
}
std::int32_t HostEntity::SetAttributeFlag(const WideString&, const WideString&, std::int32_t) {
  return cErrNotImplemented;
}

// Answers a code instead of throwing and writes no log entry. When several attributes share the
// stored name, only the first one goes.
std::int32_t HostEntity::RemoveAttribute(const WideString& storedName) {
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it) {
    if (!SameIgnoringCase((*it)->storedName_, storedName)) continue;
    attributes_.erase(it);
    // Leaving at once matters: the erase has made the iterator invalid, so the loop must not step
    // on.
    return cErrOk;
  }
  return cErrAttributeNotFound;
}

// Made for reading the model from a test: it answers the host's own class, and null for an unknown
// name instead of a throw.
HostAttribute* HostEntity::Attribute(const char* name) const {
  const WideString wanted(name);
  for (auto& attribute : attributes_)
    if (SameIgnoringCase(attribute->name_, wanted)) return attribute.get();
  return nullptr;
}

std::vector<std::string> HostEntity::AttributeNames() const {
  std::vector<std::string> names;
  for (auto& attribute : attributes_) names.push_back(Ascii(attribute->name_));
  return names;
}

// ---- enumerations

HostEnum::HostEnum(HostModel* model, const WideString& name, HostNamespace* view)
    : model_(model), name_(name), namespace_(view) {}

HRESULT CV_STDCALL HostEnum::QueryInterface(const Corvane::GUID& iid, void** out) {
  return Answer(iid, kEnumIid, this, out);
}

// Ignores case and answers -1 for an unknown name, which each caller has to check before it
// indexes the items.
std::int32_t HostEnum::IndexOf(const WideString& name) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (SameIgnoringCase(items_[i].first, name)) return static_cast<std::int32_t>(i);
  return -1;
}

WideString HostEnum::GetItemName(const WideString& name) {
  const std::int32_t i = IndexOf(name);
  if (i < 0) Fail(cErrEnumeration);
  // Answers the spelling under which the item was added: asking for "LOW" gives "low" if that was
  // its name.
  return items_[static_cast<std::size_t>(i)].first;
}

// Values may repeat, as Add checks only names. The item that was added first then wins.
WideString HostEnum::GetItemNameByValue(std::int32_t value) {
  for (auto& item : items_)
    if (item.second == value) return item.first;
  Fail(cErrEnumeration);
}

std::int32_t HostEnum::GetItemValue(const WideString& name) {
  const std::int32_t i = IndexOf(name);
  if (i < 0) Fail(cErrEnumeration);
  return items_[static_cast<std::size_t>(i)].second;
}

WideString HostEnum::GetItemNameAt(std::int32_t index) {
  if (index < 0 || index >= GetItemCount()) Fail(cErrEnumeration);
  return items_[static_cast<std::size_t>(index)].first;
}

std::int32_t HostEnum::GetItemValueAt(std::int32_t index) {
  if (index < 0 || index >= GetItemCount()) Fail(cErrEnumeration);
  return items_[static_cast<std::size_t>(index)].second;
}

// Item names are unique whatever their case, and a repeated value is accepted.
void HostEnum::Add(const WideString& name, std::int32_t value) {
  if (IndexOf(name) >= 0) Fail(cErrEnumeration);
  items_.emplace_back(name, value);
}

void HostEnum::AddItem(const WideString& name) {
  model_->Record(Ascii(name_) + ".AddItem(" + Ascii(name) + ")");
  std::int32_t value = 0;
  // One above the highest value so far, but not below 0: after 0 and 5 the next is 6, and an empty
  // enumeration or one holding only -3 gives 0.
  for (auto& item : items_) value = std::max(value, item.second + 1);
  Add(name, value);
}

void HostEnum::AddItemWithValue(const WideString& name, std::int32_t value) {
  model_->Record(Ascii(name_) + ".AddItemWithValue(" + Ascii(name) + "," + Number(value) + ")");
  Add(name, value);
}

void HostEnum::AddItemOptional(const WideString& name, const std::int32_t* value) {
  // Without a value the call is logged as AddItem, not under its own name, and the value is chosen
  // there.
  if (value == nullptr) return AddItem(name);
  model_->Record(Ascii(name_) + ".AddItemOptional(" + Ascii(name) + "," + Number(*value) + ")");
  Add(name, *value);
}

Corvane::IModelCv* HostEnum::GetModel() { return model_; }

// An enumeration created directly on the model has no namespace and is not a base one.
bool HostEnum::IsBaseEnum() {
  return namespace_ != nullptr && namespace_->Uri().Compare(model_->baseUri_) == 0;
}

Corvane::IModelNamespaceCv* HostEnum::GetNamespace() { return namespace_; }

bool HostEnum::HasItem(const WideString& name) { return IndexOf(name) >= 0; }

bool HostEnum::HasValue(std::int32_t value) {
  for (auto& item : items_)
    if (item.second == value) return true;
  return false;
}

std::vector<std::string> HostEnum::Items() const {
  std::vector<std::string> items;
  // Written as name and value, such as "low=0", in the order of adding.
  for (auto& item : items_) items.push_back(Ascii(item.first) + "=" + Number(item.second));
  return items;
}

// ---- namespace views

HostNamespace::HostNamespace(HostModel* model, const WideString& prefix, const WideString& uri)
    : model_(model), prefix_(prefix), uri_(uri) {}

HRESULT CV_STDCALL HostNamespace::QueryInterface(const Corvane::GUID& iid, void** out) {
  return Answer(iid, kNamespaceIid, this, out);
}

// With the prefix "ex", "Part" becomes "ex:Part"; with an empty prefix the name stays bare. Names
// must come in without their prefix, since "ex:Part" would become "ex:ex:Part".
WideString HostNamespace::Qualified(const WideString& name) const {
  if (prefix_.Length() == 0) return name;
  WideString qualified(prefix_);
  qualified += static_cast<unsigned short>(':');
  qualified += name;
  return qualified;
}

std::int32_t HostNamespace::GetEntityCount() {
  std::int32_t count = 0;
  // An entity belongs to this view if it was created with it. The prefix in its name plays no
  // part.
  for (auto& entity : model_->entities_) count += entity->Namespace() == this ? 1 : 0;
  return count;
}

Corvane::IEntityCv* HostNamespace::GetEntity(std::int32_t index) {
  for (auto& entity : model_->entities_) {
    if (entity->Namespace() != this) continue;
    // The index counts only entities of this view: if the first and third of the model's entities
    // belong to it, index 1 gives the third. A negative index only moves further from 0 and ends
    // in the throw below.
    if (index-- == 0) return entity.get();
  }
  Fail(cErrOutOfRange);
}

// Entities are registered under their qualified names, so the prefix is added before the model is
// asked.
Corvane::IEntityCv* HostNamespace::GetEntityByName(const WideString& name) {
  return model_->GetEntityByName(Qualified(name));
}

Corvane::IEntityCv* HostNamespace::FindEntity(const WideString& name) {
  return model_->FindEntity(Qualified(name));
}

// Only the new name gets the prefix. The parent is looked up as written, so it can lie in another
// namespace: "Part" under "aoany" in mode 1 is logged as "ex:CreateEntity(ex:Part,aoany,1)".
Corvane::IEntityCv* HostNamespace::CreateEntity(const WideString& name, const WideString& parentName,
                                                std::int32_t mode) {
  const WideString qualified = Qualified(name);
  return model_->CreateEntityIn(qualified, model_->FindEntity(parentName), mode, this,
                                Ascii(prefix_) + ":CreateEntity(" + Ascii(qualified) + "," +
                                    Ascii(parentName) + "," + Number(mode) + ")");
}

Corvane::IEntityCv* HostNamespace::CreateEntityFrom(const WideString& name, Corvane::IEntityCv* parent,
                                                    std::int32_t mode) {
  const WideString qualified = Qualified(name);
  // A null parent is logged as "-" and then refused with cErrSuperEntity. The method of the same
  // name on the model answers null for it and logs nothing.
  return model_->CreateEntityIn(qualified, parent, mode, this,
                                Ascii(prefix_) + ":CreateEntityFrom(" + Ascii(qualified) + "," +
                                    (parent ? Ascii(parent->GetName()) : "-") + "," + Number(mode) + ")");
}

void HostNamespace::DeleteEntity(const WideString& storedName) {
  // Logged by the model as "DeleteEntity(ex:Part)", without the leading prefix that creating calls
  // carry.
  model_->DeleteEntity(Qualified(storedName));
}

std::int32_t HostNamespace::GetEnumCount() {
  std::int32_t count = 0;
  for (auto& enumeration : model_->enums_) count += enumeration->Namespace() == this ? 1 : 0;
  return count;
}

Corvane::IEnumCv* HostNamespace::GetEnum(std::int32_t index) {
  for (auto& enumeration : model_->enums_) {
    if (enumeration->Namespace() != this) continue;
    // As with the entities, the index counts only the enumerations of this view.
    if (index-- == 0) return enumeration.get();
  }
  Fail(cErrOutOfRange);
}

Corvane::IEnumCv* HostNamespace::GetEnumByName(const WideString& name) {
  return model_->GetEnumByName(Qualified(name));
}

Corvane::IEnumCv* HostNamespace::CreateEnum(const WideString& name) {
  const WideString qualified = Qualified(name);
  return model_->CreateEnumIn(qualified, this, Ascii(prefix_) + ":CreateEnum(" + Ascii(qualified) + ")");
}

void HostNamespace::DeleteEnum(const WideString& name) { model_->DeleteEnum(Qualified(name)); }

void HostNamespace::Import(const WideString& kind, const WideString& argument) {
  // Namespaces and imports belong to the model as a whole, so this call and the namespace methods
  // below act the same through whichever view they are made.
  model_->Import(kind, argument);
}

WideString& HostNamespace::AttributeAliasToStored(WideString& out, const WideString& entityName,
                                                  const WideString& attributeName) {
  return model_->AttributeAliasToStored(out, Qualified(entityName), attributeName);
}

WideString& HostNamespace::AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                                  const WideString& attributeName) {
  return model_->AttributeStoredToAlias(out, Qualified(entityName), attributeName);
}

Corvane::IModelNamespaceCv* HostNamespace::CreateNamespace(const WideString& prefix, const WideString& uri) {
  return model_->CreateNamespace(prefix, uri);
}
Corvane::IModelNamespaceCv* HostNamespace::TryCreateNamespace(const WideString& prefix,
                                                              const WideString& uri) {
  return model_->TryCreateNamespace(prefix, uri);
}
Corvane::IModelNamespaceCv* HostNamespace::GetNamespaceByPrefix(const WideString& prefix) {
  return model_->GetNamespaceByPrefix(prefix);
}
Corvane::IModelNamespaceCv* HostNamespace::GetNamespaceByUri(const WideString& uri) {
  return model_->GetNamespaceByUri(uri);
}
Corvane::IModelNamespaceCv* HostNamespace::FindNamespaceByPrefix(const WideString& prefix) {
  return model_->FindNamespaceByPrefix(prefix);
}
Corvane::IModelNamespaceCv* HostNamespace::FindNamespaceByUri(const WideString& uri) {
  return model_->FindNamespaceByUri(uri);
}
std::int32_t HostNamespace::GetNamespaceCount() { return model_->GetNamespaceCount(); }
Corvane::IModelNamespaceCv* HostNamespace::GetNamespace(std::int32_t index) {
  return model_->GetNamespace(index);
}
Corvane::IModelCv* HostNamespace::GetModel() { return model_; }

// ---- the model

HostModel::HostModel(const WideString& baseUri) : baseUri_(baseUri) {}

HostModel::~HostModel() = default;

HRESULT CV_STDCALL HostModel::QueryInterface(const Corvane::GUID& iid, void** out) {
  return Answer(iid, kModelIid, this, out);
}

void HostModel::Record(const std::string& call) {
  // Logged before the scripted throw, so the log also shows the calls that failed. Callers record
  // before they change anything, which leaves the model as it was when a scripted code is thrown.
  calls_.push_back(call);
  // The match is on the whole text, arguments included. The entry stays in place, so the same call
  // fails again each time.
  auto it = throwOn_.find(call);
  if (it != throwOn_.end()) Fail(it->second);
}

// An own entity is the one registered under its name, so that a lookup stays
// logarithmic in large models.
HostEntity* HostModel::OwnEntity(Corvane::IEntityCv* entity) {
  if (entity == nullptr) return nullptr;
  auto it = byName_.find(Key(entity->GetNameRef()));
  // The address must match as well: an entity of another model with the same name gives null. The
  // result comes from the map, so no foreign object is cast to the host's class.
  return it != byName_.end() && it->second == entity ? it->second : nullptr;
}

Corvane::IEntityCv* HostModel::GetEntity(std::int32_t index) {
  if (index < 0 || index >= GetEntityCount()) Fail(cErrEntityNotFound);
  return entities_[static_cast<std::size_t>(index)].get();
}

Corvane::IEntityCv* HostModel::GetEntityByName(const WideString& name) {
  Corvane::IEntityCv* entity = FindEntity(name);
  if (entity == nullptr) Fail(cErrEntityNotFound);
  return entity;
}

// Ignores case through the key and answers null for an unknown name, where GetEntityByName throws.
Corvane::IEntityCv* HostModel::FindEntity(const WideString& name) {
  auto it = byName_.find(Key(name));
  return it != byName_.end() ? it->second : nullptr;
}

// Names are unique in the whole model, not per namespace, and an empty name is refused with the
// same code as a duplicate. A new entity is entered in three places: the list, the name map and,
// through its constructor, the parent's sub-entities. DeleteEntityByName has to undo all three.
HostEntity* HostModel::NewEntity(const WideString& name, HostEntity* parent, HostNamespace* view) {
  if (name.Length() == 0 || FindEntity(name) != nullptr) Fail(cErrDuplicate);
  entities_.emplace_back(new HostEntity(this, name, parent, view));
  HostEntity* entity = entities_.back().get();
  byName_[Key(name)] = entity;
  return entity;
}

// Mode 1 derives the entity with copies of the parent's attributes; mode 0
// makes a plain sub-entity of a base-model entity that takes only its
// "instance_attributes".
HostEntity* HostModel::CreateEntityIn(const WideString& name, Corvane::IEntityCv* parent, std::int32_t mode,
                                      HostNamespace* view, const std::string& call) {
  Record(call);
  HostEntity* own = OwnEntity(parent);
  // A missing parent and one of another model are both refused, so only BuildBaseModel makes
  // entities without a parent.
  if (own == nullptr) Fail(cErrSuperEntity);
  // The parent must itself be a base entity here: "aotest" passes, while an entity derived from it
  // outside the base namespace does not.
  if (mode == 0 && own->GetBaseEntity() != own) Fail(cErrSuperEntity);
  if (mode != 0 && mode != 1) Fail(cErrEntityNotFound);
  HostAttribute* instanceAttributes = mode == 0 ? own->Attribute("instance_attributes") : nullptr;
  // The base entity "environment" has no such attribute, so mode 0 below it ends here while mode 1
  // works. All these checks come before NewEntity, so a refused call adds no entity.
  if (mode == 0 && instanceAttributes == nullptr) Fail(cErrModelState);
  HostEntity* entity = NewEntity(name, own, view);
  // Below "aotest" this gives five attributes: "id", "name", "version", "instance_attributes" and
  // "children". Mode 0 gives only the fourth.
  if (mode == 1) entity->InheritFrom(own);
  if (mode == 0) entity->Inherit(*instanceAttributes);
  return entity;
}

Corvane::IEntityCv* HostModel::CreateEntity(const WideString& name, const WideString& parentName,
                                            std::int32_t mode) {
  // No view is passed, so the entity has no namespace, and its base entity is found through its
  // parents.
  return CreateEntityIn(name, FindEntity(parentName), mode, nullptr,
                        "CreateEntity(" + Ascii(name) + "," + Ascii(parentName) + "," + Number(mode) + ")");
}

Corvane::IEntityCv* HostModel::CreateEntityFrom(const WideString& name, Corvane::IEntityCv* parent,
                                                std::int32_t mode) {
  // Must come first, since the log text below reads the parent's name. Such a call is not logged.
  if (parent == nullptr) return nullptr;
  return CreateEntityIn(
      name, parent, mode, nullptr,
      "CreateEntityFrom(" + Ascii(name) + "," + Ascii(parent->GetName()) + "," + Number(mode) + ")");
}

void HostModel::DeleteEntity(const WideString& storedName) {
  Record("DeleteEntity(" + Ascii(storedName) + ")");
  // The work is done by a method that reports by code and does not log, so this one adds both the
  // entry and the throw.
  const std::int32_t code = DeleteEntityByName(storedName);
  if (code != cErrOk) Fail(code);
}

std::int32_t HostModel::DeleteEntityByName(const WideString& storedName) {
  HostEntity* entity = OwnEntity(FindEntity(storedName));
  if (entity == nullptr) return cErrEntityNotFound;
  // An entity with sub-entities is refused, because each of them points to it as its parent.
  if (!entity->subs_.empty()) return cErrSubEntity;
  if (entity->parent_ != nullptr) {
    auto& siblings = entity->parent_->subs_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), entity), siblings.end());
  }
  // The key is read from the entity's own name, so this has to happen before the next statement
  // destroys the entity.
  byName_.erase(Key(entity->name_));
  entities_.erase(std::find_if(entities_.begin(), entities_.end(),
                               [entity](const std::unique_ptr<HostEntity>& e) { return e.get() == entity; }));
  return cErrOk;
}

Corvane::IEnumCv* HostModel::GetEnum(std::int32_t index) {
  if (index < 0 || index >= GetEnumCount()) Fail(cErrEnumeration);
  return enums_[static_cast<std::size_t>(index)].get();
}

Corvane::IEnumCv* HostModel::GetEnumByName(const WideString& name) {
  for (auto& enumeration : enums_)
    if (enumeration->GetName().Compare(name) == 0) return enumeration.get();
  Fail(cErrEnumeration);
}

HostEnum* HostModel::CreateEnumIn(const WideString& name, HostNamespace* view, const std::string& call) {
  // Logged first, so an attempt to create a duplicate shows in the log before it is refused.
  Record(call);
  for (auto& enumeration : enums_)
    if (enumeration->GetName().Compare(name) == 0) Fail(cErrEnumeration);
  enums_.emplace_back(new HostEnum(this, name, view));
  return enums_.back().get();
}

Corvane::IEnumCv* HostModel::CreateEnum(const WideString& name) {
  return CreateEnumIn(name, nullptr, "CreateEnum(" + Ascii(name) + ")");
}

void HostModel::DeleteEnum(const WideString& name) {
  Record("DeleteEnum(" + Ascii(name) + ")");
  for (auto it = enums_.begin(); it != enums_.end(); ++it) {
    if ((*it)->GetName().Compare(name) != 0) continue;
    enums_.erase(it);
    // The erase has made the iterator invalid, so the search ends here.
    return;
  }
  Fail(cErrEnumeration);
}

void HostModel::Import(const WideString& kind, const WideString& argument) {
  Record("Import(" + Ascii(kind) + "," + Ascii(argument) + ")");
  // Two kinds are accepted, "ASAM" and the model's own base URI, both in any case. The argument is
  // logged but has no effect.
  if (!SameIgnoringCase(kind, WideString("ASAM")) && !SameIgnoringCase(kind, baseUri_))
    Fail(cErrCreateFailed);
  // Only an empty model is filled, so a second import is logged and changes nothing. Without this
  // check it would fail in NewNamespace, which refuses a URI that is already there.
  if (entities_.empty()) BuildBaseModel();
}

// A small base model of the host's own, in the namespace of the base URI:
// "environment", "asam_base_entity" with "id", "name", "version" and
// "instance_attributes", and "aoany", "aotest" (with "children") and
// "aomeasurement" (with "test") derived from it.
void HostModel::BuildBaseModel() {
  // The empty prefix keeps the names below bare, and the base URI is what GetBaseEntity looks for.
  // The steps here go past Record, so the log shows only the import.
  HostNamespace* base = NewNamespace(WideString(), baseUri_);
  NewEntity(WideString("environment"), nullptr, base);
  HostEntity* root = NewEntity(WideString("asam_base_entity"), nullptr, base);
  root->AddAttribute(WideString("id"), dtI64, 1, 1);
  root->AddAttribute(WideString("name"), dtText, 1, 1);
  root->AddAttribute(WideString("version"), dtText, 0, 1);
  root->AddAttribute(WideString("instance_attributes"), dtText, 0, -1);
  // The root must have all its attributes by now, as InheritFrom copies only what is there.
  NewEntity(WideString("aoany"), root, base)->InheritFrom(root);
  HostEntity* test = NewEntity(WideString("aotest"), root, base);
  test->InheritFrom(root);
  HostAttribute* children = test->AddAttribute(WideString("children"), dtReference, 0, -1);
  // The target is the entity itself, so that tests can hold further tests.
  children->target_ = test;
  children->refType_ = 1;
  HostEntity* measurement = NewEntity(WideString("aomeasurement"), root, base);
  measurement->InheritFrom(root);
  // This entity derives from the root and not from "aotest", so it has "test" besides the four
  // root attributes but no "children".
  measurement->AddAttribute(WideString("test"), dtReference, 1, 1)->target_ = test;
}

WideString& HostModel::AttributeAliasToStored(WideString& out, const WideString& entityName,
                                              const WideString& attributeName) {
  // An unknown entity throws cErrEntityNotFound, while the attribute name is passed through
  // without a check.
  return GetEntityByName(entityName)->AttributeAliasToStored(out, attributeName);
}

WideString& HostModel::AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                              const WideString& attributeName) {
  return GetEntityByName(entityName)->AttributeStoredToAlias(out, attributeName);
}

HostNamespace* HostModel::NewNamespace(const WideString& prefix, const WideString& uri) {
  // Namespaces are unique by URI only. Two may share a prefix, and FindNamespaceByPrefix then
  // answers the one created first.
  if (FindNamespaceByUri(uri) != nullptr) Fail(cErrModelState);
  namespaces_.emplace_back(new HostNamespace(this, prefix, uri));
  return namespaces_.back().get();
}

Corvane::IModelNamespaceCv* HostModel::CreateNamespace(const WideString& prefix, const WideString& uri) {
  Record("CreateNamespace(" + Ascii(prefix) + "," + Ascii(uri) + ")");
  return NewNamespace(prefix, uri);
}

Corvane::IModelNamespaceCv* HostModel::TryCreateNamespace(const WideString& prefix, const WideString& uri) {
  Record("TryCreateNamespace(" + Ascii(prefix) + "," + Ascii(uri) + ")");
  // A known URI answers null here, where CreateNamespace throws. A code scripted for this call is
  // still thrown by Record above.
  if (FindNamespaceByUri(uri) != nullptr) return nullptr;
  return NewNamespace(prefix, uri);
}

Corvane::IModelNamespaceCv* HostModel::GetNamespaceByPrefix(const WideString& prefix) {
  Corvane::IModelNamespaceCv* view = FindNamespaceByPrefix(prefix);
  if (view == nullptr) Fail(cErrModelState);
  return view;
}

Corvane::IModelNamespaceCv* HostModel::GetNamespaceByUri(const WideString& uri) {
  Corvane::IModelNamespaceCv* view = FindNamespaceByUri(uri);
  if (view == nullptr) Fail(cErrModelState);
  return view;
}

Corvane::IModelNamespaceCv* HostModel::FindNamespaceByPrefix(const WideString& prefix) {
  for (auto& view : namespaces_)
    if (view->GetPrefix().Compare(prefix) == 0) return view.get();
  return nullptr;
}

Corvane::IModelNamespaceCv* HostModel::FindNamespaceByUri(const WideString& uri) {
  for (auto& view : namespaces_)
    if (view->Uri().Compare(uri) == 0) return view.get();
  return nullptr;
}

Corvane::IModelNamespaceCv* HostModel::GetNamespace(std::int32_t index) {
  if (index < 0 || index >= GetNamespaceCount()) Fail(cErrOutOfRange);
  return namespaces_[static_cast<std::size_t>(index)].get();
}

// FindEntity answers the interface, so OwnEntity is needed to get the host's class; an unknown
// name gives null.
HostEntity* HostModel::Entity(const char* name) { return OwnEntity(FindEntity(WideString(name))); }

// Answers null for an unknown name, where GetEnumByName throws.
HostEnum* HostModel::Enum(const char* name) {
  for (auto& enumeration : enums_)
    if (enumeration->GetName().Compare(WideString(name)) == 0) return enumeration.get();
  return nullptr;
}

std::vector<std::string> HostModel::EntityNames() const {
  std::vector<std::string> names;
  // In the order of creation: after an import into an empty model "environment" comes first, then
  // "asam_base_entity", "aoany", "aotest" and "aomeasurement".
  for (auto& entity : entities_) names.push_back(Ascii(entity->name_));
  return names;
}

}  // namespace support
