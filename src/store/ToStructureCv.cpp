/*
 * Holds a model's entities in an owned array and keeps a name index, the links between entities
 * and the type table in step with it. Creating an entity makes room first, then enters it in the
 * index, and counts it last; deleting one removes the links and index entry before the object is
 * destroyed. Entity and type positions are 1-based, and 0 or null stands for a missing one.
 * Options live in slots laid out by a shared table, with the remaining indexes passed on to the
 * converter. The text helpers at the end work on their arguments alone.
 */
#include "store/ToStructureCv.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <unordered_set>
#include <utility>
#include <vector>

#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToEntityNameIndexCv.h"
#include "values/DataTypeTable.h"
#include "values/StatusCodes.h"

namespace {

// Set while a model destroys its entities.
bool g_tearingDown = false;

constexpr unsigned short kBlank = 32;

// An entry's text is a blank followed by each word and a blank, so word k lies between the k-th and the
// (k+1)-th blank and keeps the position that AppendTypeWord answered, even when a word is empty.
bool LocateWord(const WideString& text, std::int32_t k, std::uint32_t& start, std::uint32_t& length) {
  // In " ab cd " the blanks are at 0, 3 and 6, so word 2 starts at 4 with length 2. Asking for
  // word 3 finds the last blank, with none after it, and fails.
  if (k < 1) return false;
  const unsigned short* p = text.CStr();
  std::uint32_t n = text.Length();
  std::int32_t blanks = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    if (p[i] != kBlank || ++blanks != k) continue;
    std::uint32_t j = i + 1;
    while (j < n && p[j] != kBlank) ++j;
    if (j == n) return false;
    start = i + 1;
    length = j - start;
    return true;
  }
  return false;
}

std::int32_t CountWords(const WideString& text) {
  // Each word is closed by a blank and one more stands in front: " ab cd " has three blanks and
  // two words, a lone blank has none.
  std::int32_t blanks = static_cast<std::int32_t>(std::count(text.CStr(), text.End(), kBlank));
  return blanks > 1 ? blanks - 1 : 0;
}

}  // namespace

ToStructureCv* ToStructureCv::Create() {
  // Every failure answers null: a member that could not be made throws std::bad_alloc, the entity-name
  // index the bare code 81; the unwinding has freed what was made before.
  try {
    return new (std::nothrow) ToStructureCv();
  } catch (const std::bad_alloc&) {
    return nullptr;
  } catch (cErrCodeCv) {
    return nullptr;
  }
}

void ToStructureCv::Destroy(ToStructureCv* model) {
  if (model != nullptr) model->DeletingDestructor(1);
}

bool ToStructureCv::IsTearingDown() { return g_tearingDown; }

ToStructureCv::ToStructureCv() {
  // The two calls write the two groups of option defaults: first the rows marked for construction,
  // then through index 0 the others and the converter's. The version text is read only after both.
  SetDefaults(true);
  SetOption(0, 0, 0.0, WideString());
  version_ = GetOptionText(kOptionVersion);
  entityIndex_.reset(new (std::nothrow) ToEntityNameIndexCv(this));
  if (entityIndex_ == nullptr) throw cErrOutOfMemory;
}

ToStructureCv::~ToStructureCv() {
  // Instances go from the whole model before the first entity is destroyed, so no entity
  // disappears while another still has instances.
  for (std::int32_t i = 0; i < entityCount_; ++i) entities_[i]->DeleteInstances(3);
  // The entities have no instances left to delete one by one as they go.
  g_tearingDown = true;
  for (std::int32_t i = 0; i < entityCount_; ++i) entities_[i]->DeletingDestructor(1);
  g_tearingDown = false;
  // The index outlives the entities, so it is still there while their destructors run.
  entityIndex_.reset();
  delete[] entities_;
}

// Bit 0 decides whether the storage is freed as well; without it only the destructor runs and the
// memory stays with the caller.
void ToStructureCv::DeletingDestructor(unsigned int flags) {
  if ((flags & 1u) != 0) {
    delete this;
  } else {
    this->~ToStructureCv();
  }
}

