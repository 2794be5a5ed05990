/*
 * Implements one row of an entity as a thin layer over its value store. Construction builds the
 * store first and then registers with the entity, which hands out the id; Destroy undoes the links
 * between instances before it frees anything. Most operations check a 1-based number or resolve a
 * name through the entity, then hand over to the store. The entity supplies the definitions
 * (names, types, sequence flags, bounds) and the store the values. Adding a value combines both,
 * choosing a free position from the definition and the validity of the stored positions.
 */
#include "store/ToInstCv.h"

#include <cstddef>
#include <new>

#include "kx/pvl/Allocation.h"
#include "store/ToAttributeCv.h"
#include "store/ToChaHolderCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstInCv.h"
#include "store/ToReferenceIndexCv.h"
#include "store/ToStructureCv.h"
#include "values/DataTypeNames.h"
#include "values/StatusCodes.h"

namespace {

// The store follows the instance in the block of ToInstCv::Create.
constexpr std::size_t StoreOffset(std::size_t alignment) { return (sizeof(ToInstCv) + alignment - 1) / alignment * alignment; }

}  // namespace

// The object exists even when this fails, so the caller has to read status. The preset code stands
// if the store comes back null without setting another, and registration is then skipped, leaving
// the id at 0.
ToInstCv::ToInstCv(ToEntityCv* entity, std::int32_t& status) : entity_(entity) {
  status = cErrInstanceNotFound;
  store_ = ToInstInCv::Create(this, status);
  if (store_ != nullptr) Register(status);
}

// Used by Create, which has already reserved storeMemory behind the instance. storeInBlock_
// records that, so that DeleteStore does not try to free the memory separately.
ToInstCv::ToInstCv(ToEntityCv* entity, void* storeMemory, std::int32_t& status) : entity_(entity) {
  store_ = ToInstInCv::MakeIn(storeMemory, this);
  storeInBlock_ = true;
  Register(status);
}

// Called once store_ is set, so the entity never receives an instance without a store from here.
// Id 0 means the entity refused; the instance and its store then still exist and remain to be
// destroyed.
void ToInstCv::Register(std::int32_t& status) {
  status = cErrOk;
  id_ = entity_->AddInstance(this);
  if (id_ == 0) status = cErrOutOfMemory;
}

ToInstCv* ToInstCv::Create(ToEntityCv* entity, std::int32_t& status) {
  // This code is the answer if the allocation below fails; the other outcomes overwrite it.
  status = cErrInstanceNotFound;
  // The instance size is rounded up to the store's alignment. For a size of 100 and an alignment
  // of 16, (100 + 15) / 16 gives 7, and 7 * 16 places the store at 112.
  const std::size_t storeAt = StoreOffset(ToInstInCv::kBlockAlignment);
  const std::uint32_t storeBytes = ToInstInCv::BlockBytes(*entity);
  // The allocator takes a 32-bit size, so the sum is tested by subtraction before it is formed.
  // With the store at 112, the largest size let through is 0xFFFFFFFF - 112, which makes the total
  // exactly 0xFFFFFFFF. A size of 0 is treated as too large as well.
  if (storeBytes == 0 || storeBytes > 0xFFFFFFFFu - storeAt) {
    status = cErrOutOfMemory;
    return nullptr;
  }
  void* block = kx::pvl::AllocateNoThrow(static_cast<std::uint32_t>(storeAt + storeBytes));
  if (block == nullptr) return nullptr;
  // The global placement form builds the instance at the start of the block and bypasses any
  // operator new of TaskAllocated. A failed registration still returns the object, with status
  // set.
  return ::new (block) ToInstCv(entity, static_cast<unsigned char*>(block) + storeAt, status);
}

// A store inside the instance's block gets flag 0, which ends it without freeing, because its
// memory goes with the instance. Clearing the pointer makes a second call do nothing.
void ToInstCv::DeleteStore() {
  if (store_ != nullptr) store_->DeletingDestructor(storeInBlock_ ? 0u : 1u);
  store_ = nullptr;
}

// The order matters. The instance's own references leave the reverse index while its store can
// still list them, then those pointing here are cleared, and only then do the store and the
// instance go. The model is reached through the entity, so the entity must still be alive.
void ToInstCv::Destroy(ToInstCv* instance) {
  if (instance == nullptr) return;
  if (instance->store_ != nullptr) instance->store_->ReleaseReferences();
  // Every value elsewhere that points here becomes unset and none.
  instance->GetModel()->GetReferenceIndex().TakeReferrers(
      instance, [instance](ToInstCv* referrer, std::int32_t number) {
        // A referrer whose store has already been deleted has no value left to clear.
        if (referrer->store_ != nullptr) referrer->store_->ClearReferencesTo(number, instance);
      });
  instance->DeleteStore();
  delete instance;
}

