/*
 * Builds and tears down an entity, keeps its links in the super-/sub-entity graph and installs its
 * selection filter. Each entity holds two ordered pointer arrays, one upward and one downward, and
 * adding a link writes only the array of the entity it is called on, so a full link takes a call
 * on both ends. Before a link is stored, a walk in each direction looks for a cycle, which lets
 * the recursive walks and counts here end. Every walk takes a fresh number from one shared counter
 * and leaves it as a mark on the entities it passes.
 */
#include "store/ToEntityCv.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "kx/pvl/Allocation.h"
#include "store/ToFilterCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

// Super- and sub-entity lists grow by this many entries.
constexpr std::int32_t kLinkGrowth = 20;

// Numbers the walks through the entity graph; 64 bits never run out.
std::uint64_t g_walks = 0;

}  // namespace

ToEntityCv::ToEntityCv(const WideString& name, ToStructureCv* model)
    : storedName_(name), model_(model), schemaName_(model->SchemaNameRef()) {
  // The instance lists come from the task allocator, as the instances and their stores do.
  const std::int32_t reserve = std::max<std::int32_t>(model->InstanceGrowthStep(), 1);
  // Multiplied in 64 bits and clipped, because the byte count passed on has 32. With 8-byte
  // pointers a growth step of 20 gives 160 bytes and room for 20 entries; a step of 0 or less
  // still gives one entry.
  const std::uint32_t bytes = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(reserve) * sizeof(ToInstCv*), 0xFFFFFFFFu));
  instances_ = static_cast<ToInstCv**>(kx::pvl::Allocate(bytes));
  // The form that returns null is used here because the destructor does not run when a constructor
  // throws: the first list has to be freed by hand.
  removedInstances_ = static_cast<ToInstCv**>(kx::pvl::AllocateNoThrow(bytes));
  if (removedInstances_ == nullptr) {
    kx::pvl::Free(instances_);
    throw kx::pvl::BadAllocation();
  }
  instanceCapacity_ = reserve;
  instanceRoom_ = static_cast<std::int32_t>(bytes / sizeof(ToInstCv*));
  removedCapacity_ = reserve;
}

ToEntityCv::~ToEntityCv() {
  // While the model is destroyed it has deleted every entity's instances, with their reports, first.
  if (!ToStructureCv::IsTearingDown()) DeleteInstances(3);
  // Runs in both cases, and before the attributes go, since value holders keep pointers to their
  // attributes. It also takes the removed list and whatever a failed deletion left.
  DeleteAllInstanceLists();
  kx::pvl::Free(instances_);
  kx::pvl::Free(removedInstances_);
  DestroyAttributes();
  // Only the arrays are freed; the linked entities belong to the model.
  delete[] superEntities_;
  delete[] subEntities_;
  delete filter_;
  ReleaseNamespace();
}

void ToEntityCv::DeletingDestructor(unsigned int flags) {
  if ((flags & 1u) != 0) {
    delete this;
  } else {
    this->~ToEntityCv();
  }
}

std::int32_t ToEntityCv::GetBaseKind() { return baseKind_; }

Corvane::IModelNamespaceCv* ToEntityCv::GetNamespace() { return namespace_; }

bool ToEntityCv::IsDerivedFrom(Corvane::IEntityCv* entity) {
  return entity != nullptr && Reaches(entity, true, ++g_walks);
}

bool ToEntityCv::Reaches(const Corvane::IEntityCv* entity, bool up, std::uint64_t walk) const {
  // Compared before the mark is looked at, so an entity reaches itself; that is how linking an
  // entity to itself is refused.
  if (entity == static_cast<const Corvane::IEntityCv*>(this)) return true;
  // Already searched in this walk without success. A reused number would end the search here too
  // early, so callers increment the counter for each walk.
  if (walkMark_ == walk) return false;
  walkMark_ = walk;
  ToEntityCv* const* list = up ? superEntities_ : subEntities_;
  const std::int32_t count = up ? superCount_ : subCount_;
  for (std::int32_t i = 0; i < count; ++i) {
    if (list[i]->Reaches(entity, up, walk)) return true;
  }
  return false;
}

bool ToEntityCv::IsDerivedFromEntity(const ToEntityCv* entity) const {
  return entity != nullptr && Reaches(entity, true, ++g_walks);
}

bool ToEntityCv::ReachesBySub(const ToEntityCv* entity) const {
  return entity != nullptr && Reaches(entity, false, ++g_walks);
}

const WideString& ToEntityCv::GetStoredName() { return storedName_; }

std::int32_t ToEntityCv::FindAttributeIndex(const WideString& storedName) {
  return attributeIndex_.Find(storedName, model_->GetCaseFlag());
}

std::int32_t ToEntityCv::CountSubEntities() { return subCount_; }

ToEntityCv* ToEntityCv::SubEntityAt(std::int32_t position) {
  return position >= 1 && position <= subCount_ ? subEntities_[position - 1] : nullptr;
}

ToEntityCv* ToEntityCv::LastSuperEntity() {
  return superCount_ > 0 ? superEntities_[superCount_ - 1] : nullptr;
}