std::int32_t ToStructureCv::CountEntities() { return entityCount_; }

ToEntityCv* ToStructureCv::EntityAt(std::int32_t position) {
  return position >= 1 && position <= entityCount_ ? entities_[position - 1] : nullptr;
}

ToEntityCv* ToStructureCv::FindEntityByStoredName(const WideString& storedName) {
  return entityIndex_->Find(storedName, caseFlag_);
}

bool ToStructureCv::HasEntity(const WideString& name) const {
  return entityIndex_->Contains(name, caseFlag_);
}

// Compares addresses without reading through the pointer, so a pointer to an entity already gone
// simply answers 0.
std::int32_t ToStructureCv::IndexOfEntity(const ToEntityCv* entity) const {
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    if (entities_[i] == entity) return i + 1;
  }
  return 0;
}

// Ids are not checked for duplicates on creation; among equal ones the first in list order is
// found.
ToEntityCv* ToStructureCv::FindEntityById(std::int32_t id) const {
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    if (entities_[i]->GetEntityId() == id) return entities_[i];
  }
  return nullptr;
}

// Answers null for an empty name, a name already taken under the current case rule, a full array
// or lack of memory. The model owns the entity it answers.
ToEntityCv* ToStructureCv::CreateEntity(const WideString& name, std::int32_t id) {
  if (name.IsEmpty() || HasEntity(name)) return nullptr;
  if (entityCount_ == entityCapacity_) {
    const std::int32_t capacity = GrownCapacity(entityCapacity_, EntityGrowthStep());
    // GrownCapacity stops at the largest 32-bit value, so an unchanged capacity means that the
    // array cannot grow.
    if (capacity == entityCount_) return nullptr;
    ToEntityCv** grown = new (std::nothrow) ToEntityCv*[capacity];
    if (grown == nullptr) return nullptr;
    std::copy(entities_, entities_ + entityCount_, grown);
    delete[] entities_;
    entities_ = grown;
    entityCapacity_ = capacity;
  }
  ToEntityCv* entity = nullptr;
  try {
    entity = new ToEntityCv(name, this);
    entity->SetEntityId(id);
    // If this throws, the entity is not yet in the array, so destroying it in the handler is
    // enough to undo the creation.
    entityIndex_->Insert(entity->StoredName(), entity);
  } catch (const std::bad_alloc&) {
    if (entity != nullptr) entity->DeletingDestructor(1);
    return nullptr;
  }
  // Cannot fail, since the room was made above; the array and the index therefore gain the entity
  // together.
  entities_[entityCount_++] = entity;
  return entity;
}

ToEntityCv* ToStructureCv::CreateSubEntity(const WideString& name, ToEntityCv* parent, std::int32_t id) {
  if (parent == nullptr) return nullptr;
  ToEntityCv* entity = CreateEntity(name, id);
  if (entity == nullptr) return nullptr;
  // The link is stored at both ends. If either half fails, DeleteEntity also takes the new entity
  // out of the parent's list, so no half link remains.
  if (parent->AddSubEntity(entity) != cErrOk) {
    DeleteEntity(entity);
    return nullptr;
  }
  if (entity->AddSuperEntity(parent) != cErrOk) {
    DeleteEntity(entity);
    return nullptr;
  }
  return entity;
}

// Creates the sub-entity first and then copies the parent's attributes into it. A parent without
// attributes needs no second step.
ToEntityCv* ToStructureCv::CreateDerivedEntity(const WideString& name, ToEntityCv* parent, std::int32_t id) {
  ToEntityCv* entity = CreateSubEntity(name, parent, id);
  if (entity == nullptr) return nullptr;
  const std::int32_t inherited = parent->CountAttributes();
  if (inherited == 0) return entity;
  std::int32_t status = cErrOutOfMemory;
  try {
    // An exception is passed on, whereas a failure status becomes null; in both cases the new
    // entity is deleted first.
    status = entity->InheritAttributes(parent, inherited);
  } catch (...) {
    DeleteEntity(entity);
    throw;
  }
  // A derived entity without its inherited attributes would be wrong, not merely smaller.
  if (status != cErrOk) {
    DeleteEntity(entity);
    return nullptr;
  }
  return entity;
}