ToStructureCv* ToInstCv::GetModel() const { return entity_->GetStructure(); }

std::int32_t ToInstCv::CountAttributes() const { return entity_->CountAttributes(); }

ToAttributeCv* ToInstCv::GetAttribute(std::int32_t number) const { return entity_->AttributeAt(number); }

WideString ToInstCv::GetAttributeName(std::int32_t number) const { return entity_->GetAttributeName(number); }

std::int32_t ToInstCv::FindAttribute(const WideString& name) const { return entity_->FindAttributeIndex(name); }

// The question is put to the given entity, which looks down through its sub-entities for this
// instance's own. Null answers false.
bool ToInstCv::IsKindOf(ToEntityCv* entity) const { return entity != nullptr && entity->ReachesBySub(entity_); }

// The type comes from the entity's definition, so no channel is needed. Switch 0 accepts only
// sequence flag 0; any other switch accepts every nonzero flag, so switch 1 also matches flag 2.
bool ToInstCv::HasAttribute(const WideString& name, std::int32_t dataType, std::int32_t sequenceSwitch) const {
  const std::int32_t number = FindAttribute(name);
  if (number == 0 || entity_->GetAttributeDataType(number) != dataType) return false;
  const std::int32_t sequenceFlag = entity_->GetAttributeSequenceFlag(number);
  return sequenceSwitch == 0 ? sequenceFlag == 0 : sequenceFlag != 0;
}

bool ToInstCv::DescribeAttribute(const WideString& name, std::int32_t& dataType, std::int32_t& sequenceFlag,
                                 std::int32_t& number, ToChaHolderCv*& holder) {
  dataType = dtNone;
  sequenceFlag = 2;
  number = 0;
  holder = nullptr;
  const std::int32_t found = FindAttribute(name);
  if (found == 0) return false;
  number = found;
  sequenceFlag = entity_->GetAttributeSequenceFlag(found);
  holder = store_->GetHolder(found);
  // On this exit the number and sequence flag are already filled in while the type stays dtNone.
  // False therefore does not mean that the name is unknown; a number of 0 does.
  if (holder == nullptr) return false;
  dataType = holder->GetDataType();
  return true;
}

// Compares addresses, not contents, and stops at the first match.
std::int32_t ToInstCv::FindHolderIndex(const ToChaHolderCv* holder) {
  const std::int32_t count = CountAttributes();
  for (std::int32_t number = 1; number <= count; ++number) {
    if (store_->GetHolder(number) == holder) return number;
  }
  return 0;
}

// The instance's flag answers without asking the store. Otherwise the store's first nonzero flag
// is returned as it is, not reduced to 1.
std::int32_t ToInstCv::IsModified() {
  if (modified_ != 0) return modified_;
  const std::int32_t count = CountAttributes();
  for (std::int32_t number = 1; number <= count; ++number) {
    if (const std::int32_t flag = store_->IsModified(number)) return flag;
  }
  return 0;
}

void ToInstCv::SetAllModified() {
  modified_ = 1;
  const std::int32_t count = CountAttributes();
  for (std::int32_t number = 1; number <= count; ++number) store_->SetModified(number);
}

// Both levels have to be cleared, since IsModified would still report a change from either one.
void ToInstCv::ClearModified() {
  const std::int32_t count = CountAttributes();
  for (std::int32_t number = 1; number <= count; ++number) store_->ClearModified(number);
  modified_ = 0;
}

namespace {

// The mask of flag k: a number of 1 or less is flag 1; numbers above 16 have none.
std::uint16_t FlagMask(std::int32_t k) {
  // Flag 3 gives 1 << 2 = 4 and flag 16 gives 0x8000; -5 falls back to flag 1. From 17 on the mask
  // is 0, so setting and clearing change nothing and testing answers 0.
  if (k <= 1) return 1;
  return k > 16 ? 0 : static_cast<std::uint16_t>(1u << (k - 1));
}

}  // namespace

std::uint16_t ToInstCv::GetFlags(std::int32_t& status) const {
  status = cErrOk;
  return flags_;
}