WideString ToEntityCv::GetSchemaName() { return schemaName_; }

void ToEntityCv::SetAbstract(std::int32_t value) { abstract_ = value; }

ToEntityCv* ToEntityCv::GetSuperEntity(std::int32_t position) const {
  return position >= 1 && position <= superCount_ ? superEntities_[position - 1] : nullptr;
}

std::int32_t ToEntityCv::CountDescendants() const {
  // If B and C are the sub-entities and both list D, the result is 2 + 1 + 1 = 4.
  std::int32_t count = subCount_;
  for (std::int32_t i = 0; i < subCount_; ++i) count += subEntities_[i]->CountDescendants();
  return count;
}

std::int32_t ToEntityCv::AppendLink(ToEntityCv**& list, std::int32_t& count, std::int32_t& capacity,
                                    ToEntityCv* entity, bool front) {
  // Capacity goes 0, 20, 40. The new array is obtained before anything changes, so a failure
  // leaves the list as it was.
  if (count == capacity) {
    ToEntityCv** grown = new (std::nothrow) ToEntityCv*[capacity + kLinkGrowth];
    if (grown == nullptr) return -1;
    std::copy(list, list + count, grown);
    delete[] list;
    list = grown;
    capacity += kLinkGrowth;
  }
  if (front) {
    std::copy_backward(list, list + count, list + count + 1);
    list[0] = entity;
  } else {
    list[count] = entity;
  }
  ++count;
  return 0;
}

std::int32_t ToEntityCv::RemoveLink(ToEntityCv** list, std::int32_t& count, ToEntityCv* entity) {
  ToEntityCv** end = list + count;
  ToEntityCv** found = std::find(list, end, entity);
  if (found == end) return -1;
  // Closes the gap and keeps the order, on which positions and the last super-entity depend; the
  // capacity stays.
  std::copy(found + 1, end, found);
  --count;
  return 0;
}

std::int32_t ToEntityCv::AddSuperEntity(ToEntityCv* entity) {
  if (entity == nullptr) return cErrSuperEntity;
  if (std::find(superEntities_, superEntities_ + superCount_, entity) != superEntities_ + superCount_) {
    return cErrDuplicate;
  }
  // This entity would become its own ancestor, on the way up or on the way down.
  if (entity->IsDerivedFromEntity(this) || ReachesBySub(entity)) return cErrSuperEntity;
  if (AppendLink(superEntities_, superCount_, superCapacity_, entity, false) != 0) return cErrSuperEntity;
  // The super-entity added last decides the base kind, replacing an earlier one; removing the link
  // does not bring the old kind back.
  baseKind_ = entity->baseKind_;
  return cErrOk;
}

std::int32_t ToEntityCv::AddSubEntity(ToEntityCv* entity) {
  if (entity == nullptr) return cErrSubEntity;
  ToEntityCv** end = subEntities_ + subCount_;
  ToEntityCv** found = std::find(subEntities_, end, entity);
  if (found != end) {
    if (supertypeFlag_ == 0) return cErrDuplicate;
    // With the supertype flag set, adding a listed entity again moves it to the front: adding C to
    // A, B, C shifts A and B up one place and gives C, A, B.
    std::copy_backward(subEntities_, found, found + 1);
    subEntities_[0] = entity;
    return cErrOk;
  }
  // The sub-entity would become its own ancestor, on the way up or on the way down.
  if (IsDerivedFromEntity(entity) || entity->ReachesBySub(this)) return cErrSubEntity;
  if (AppendLink(subEntities_, subCount_, subCapacity_, entity, supertypeFlag_ != 0) != 0)
    return cErrSubEntity;
  return cErrOk;
}

std::int32_t ToEntityCv::RemoveSubEntity(ToEntityCv* entity) {
  return RemoveLink(subEntities_, subCount_, entity) == 0 ? cErrOk : cErrSubEntity;
}

std::int32_t ToEntityCv::RemoveSuperEntity(ToEntityCv* entity) {
  return RemoveLink(superEntities_, superCount_, entity) == 0 ? cErrOk : cErrSuperEntity;
}

void ToEntityCv::SetStoredName(const WideString& name) {
  storedName_ = name;
  model_->ReindexEntity(this);
}

std::int32_t ToEntityCv::SetFilter(const ToFilterCv* definition) {
  if (definition == nullptr) return cErrNoFilter;
  ToFilterCv* copy = nullptr;
  try {
    copy = new ToFilterCv(*definition);
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
  // The copy is compiled before the current filter is touched, so a definition that fails to
  // compile leaves the old one in force.
  const std::int32_t code = copy->Compile(this);
  if (code != cErrOk) {
    delete copy;
    return code;
  }
  // Deleted only now, so the definition passed in may be this entity's own filter.
  delete filter_;
  filter_ = copy;
  return cErrOk;
}

ToFilterCv* ToEntityCv::CopyFilter() const {
  if (filter_ == nullptr) return nullptr;
  try {
    return new ToFilterCv(*filter_);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