ToStructureCv* ToStructureCv::AsStructure() { return this; }

ToNameMapManager* ToStructureCv::GetNameMapManager() { return GetNameMaps(); }

ToNameMapManager* ToStructureCv::GetNameMaps() const { return entityIndex_->GetNameMapManager(); }

std::int32_t ToStructureCv::DeleteEntityByName(const WideString& storedName) {
  ToEntityCv* entity = FindEntityByStoredName(storedName);
  return entity == nullptr ? cErrEntityNotFound : DeleteEntity(entity);
}

bool ToStructureCv::IsDeletable(ToEntityCv* entity) {
  // A filter must not hide instances that would be lost.
  std::int32_t filterSwitch = filterSwitch_;
  // The count depends on this member, so the filter is switched off for the one call and put back
  // before answering.
  filterSwitch_ = 0;
  std::int32_t instances = entity->CountInstances(3);
  filterSwitch_ = filterSwitch;
  return instances <= 0;
}

namespace {

// Drops every listed entity from the other entity's lists and reference targets, keeping the order
// of what remains.
template <typename Listed>
void Unlink(ToEntityCv* other, Listed listed) {
  // Counting down keeps the positions still to be visited valid when a removal shifts the later
  // ones. The attribute loop below can count up because it removes only targets, not attributes.
  for (std::int32_t k = other->CountSubEntities(); k >= 1; --k) {
    ToEntityCv* sub = other->SubEntityAt(k);
    if (listed(sub)) other->RemoveSubEntity(sub);
  }
  for (std::int32_t k = other->GetSuperEntityCount(); k >= 1; --k) {
    ToEntityCv* super = other->GetSuperEntity(k);
    if (listed(super)) other->RemoveSuperEntity(super);
  }
  for (std::int32_t position = 1; position <= other->CountAttributes(); ++position) {
    ToAttributeCv* attribute = other->AttributeAt(position);
    for (std::int32_t k = attribute->CountTargets(); k >= 1; --k) {
      ToEntityCv* target = attribute->TargetAt(k);
      if (listed(target)) attribute->RemoveTarget(target);
    }
  }
}

}  // namespace

// The refusals come first, so an unknown entity or one with instances leaves the model as it was.
std::int32_t ToStructureCv::DeleteEntity(ToEntityCv* entity) {
  if (entityCount_ == 0) return cErrEntityNotFound;
  std::int32_t position = IndexOfEntity(entity);
  if (position == 0) return cErrEntityNotFound;
  if (!IsDeletable(entity)) return cErrHasInstances;
  // Nothing may keep pointing at the deleted entity.
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    if (entities_[i] != entity) Unlink(entities_[i], [entity](const ToEntityCv* e) { return e == entity; });
  }
  // Done while the entity is still alive, before its destructor runs below.
  entityIndex_->Remove(entity);
  // The maps may hold the entity as the "name_map" entity or as the key of an attribute map.
  GetNameMaps()->Reset();
  entity->DeletingDestructor(1);
  // `position` is 1-based, so entities_ + position is already the entity after the deleted one.
  // With position 2 of 4, the elements at indexes 2 and 3 move to 1 and 2.
  std::copy(entities_ + position, entities_ + entityCount_, entities_ + position - 1);
  --entityCount_;
  if (entityCount_ == 0) ClearTypeTable();
  return cErrOk;
}