std::int32_t ToInstCv::SetFlags(std::uint16_t flags) {
  flags_ = flags;
  return cErrOk;
}

std::int32_t ToInstCv::SetFlag(std::int32_t k) {
  // The operands are promoted to int, hence the cast back to 16 bits.
  flags_ = static_cast<std::uint16_t>(flags_ | FlagMask(k));
  return cErrOk;
}

std::int32_t ToInstCv::ClearFlag(std::int32_t k) {
  // The complement keeps all other flags: flags 5 with k 1 become 4.
  flags_ = static_cast<std::uint16_t>(flags_ & ~FlagMask(k));
  return cErrOk;
}

// Answers 1 or 0, not the mask bit itself, so flag 16 also gives 1.
std::int32_t ToInstCv::TestFlag(std::int32_t k, std::int32_t& status) const {
  status = cErrOk;
  return (flags_ & FlagMask(k)) != 0 ? 1 : 0;
}

// The forwarders. By number the range is tested first; by name the number is resolved first.
#define OSTREVO_BY_NUMBER(outside, call) return InRange(number) ? store_->call : outside
// Expands to a declaration and a return, so it must be the whole body of a function with a
// parameter called name. The call text uses the number declared here, and the missing answer is
// evaluated only when the lookup fails.
#define OSTREVO_BY_NAME(missing, call)             \
  const std::int32_t number = FindAttribute(name); \
  return number != 0 ? store_->call : missing

std::int32_t ToInstCv::GetAttributeDataType(std::int32_t number) {
  OSTREVO_BY_NUMBER(0, GetAttributeDataType(number));
}
std::int32_t ToInstCv::GetAttributeDataTypeByName(const WideString& name) {
  OSTREVO_BY_NAME(0, GetAttributeDataType(number));
}
std::int32_t ToInstCv::GetChannelLength(std::int32_t number) { OSTREVO_BY_NUMBER(0, GetChannelLength(number)); }
// The failure answer is a status code here, whereas GetLengthByName answers 0.
std::int32_t ToInstCv::GetChannelLengthByName(const WideString& name) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, GetChannelLength(number));
}
std::int32_t ToInstCv::GetChannelIfExists(std::int32_t number) { OSTREVO_BY_NUMBER(0, HasChannel(number)); }
std::int32_t ToInstCv::GetLength(std::int32_t number) { OSTREVO_BY_NUMBER(0, GetLength(number)); }
std::int32_t ToInstCv::GetLengthByName(const WideString& name) { OSTREVO_BY_NAME(0, GetLength(number)); }
std::int32_t ToInstCv::SetValueCount(std::int32_t number, std::int32_t length, std::int32_t flags) {
  OSTREVO_BY_NUMBER(cErrAttributeIndex, SetLength(number, length, flags));
}
std::int32_t ToInstCv::SetValueCountByName(const WideString& name, std::int32_t length, std::int32_t flags) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, SetLength(number, length, flags));
}
std::int32_t ToInstCv::Fill(std::int32_t number, std::int32_t count, const void* value, std::int32_t dataType) {
  OSTREVO_BY_NUMBER(cErrAttributeIndex, Fill(number, count, value, dataType));
}
std::int32_t ToInstCv::InsertValues(std::int32_t number, std::int32_t position, std::int32_t count) {
  OSTREVO_BY_NUMBER(cErrAttributeIndex, InsertValues(number, position, count));
}
std::int32_t ToInstCv::InsertValuesByName(const WideString& name, std::int32_t position, std::int32_t count) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, InsertValues(number, position, count));
}
std::int32_t ToInstCv::DeleteValues(std::int32_t number, std::int32_t start, std::int32_t count) {
  OSTREVO_BY_NUMBER(cErrAttributeIndex, DeleteValues(number, start, count));
}
std::int32_t ToInstCv::DeleteValuesByName(const WideString& name, std::int32_t start, std::int32_t count) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, DeleteValues(number, start, count));
}
std::int32_t ToInstCv::GetValues(std::int32_t number, std::int32_t start, std::int32_t count, void* buffer,
                                 std::int32_t dataType) {
  OSTREVO_BY_NUMBER(cErrAttributeIndex, GetValues(number, start, count, buffer, dataType));
}
std::int32_t ToInstCv::GetValuesByName(const WideString& name, std::int32_t start, std::int32_t count,
                                       void* buffer, std::int32_t dataType) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, GetValues(number, start, count, buffer, dataType));
}
std::int32_t ToInstCv::SetValues(std::int32_t number, std::int32_t start, std::int32_t count, const void* buffer,
                                 std::int32_t dataType) {
  OSTREVO_BY_NUMBER(cErrAttributeIndex, SetValues(number, start, count, buffer, dataType));
}
std::int32_t ToInstCv::SetValuesByName(const WideString& name, std::int32_t start, std::int32_t count,
                                       const void* buffer, std::int32_t dataType) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, SetValues(number, start, count, buffer, dataType));
}
ToChaHolderCv* ToInstCv::GetChannel(std::int32_t number) { OSTREVO_BY_NUMBER(nullptr, GetHolder(number)); }
ToChaHolderCv* ToInstCv::GetChannelByName(const WideString& name) { OSTREVO_BY_NAME(nullptr, GetHolder(number)); }
// 37 rather than 11 outside the range.
std::int32_t ToInstCv::ClearChannel(std::int32_t number) { OSTREVO_BY_NUMBER(cErrNoChannel, ClearChannel(number)); }
std::int32_t ToInstCv::ClearChannelByName(const WideString& name) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, ClearChannel(number));
}
// The marker is fetched from the model only for an unknown name; a known attribute gets whatever
// the store answers.
double ToInstCv::GetMinimumByName(const WideString& name) {
  OSTREVO_BY_NAME(*GetModel()->GetR64Marker(), GetMinimum(number));
}
double ToInstCv::GetMaximumByName(const WideString& name) {
  OSTREVO_BY_NAME(*GetModel()->GetR64Marker(), GetMaximum(number));
}
std::int32_t ToInstCv::GetMinMaxByName(const WideString& name, std::int32_t first, std::int32_t last,
                                       double& minimum, double& maximum) {
  OSTREVO_BY_NAME(cErrAttributeNotFound, GetMinMax(number, first, last, minimum, maximum));
}
std::int32_t ToInstCv::IsValid(std::int32_t number, std::int32_t position) {
  OSTREVO_BY_NUMBER(0, IsValid(number, position));
}
std::int32_t ToInstCv::IsValidByName(const WideString& name, std::int32_t position) {
  OSTREVO_BY_NAME(0, IsValid(number, position));
}
std::int32_t ToInstCv::CountValid(std::int32_t number) { OSTREVO_BY_NUMBER(0, CountValid(number)); }
std::int32_t ToInstCv::CountValidByName(const WideString& name) { OSTREVO_BY_NAME(0, CountValid(number)); }
std::int32_t ToInstCv::IsAttributeModified(std::int32_t number) { return store_->IsModified(number); }
std::int32_t ToInstCv::IsAttributeModifiedByName(const WideString& name) {
  OSTREVO_BY_NAME(0, IsModified(number));
}