// Skips null pointers and entities that still have instances, and answers how many were really
// deleted. Repeated pointers count once because they are gathered in a set.
std::int32_t ToStructureCv::DeleteEntities(ToEntityCv* const* entities, std::int32_t count) {
  std::unordered_set<const ToEntityCv*> doomed;
  for (std::int32_t i = 0; i < count; ++i) {
    if (entities[i] != nullptr && IsDeletable(entities[i])) doomed.insert(entities[i]);
  }
  if (doomed.empty()) return 0;
  auto listed = [&doomed](const ToEntityCv* e) { return doomed.count(e) != 0; };
  // One pass unlinks the whole group, instead of one pass over the model per entity. Doomed
  // entities are not cleaned themselves, since both ends of their mutual links go.
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    if (!listed(entities_[i])) Unlink(entities_[i], listed);
  }
  // The maps may hold an entity as the "name_map" entity or as the key of an attribute map.
  GetNameMaps()->Reset();
  std::int32_t kept = 0;
  std::int32_t deleted = 0;
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    ToEntityCv* entity = entities_[i];
    if (!listed(entity)) {
      // `kept` never runs ahead of i, so the survivors close up in place without overwriting an
      // entity not yet looked at.
      entities_[kept++] = entity;
      continue;
    }
    entityIndex_->Remove(entity);
    entity->DeletingDestructor(1);
    ++deleted;
  }
  entityCount_ = kept;
  if (entityCount_ == 0) ClearTypeTable();
  return deleted;
}

// Mode 0 sorts by name without regard to case, mode 1 by id; another mode leaves the order alone
// and still answers success. Being a selection sort with swaps, it may reorder equal entities: ids
// 2, 2, 1 swap the first with the last, which puts the former first entity behind its equal.
std::int32_t ToStructureCv::SortEntities(std::int32_t mode) {
  if (entityCount_ < 2 || (mode != 0 && mode != 1)) return cErrOk;
  // Lowering ASCII letters first changes nothing in an ignore-case comparison, so names are compared
  // as they are, without copies.
  auto less = [this, mode](std::int32_t a, std::int32_t b) {
    return mode == 0 ? entities_[a]->StoredName().CompareNoCase(entities_[b]->StoredName()) < 0
                     : entities_[a]->GetEntityId() < entities_[b]->GetEntityId();
  };
  // A tree over the positions that holds, for each range, the position of its first smallest
  // entity; each place of the selection sort then costs one query and two updates.
  const std::int32_t n = entityCount_;
  // A power of two lets the children of node k be 2k and 2k + 1 with the root at 1. Five entities
  // get 8 leaves, the last three staying -1 for no entity.
  std::int32_t leaves = 1;
  while (leaves < n) leaves *= 2;
  std::vector<std::int32_t> tree(2 * static_cast<std::size_t>(leaves), -1);
  // A negative position stands for an empty range and loses to any other; between equal entities
  // the lower position wins.
  auto better = [&less](std::int32_t a, std::int32_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    if (less(b, a)) return b;
    if (less(a, b)) return a;
    return a < b ? a : b;
  };
  // The leaf goes on naming its own position; what changed is the entity there, so the choice in
  // the nodes above it has to be made again.
  auto update = [&](std::int32_t position) {
    std::size_t node = static_cast<std::size_t>(leaves + position);
    tree[node] = position;
    for (node /= 2; node >= 1; node /= 2) tree[node] = better(tree[2 * node], tree[2 * node + 1]);
  };
  for (std::int32_t i = 0; i < n; ++i) tree[static_cast<std::size_t>(leaves + i)] = i;
  for (std::int32_t node = leaves - 1; node >= 1; --node) {
    tree[static_cast<std::size_t>(node)] = better(tree[2 * static_cast<std::size_t>(node)], tree[2 * static_cast<std::size_t>(node) + 1]);
  }
  // The first smallest among positions first to n - 1; ties go by position, so the order in which
  // the ranges are combined does not matter.
  auto smallestFrom = [&](std::int32_t first) {
    std::int32_t found = -1;
    std::size_t lo = static_cast<std::size_t>(leaves + first);
    std::size_t hi = static_cast<std::size_t>(leaves + n);
    // Walks the half-open range upwards, taking a node where an edge does not line up with its
    // parent. For 5 entities and first 1 it starts with 9 and 13, takes nodes 9 and 12, then node
    // 5 for positions 2 and 3, and stops when both edges reach 3.
    for (; lo < hi; lo /= 2, hi /= 2) {
      if (lo & 1) found = better(found, tree[lo++]);
      if (hi & 1) found = better(found, tree[--hi]);
    }
    return found;
  };
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const std::int32_t smallest = smallestFrom(i);
    if (smallest == i) continue;
    std::swap(entities_[i], entities_[smallest]);
    // Both positions hold another entity now. The first update may still read old choices above
    // the second position, which the second update then corrects up to the root.
    update(i);
    update(smallest);
  }
  return cErrOk;
}

// Takes the attributes whose inverse word is 1, finds the partner they name in their first target
// and sets the opposite direction there. It stops at the first error, and links made before that
// stay.
std::int32_t ToStructureCv::LinkInverseAttributes() {
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    ToEntityCv* entity = entities_[i];
    for (std::int32_t position = 1; position <= entity->CountAttributes(); ++position) {
      ToAttributeCv* attribute = entity->AttributeAt(position);
      if (attribute->GetPropertyWord(ToAttributeCv::kInverse) != 1) continue;
      ToEntityCv* target = attribute->TargetAt(1);
      if (target == nullptr) return cErrEntityNotFound;
      WideString partnerName = attribute->GetInverseName();
      ToAttributeCv* partner = target->AttributeAt(target->FindAttributeIndex(partnerName));
      if (partner == nullptr) return cErrAttributeNotFound;
      // The word 3 marks a partner already linked, so a repeated run does not set it again.
      if (partner->GetPropertyWord(ToAttributeCv::kInverse) == 3) continue;
      std::int32_t result = target->SetInverseAttribute(partnerName, attribute->StoredName());
      if (result != cErrOk) return result;
      partner->SetPropertyWord(ToAttributeCv::kInverse, 3);
    }
  }
  return cErrOk;
}

void ToStructureCv::ReindexEntity(ToEntityCv* entity) { entityIndex_->Reindex(entity); }

// A nonzero case flag means that names must match exactly.
bool ToStructureCv::NamesEqual(const WideString& a, const WideString& b) const {
  return caseFlag_ != 0 ? a.Compare(b) == 0 : a.CompareNoCase(b) == 0;
}

// Flags are numbered from 1, so number 3 gives 4. Zero and negative numbers fall back to the first
// flag.
std::uint16_t ToStructureCv::FlagBit(std::int32_t k) const {
  if (k <= 1) return 1;
  // Numbers beyond the 16-bit word address no bit at all.
  if (k > 16) return 0;
  return static_cast<std::uint16_t>(1u << (k - 1));
}

void ToStructureCv::SetFlagBit(std::int32_t k) {
  flagWord_ = static_cast<std::uint16_t>(flagWord_ | FlagBit(k));
}

void ToStructureCv::ClearFlagBit(std::int32_t k) {
  // For a number above 16 the bit is 0 and its complement keeps the whole word, so nothing is
  // cleared.
  flagWord_ = static_cast<std::uint16_t>(flagWord_ & ~FlagBit(k));
}

std::int32_t ToStructureCv::TestFlagBit(std::int32_t k) const {
  std::uint16_t bit = FlagBit(k);
  return bit != 0 && (flagWord_ & bit) != 0 ? 1 : 0;
}

// The first 0 ends the list, whatever follows: 1, 3, 0, 5 gives 1 + 4 = 5. Negative numbers and
// those above 16 add nothing.
std::int32_t ToStructureCv::MakeFlagMask(std::int32_t k1, std::int32_t k2, std::int32_t k3, std::int32_t k4,
                                         std::int32_t k5, std::int32_t k6, std::int32_t k7, std::int32_t k8,
                                         std::int32_t k9, std::int32_t k10) {
  const std::int32_t flags[] = {k1, k2, k3, k4, k5, k6, k7, k8, k9, k10};
  std::int32_t mask = 0;
  for (std::int32_t k : flags) {
    if (k == 0) break;
    if (k >= 1 && k <= 16) mask += 1 << (k - 1);
  }
  return mask;
}