#undef OSTREVO_BY_NUMBER
#undef OSTREVO_BY_NAME

// The forwarders without a result.
#define OSTREVO_DO_BY_NUMBER(call) \
  if (InRange(number)) store_->call
// Like the earlier form by name, it declares number and so has to be a whole function body. An
// unknown name is dropped silently, as there is no result to report it with.
#define OSTREVO_DO_BY_NAME(call)                   \
  const std::int32_t number = FindAttribute(name); \
  if (number != 0) store_->call

void ToInstCv::SetInvalid(std::int32_t number, std::int32_t position) {
  OSTREVO_DO_BY_NUMBER(SetInvalid(number, position));
}
void ToInstCv::SetInvalidByName(const WideString& name, std::int32_t position) {
  OSTREVO_DO_BY_NAME(SetInvalid(number, position));
}
void ToInstCv::SetInvalidAfter(std::int32_t number, std::int32_t position) {
  OSTREVO_DO_BY_NUMBER(SetInvalidAfter(number, position));
}
void ToInstCv::SetInvalidAfterByName(const WideString& name, std::int32_t position) {
  OSTREVO_DO_BY_NAME(SetInvalidAfter(number, position));
}
void ToInstCv::SetValid(std::int32_t number, std::int32_t position) { OSTREVO_DO_BY_NUMBER(SetValid(number, position)); }
void ToInstCv::SetValidFrom(std::int32_t number, std::int32_t position) {
  OSTREVO_DO_BY_NUMBER(SetValidFrom(number, position));
}
void ToInstCv::SetAttributeModified(std::int32_t number) { store_->SetModified(number); }
void ToInstCv::SetAttributeModifiedByName(const WideString& name) { OSTREVO_DO_BY_NAME(SetModified(number)); }
void ToInstCv::ClearAttributeModified(std::int32_t number) { store_->ClearModified(number); }
void ToInstCv::ClearAttributeModifiedByName(const WideString& name) { OSTREVO_DO_BY_NAME(ClearModified(number)); }