void ToStructureCv::SetDefaults(bool constructor) {
  for (int row = 0; row < kModelOptionCount; ++row) {
    const ModelOptionRow& option = kModelOptions[row];
    // The rows fall into two groups. Those marked for construction are written only by the
    // constructor, so a later reset through index 0 leaves their current values in place.
    if (option.constructorDefault != constructor) continue;
    if (option.kind == ModelOptionKind::kText) {
      textOptions_[ModelOptionSlot(row)] = WideString(option.text);
    } else {
      integerOptions_[ModelOptionSlot(row)] = option.integer;
    }
  }
  // Index 0 restores the converter's markers and formats too.
  if (!constructor) SetConverterDefaults();
}

// Index 0 ignores the other arguments and restores defaults. For a table option the row's kind
// decides whether `text` or `integer` is used.
void ToStructureCv::SetOption(std::int32_t index, std::int32_t integer, double real,
                              const WideString& text) {
  if (index == 0) {
    SetDefaults(false);
    return;
  }
  const int row = ModelOptionRowOf(index);
  if (row < 0) {
    // Options 11 to 19, 21 to 28, 41 and 42 write the value converter's markers and formats; every
    // other index has no effect.
    SetConverterOption(index, integer, real, text);
    return;
  }
  const ModelOptionRow& option = kModelOptions[row];
  if (option.kind == ModelOptionKind::kText) {
    textOptions_[ModelOptionSlot(row)] = text;
  } else if (integer >= option.smallest) {
    integerOptions_[ModelOptionSlot(row)] = integer;
  }
}

// An unknown index and a text option also answer 0, so the result alone does not tell them from a
// stored 0.
std::int64_t ToStructureCv::GetOptionValue(std::int32_t index) const {
  const int row = ModelOptionRowOf(index);
  if (row < 0 || kModelOptions[row].kind != ModelOptionKind::kInteger) return 0;
  return integerOptions_[ModelOptionSlot(row)];
}

WideString ToStructureCv::GetOptionText(std::int32_t index) const {
  const int row = ModelOptionRowOf(index);
  if (row < 0 || kModelOptions[row].kind != ModelOptionKind::kText) return WideString();
  return textOptions_[ModelOptionSlot(row)];
}

void ToStructureCv::CopyOptions(const ToStructureCv& other) {
  // Both models lay out their slots by the same table, so the arrays can be copied position by
  // position.
  std::copy(other.integerOptions_, other.integerOptions_ + ModelOptionCountOf(ModelOptionKind::kInteger),
            integerOptions_);
  std::copy(other.textOptions_, other.textOptions_ + ModelOptionCountOf(ModelOptionKind::kText), textOptions_);
  CopyConverterOptions(other.converter_);
}

void ToStructureCv::SetInstanceCallback(ToInstanceCallbackCv callback, void* context) {
  instanceCallback_ = callback;
  instanceContext_ = context;
}

std::int32_t ToStructureCv::ElementSize(std::int32_t type) {
  // The model stores no elements of the codes after U64.
  return type <= dtU64 ? static_cast<std::int32_t>(DataTypeSize(type)) : 0;
}

// The sum is taken in 64 bits and cut off at INT32_MAX. A step below 1 counts as 1, so the result
// equals the old capacity only at that limit, which the callers read as full.
std::int32_t ToStructureCv::GrownCapacity(std::int32_t capacity, std::int32_t step) {
  const std::int64_t wanted = static_cast<std::int64_t>(capacity) + (step < 1 ? 1 : step);
  return static_cast<std::int32_t>(std::min<std::int64_t>(wanted, INT32_MAX));
}

void ToStructureCv::ClearTypeTable() { types_.clear(); }

std::int32_t ToStructureCv::AddType(std::uint32_t value) { return AddNamedType(value, nullptr, 0); }

std::int32_t ToStructureCv::AddNamedType(std::uint32_t value, const WideString& name) {
  return AddNamedType(value, name.CStr(), name.Length());
}

// Answers the 1-based position of the new entry. The name "ab" is stored as " ab "; without a name
// only the leading blank is stored, which counts as no word. A blank inside a name would split it
// into several words.
std::int32_t ToStructureCv::AddNamedType(std::uint32_t value, const unsigned short* name, std::uint32_t length) {
  TypeEntry entry{WideString(1, kBlank), value};
  if (name != nullptr) {
    entry.words.Append(name, length);
    entry.words += kBlank;
  }
  if (types_.size() == types_.capacity()) {
    // Growing by the model's own step here means that the push_back below finds room and does not
    // choose a size itself.
    const std::int32_t capacity = GrownCapacity(TypeCount(), AttributeGrowthStep());
    if (capacity == TypeCount()) throw std::bad_alloc();
    types_.reserve(static_cast<std::size_t>(capacity));
  }
  types_.push_back(std::move(entry));
  return TypeCount();
}

// The number of blanks before the append is the new word's position: " ab " has two, so the next
// word becomes word 2. 0 means that there is no such entry.
std::int32_t ToStructureCv::AppendTypeWord(std::int32_t entry, const WideString& word) {
  if (entry < 1 || entry > TypeCount()) return 0;
  WideString& text = types_[entry - 1].words;
  std::int32_t blanks = static_cast<std::int32_t>(std::count(text.CStr(), text.End(), kBlank));
  // The longer text is built aside, so running out of memory leaves the entry as it was.
  WideString grown;
  grown.Reserve(text.Length() + word.Length() + 1);
  grown += text;
  grown += word;
  grown += kBlank;
  text = std::move(grown);
  return blanks;
}

// Answers the number of entries even when `entry` is outside the table; only `wordCount` becomes 0
// then.
std::int32_t ToStructureCv::GetTypeWordCount(std::int32_t entry, std::int32_t& wordCount) const {
  wordCount = entry >= 1 && entry <= TypeCount() ? CountWords(types_[entry - 1].words) : 0;
  return TypeCount();
}

WideString ToStructureCv::GetTypeWord(std::int32_t entry, std::int32_t k) const {
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  if (entry < 1 || entry > TypeCount() || !LocateWord(types_[entry - 1].words, k, start, length)) {
    return WideString();
  }
  return WideString(types_[entry - 1].words.CStr() + start, length);
}

std::uint32_t ToStructureCv::GetTypeValue(std::int32_t entry) const {
  return entry >= 1 && entry <= TypeCount() ? types_[entry - 1].value : 0;
}

void ToStructureCv::SetTypeValue(std::int32_t entry, std::uint32_t value) {
  if (entry >= 1 && entry <= TypeCount()) types_[entry - 1].value = value;
}

// Answers how many words the entry has afterwards. Later words move up by one, so positions handed
// out earlier for them no longer hold: removing word 2 from " ab cd ef " leaves " ab ef " and
// answers 2.
std::int32_t ToStructureCv::RemoveTypeWord(std::int32_t entry, std::int32_t k) {
  if (entry < 1 || entry > TypeCount()) return 0;
  const WideString& text = types_[entry - 1].words;
  std::int32_t words = CountWords(text);
  std::uint32_t start = 0;
  std::uint32_t length = 0;
  // No such word: the entry stays as it is and the unchanged count is the answer.
  if (!LocateWord(text, k, start, length)) return words;
  WideString rebuilt(1, kBlank);
  for (std::int32_t i = 1; i <= words; ++i) {
    if (i == k || !LocateWord(text, i, start, length)) continue;
    rebuilt.Append(text.CStr() + start, length);
    rebuilt += kBlank;
  }
  // `text` refers to this same string, so it may be replaced only after the last word has been
  // copied.
  types_[entry - 1].words = std::move(rebuilt);
  return words - 1;
}