#undef OSTREVO_DO_BY_NUMBER
#undef OSTREVO_DO_BY_NAME

// Position comes before number here, the reverse of GetValues. Both are plain integers, so swapped
// arguments compile without complaint.
std::int32_t ToInstCv::GetDouble(double& result, std::int32_t position, std::int32_t number) {
  return GetValues(number, position, 1, &result, dtR64);
}

std::int32_t ToInstCv::GetDoubleByName(double& result, std::int32_t position, const WideString& name) {
  return GetValuesByName(name, position, 1, &result, dtR64);
}

// Steps back from the stored length over unset positions. With length 5 and only positions 1 and 3
// set, it answers 3, while two values are valid; use CountValid for that number.
std::int32_t ToInstCv::GetValueCount(std::int32_t number) {
  if (!InRange(number)) return 0;
  std::int32_t count = store_->GetLength(number);
  while (count > 0 && store_->IsValid(number, count) == 0) --count;
  return count;
}

std::int32_t ToInstCv::GetValueCountByName(const WideString& name) {
  const std::int32_t number = FindAttribute(name);
  return number != 0 ? GetValueCount(number) : 0;
}

WideString ToInstCv::GetDataTypeName(std::int32_t number) {
  // The -1 stands for a number outside the range and keeps the store from being asked about it.
  return WideString(DataTypeShortName(InRange(number) ? store_->GetAttributeDataType(number) : -1));
}

WideString ToInstCv::GetDataTypeNameByName(const WideString& name) {
  const std::int32_t number = FindAttribute(name);
  return number != 0 ? GetDataTypeName(number) : WideString();
}

// Expects a number that is already known to exist, as AddOne ensures. Position stays 0 on every
// failure, so it is never a usable value together with an error code.
std::int32_t ToInstCv::FindFreePosition(std::int32_t number, std::int32_t& position) {
  position = 0;
  const std::int32_t sequenceFlag = entity_->GetAttributeSequenceFlag(number);
  if (sequenceFlag == 0) {
    // A single value has just position 1. A set value is not overwritten but reported as out of
    // range.
    if (store_->IsValid(number, 1) != 0) return cErrOutOfRange;
    position = 1;
    return cErrOk;
  }
  // Other sequence flags are turned away before the bounds are read.
  if (sequenceFlag != 1) return cErrNotSupported;
  std::int32_t minimum = 0;
  std::int32_t maximum = 0;
  const std::int32_t code = entity_->GetAttributeBounds(number, minimum, maximum);
  if (code != cErrOk) return code;
  // A maximum below 1 is taken as no upper limit, and the value goes behind the last set one. Gaps
  // are left alone: with positions 1 and 3 set, the answer is 4.
  if (maximum < 1) {
    position = GetValueCount(number) + 1;
    return cErrOk;
  }
  // A bounded sequence fills its gaps first. With a maximum of 5 and positions 1 and 3 set, the
  // answer is 2. When all positions up to the maximum are set, the loop runs out and the sequence
  // counts as full.
  for (std::int32_t p = 1; p <= maximum; ++p) {
    if (store_->IsValid(number, p) == 0) {
      position = p;
      return cErrOk;
    }
  }
  return cErrOutOfRange;
}

// Shared by AddValue and AddReference. The value points to one element of dataType, which for a
// reference is itself a ToInstCv pointer. The first failing step's code is returned and nothing is
// written before a position is found.
std::int32_t ToInstCv::AddOne(const WideString& name, const void* value, std::int32_t dataType) {
  const std::int32_t number = FindAttribute(name);
  if (number == 0) return cErrAttributeNotFound;
  std::int32_t position = 0;
  const std::int32_t code = FindFreePosition(number, position);
  if (code != cErrOk) return code;
  return store_->SetValues(number, position, 1, value, dataType);
}

// The number reaches the store without a range test here, unlike in most calls by number.
std::int32_t ToInstCv::RemoveReference(const ToInstCv* instance, std::int32_t number) {
  return store_->RemoveReference(instance, number);
}