WideString ToStructureCv::ToLowerAscii(const WideString& text) {
  WideString copy(text);
  for (std::uint32_t i = 0; i < copy.Length(); ++i) {
    // Only A to Z change; accented and other letters stay, whatever the locale.
    if (copy[i] >= 'A' && copy[i] <= 'Z') copy[i] = static_cast<unsigned short>(copy[i] + ('a' - 'A'));
  }
  return copy;
}

WideString ToStructureCv::ToUpperAscii(const WideString& text) {
  WideString copy(text);
  for (std::uint32_t i = 0; i < copy.Length(); ++i) {
    if (copy[i] >= 'a' && copy[i] <= 'z') copy[i] = static_cast<unsigned short>(copy[i] - ('a' - 'A'));
  }
  return copy;
}

// Mode 1 trims the front and mode 2 the back. Another mode gives an empty text, not an unchanged
// copy.
WideString ToStructureCv::TrimBlanks(const WideString& text, std::int32_t mode) {
  const unsigned short* first = text.CStr();
  const unsigned short* last = text.End();
  if (mode == 1) {
    while (first != last && *first == kBlank) ++first;
  } else if (mode == 2) {
    while (last != first && last[-1] == kBlank) --last;
  } else {
    return WideString();
  }
  return WideString(first, static_cast<std::uint32_t>(last - first));
}

WideString ToStructureCv::RemoveBlanks(const WideString& text) {
  WideString copy;
  copy.Reserve(text.Length());
  for (const unsigned short* p = text.CStr(); p != text.End(); ++p) {
    // Only the blank itself is dropped; tabs and other white space stay.
    if (*p != kBlank) copy += *p;
  }
  return copy;
}

std::int32_t ToStructureCv::FindText(const WideString& text, const WideString& pattern) {
  // std::search would report an empty pattern as found at the start, so that case is answered
  // here. Positions found are 0-based.
  if (text.IsEmpty() || pattern.IsEmpty()) return -1;
  const unsigned short* found = std::search(text.CStr(), text.End(), pattern.CStr(), pattern.End());
  return found == text.End() ? -1 : static_cast<std::int32_t>(found - text.CStr());
}

std::int32_t ToStructureCv::FindChar(const WideString& text, unsigned short c) {
  const unsigned short* found = std::find(text.CStr(), text.End(), c);
  return found == text.End() ? -1 : static_cast<std::int32_t>(found - text.CStr());
}

// Answers the length afterwards, and a start outside the text or a count below 1 erases nothing.
// With length 5, start 3 and count 10, two units go and the answer is 3.
std::int32_t ToStructureCv::EraseRange(WideString& text, std::int32_t start, std::int32_t count) {
  std::int32_t length = static_cast<std::int32_t>(text.Length());
  if (start >= 0 && start < length && count > 0) {
    text.Erase(static_cast<std::uint32_t>(start),
               static_cast<std::uint32_t>(std::min(count, length - start)));
  }
  return static_cast<std::int32_t>(text.Length());
}

// Fields count from 0: in "a;b;c" field 1 is "b". Field 3 does not exist and gives an empty text,
// as does a field that is there but empty.
WideString ToStructureCv::SplitField(const WideString& text, unsigned short separator, std::int32_t k,
                                     std::int32_t trim) {
  if (k < 0) return WideString();
  const unsigned short* first = text.CStr();
  const unsigned short* end = text.End();
  for (std::int32_t i = 0; i < k; ++i) {
    first = std::find(first, end, separator);
    if (first == end) return WideString();
    ++first;
  }
  const unsigned short* last = std::find(first, end, separator);
  // Any nonzero `trim` strips blanks at both ends; the checks against the other end stop a field
  // made only of blanks at an empty text.
  if (trim != 0) {
    while (first != last && *first == kBlank) ++first;
    while (last != first && last[-1] == kBlank) --last;
  }
  return WideString(first, static_cast<std::uint32_t>(last - first));
}
