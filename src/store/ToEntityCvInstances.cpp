// The instances of an entity: creation, lookup, deletion, counting and listing, the removed list and
// the modified state.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "kx/pvl/Allocation.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToFilterCv.h"
#include "store/ToInstCv.h"
#include "store/ToInstInCv.h"
#include "store/ToStructureCv.h"
#include "util/TaskAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace {

// The 7 counts the six letters and the terminating zero of the literal. RemoveReferencesTo
// compares it with stored attribute names without regard to case.
constexpr Corvane::AsciiWide<7> kValues("values");

// Callback events.
constexpr std::int32_t kRestored = 1;
constexpr std::int32_t kPurged = 2;
// Sent for an instance leaving the current list. One freed from the removed list is reported with
// kPurged instead.
constexpr std::int32_t kDeleted = 3;

// The base kind whose "values" attribute keeps its references.
constexpr std::int32_t kValuesKind = 3;

// Ids start at 2: the counter starts at 1 and is increased before it is handed out.
constexpr std::int32_t kFirstId = 2;

}  // namespace

// Modes 0 and 4 take instances that are not external, 1 takes external ones, 3 takes both, and
// other values, 2 included, take none. The switch in CountInstances answers the same modes from
// counters, so a change here has to be made there too.
bool ToEntityCv::Selects(std::int32_t mode, const ToInstCv* instance) {
  switch (mode) {
    case 0:
    case 4:
      return instance->IsExternal() == 0;
    case 1:
      return instance->IsExternal() != 0;
    case 3:
      return true;
    default:
      return false;
  }
}

// The callback runs synchronously and receives the instance itself, so callers report before they
// destroy it. Without a callback in the model nothing happens.
void ToEntityCv::Report(ToInstCv* instance, std::int32_t event) const {
  if (ToInstanceCallbackCv callback = model_->GetInstanceCallback()) {
    callback(instance, event, model_->GetInstanceCallbackContext());
  }
}

// Makes room for one more pointer. instanceCapacity_ rises by the model's growth step, while
// instanceRoom_, the size of the block really allocated, doubles where possible. With capacity and
// room 10 and a step of 4, capacity becomes 14 and room 20; the next growth, to 18, then needs no
// reallocation.
bool ToEntityCv::ReserveInstance() {
  if (instanceCount_ < instanceCapacity_) return true;
  const std::int64_t step = std::max<std::int32_t>(model_->InstanceGrowthStep(), 1);
  const std::int64_t grown = std::min<std::int64_t>(static_cast<std::int64_t>(instanceCapacity_) + step, INT32_MAX);
  // Capacity already stands at INT32_MAX here, so clamping left no gain.
  if (grown <= instanceCount_) return false;
  if (grown > instanceRoom_) {
    // The byte size is passed as 32 bits, so the number of pointers is capped where the product
    // would no longer fit.
    const std::int64_t most = std::min<std::int64_t>(INT32_MAX, 0xFFFFFFFFu / sizeof(ToInstCv*));
    if (grown > most) return false;
    const std::int64_t doubled = std::min<std::int64_t>(2 * static_cast<std::int64_t>(instanceRoom_), most);
    // The doubled block when it can be had, else just the grown capacity.
    std::int64_t room = std::max(grown, doubled);
    void* block = kx::pvl::ReallocateNoThrow(instances_, static_cast<std::uint32_t>(room * sizeof(ToInstCv*)));
    if (block == nullptr && room > grown) {
      room = grown;
      block = kx::pvl::ReallocateNoThrow(instances_, static_cast<std::uint32_t>(room * sizeof(ToInstCv*)));
    }
    // instances_, the room and the capacity are assigned only after success, so a refusal leaves
    // the members describing the old block.
    if (block == nullptr) return false;
    instances_ = static_cast<ToInstCv**>(block);
    instanceRoom_ = static_cast<std::int32_t>(room);
  }
  instanceCapacity_ = static_cast<std::int32_t>(grown);
  return true;
}

// positionById_ maps an id, less kFirstId, to a 1-based position in instances_; 0 means the id is
// not in the current list. An id outside the table is ignored.
void ToEntityCv::SetPosition(const ToInstCv* instance, std::int32_t position) {
  const std::int64_t index = static_cast<std::int64_t>(instance->GetId()) - kFirstId;
  if (index >= 0 && index < static_cast<std::int64_t>(positionById_.size())) {
    positionById_[static_cast<std::size_t>(index)] = position;
  }
}

// Appends the instance and returns its new id, or 0 on failure. The table grows by one entry for
// each id handed out, which keeps index and id in step: the third id is 4, kept at index 2. At
// INT32_MAX the counter could not be increased, so the instance is refused.
std::int32_t ToEntityCv::AddInstance(ToInstCv* instance) {
  if (instance == nullptr || nextId_ == INT32_MAX) return 0;
  if (!ReserveInstance()) return 0;
  try {
    // This is the last step that can fail, so it comes before the list and the counters change.
    // The count is still the old one, hence the 1 added for a 1-based position.
    positionById_.push_back(instanceCount_ + 1);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  instances_[instanceCount_++] = instance;
  if (instance->IsExternal() != 0) ++externalCount_;
  return ++nextId_;
}

// Creates an instance and writes the attributes' default values into it. The status set first is
// the one a caller gets for an abstract entity, which can have no instances.
ToInstCv* ToEntityCv::CreateInstance(std::int32_t& status) {
  status = cErrInstanceNotFound;
  if (abstract_ != 0) return nullptr;
  ToInstCv* instance = ToInstCv::Create(this, status);
  if (instance == nullptr) return nullptr;
  if (status != cErrOk) {
    ToInstCv::Destroy(instance);
    return nullptr;
  }
  for (std::int32_t number = 1; number <= attributeCount_; ++number) {
    const ToValueCv* value = attributes_[number - 1]->GetDefaultValueOrNull();
    // A reference default holds interfaces, which no channel takes for instances.
    if (value == nullptr || value->GetCount() < 1 || value->GetType() == dtReference) continue;
    // Other failures of a default leave the value unset, as a write that is refused would.
    std::int32_t code = instance->Store()->MakeChannel(number);
    if (code == cErrOk) code = instance->SetValues(number, 1, value->GetCount(), value->GetData(), value->GetType());
    if (code == cErrOutOfMemory) {
      // The instance was the last one added; its id stays used.
      --instanceCount_;
      // The table entry is zeroed, not removed, because later ids find their entries by offset. If
      // id 5 fails, index 3 holds 0 and the next instance still gets id 6 at index 4.
      SetPosition(instance, 0);
      ToInstCv::Destroy(instance);
      status = cErrOutOfMemory;
      return nullptr;
    }
  }
  instance->SetModifiedFlag();
  return instance;
}

// Deletes in constant time by moving the last instance into the gap, so list order is not kept.
// Deleting position 2 of 5 puts the fifth instance at 2 and updates its table entry.
std::int32_t ToEntityCv::DeleteInstanceAt(std::int32_t position) {
  if (position < 1 || position > instanceCount_) return cErrOutOfRange;
  ToInstCv* instance = instances_[position - 1];
  Report(instance, kDeleted);
  // The external flag and the id are read from the instance, so both bookkeeping steps must
  // precede Destroy.
  if (instance->IsExternal() != 0) --externalCount_;
  SetPosition(instance, 0);
  ToInstCv::Destroy(instance);
  instances_[position - 1] = instances_[instanceCount_ - 1];
  --instanceCount_;
  // When the last position was deleted nothing moved, and the slot still holds the destroyed
  // pointer; the test keeps it from being read.
  if (position <= instanceCount_) SetPosition(instances_[position - 1], position);
  modified_ = 1;
  return cErrOk;
}

std::int32_t ToEntityCv::DeleteInstance(ToInstCv* instance) {
  const std::int32_t position = FindInstanceIndex(instance);
  return position != 0 ? DeleteInstanceAt(position) : static_cast<std::int32_t>(cErrInstanceNotFound);
}

std::int32_t ToEntityCv::DeleteInstanceById(std::int32_t id) {
  ToInstCv* instance = FindInstanceById(id);
  // FindInstanceById has already checked the range and a nonzero position, so the table can be
  // indexed directly.
  return instance != nullptr ? DeleteInstanceAt(positionById_[static_cast<std::size_t>(id - kFirstId)])
                             : static_cast<std::int32_t>(cErrInstanceNotFound);
}

std::int32_t ToEntityCv::DeleteExternalInstance(ToInstCv* instance) {
  if (instance == nullptr) return cErrInstanceNotFound;
  if (instance->IsExternal() == 0) return cErrNotExternal;
  return DeleteInstance(instance);
}

// A list of one element is trivially sorted, as RemoveReferencesTo requires.
std::int32_t ToEntityCv::DeleteInstanceAndReferences(ToInstCv* instance) {
  // The references leave their positions while the instance still exists; the deletion then clears
  // those that the kinds left out still hold.
  ToInstCv* const list[1] = {instance};
  std::int32_t result = cErrOk;
  const std::int32_t count = model_->CountEntities();
  for (std::int32_t position = 1; position <= count; ++position) {
    ToEntityCv* entity = model_->EntityAt(position);
    const std::int32_t kind = entity->GetBaseKind();
    if (kind == kMappingBaseKind || kind == 1 || kind == 2) continue;
    result = entity->RemoveReferencesTo(list, 1);
  }
  DeleteInstance(instance);
  return result;
}

std::int32_t ToEntityCv::DeleteInstances(std::int32_t mode) {
  if (mode != 0 && mode != 1 && mode != 3) return cErrInvalidMode;
  // Running backwards matters because each deletion pulls the last instance into the gap: that one
  // has already been examined, so none is skipped.
  for (std::int32_t position = instanceCount_; position >= 1; --position) {
    if (!Selects(mode, instances_[position - 1])) continue;
    const std::int32_t code = DeleteInstanceAt(position);
    if (code != cErrOk) return code;
  }
  return cErrOk;
}

// Frees both lists without reporting to the callback. The id table keeps its length with zeroed
// entries, so ids continue from where they were.
void ToEntityCv::DeleteAllInstanceLists() {
  while (instanceCount_ > 0) {
    SetPosition(instances_[instanceCount_ - 1], 0);
    ToInstCv::Destroy(instances_[--instanceCount_]);
  }
  while (removedCount_ > 0) ToInstCv::Destroy(removedInstances_[--removedCount_]);
  externalCount_ = 0;
}

// The list must be sorted by std::less, the order the binary search uses; unlike a plain <, it is
// a total order even for unrelated pointers. A failure does not stop the pass, and the last one is
// returned.
std::int32_t ToEntityCv::RemoveReferencesTo(ToInstCv* const* sorted, std::int32_t count) {
  if (sorted == nullptr || count < 1) return cErrOk;
  const std::less<const ToInstCv*> before;
  std::int32_t result = cErrOk;
  for (std::int32_t number = 1; number <= attributeCount_; ++number) {
    ToAttributeCv* attribute = attributes_[number - 1];
    if (attribute->DataType() != dtReference) continue;
    if (baseKind_ == kValuesKind && attribute->StoredName().CompareNoCase(kValues.CStr()) == 0) continue;
    for (std::int32_t i = 0; i < instanceCount_; ++i) {
      ToInstCv* instance = instances_[i];
      const std::int32_t length = instance->GetLength(number);
      if (length <= 0) continue;
      try {
        std::vector<ToInstCv*, TaskAllocator<ToInstCv*>> values(static_cast<std::size_t>(length));
        std::int32_t code = instance->GetValues(number, 1, length, values.data(), dtReference);
        if (code != cErrOk) {
          result = code;
          continue;
        }
        // Walking down keeps the positions still to be visited valid after a deletion. For values
        // A, B, A with A listed, position 3 goes first, then 1.
        for (std::int32_t p = length; p >= 1; --p) {
          ToInstCv* value = values[p - 1];
          if (value == nullptr || !std::binary_search(sorted, sorted + count, value, before)) continue;
          code = instance->DeleteValues(number, p, 1);
          if (code != cErrOk) result = code;
        }
      } catch (const std::bad_alloc&) {
        result = cErrOutOfMemory;
      }
    }
  }
  return result;
}

// The filter applies only while the model's switch is exactly 1; otherwise, or with no filter set,
// null means that everything passes.
ToFilterCv* ToEntityCv::ActiveFilter() const { return model_->GetFilterSwitch() == 1 ? filter_ : nullptr; }

// The status is dropped because Matches returns false whenever it reports an error. An active
// filter that is not compiled therefore lets no instance through.
bool ToEntityCv::PassesFilter(ToFilterCv* filter, ToInstCv* instance) {
  std::int32_t status = cErrOk;
  return filter == nullptr || filter->Matches(instance, status);
}

std::int32_t ToEntityCv::CountInstances(std::int32_t mode) const {
  if (abstract_ != 0) return 0;
  if (ToFilterCv* filter = ActiveFilter()) {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < instanceCount_; ++i) {
      if (Selects(mode, instances_[i]) && PassesFilter(filter, instances_[i])) ++count;
    }
    return count;
  }
  // Without a filter no scan is needed: of 10 instances with 3 external, mode 0 gives 7, mode 1
  // gives 3 and mode 3 gives 10.
  switch (mode) {
    case 0:
    case 4:
      return instanceCount_ - externalCount_;
    case 1:
      return externalCount_;
    case 3:
      return instanceCount_;
    default:
      return 0;
  }
}

std::int32_t ToEntityCv::GetInstances(std::int32_t mode, std::int32_t skip, std::int32_t maximum, ToInstCv** out,
                                      std::int32_t& count) const {
  count = 0;
  if (abstract_ != 0) return cErrInstanceNotFound;
  if (maximum < 1) return cErrOutOfRange;
  ToFilterCv* filter = ActiveFilter();
  // Starting below zero makes one counter serve both skipping and filling. With skip 2 and maximum
  // 3 it starts at -2, two matches raise it to 0, and the next three fill out[0] to out[2]. The
  // caller's array needs room for maximum pointers.
  count = skip > 0 ? -skip : 0;
  for (std::int32_t i = 0; i < instanceCount_; ++i) {
    if (!Selects(mode, instances_[i]) || !PassesFilter(filter, instances_[i])) continue;
    if (count >= maximum) break;
    if (count >= 0) out[count] = instances_[i];
    ++count;
  }
  return cErrOk;
}

ToInstCv* ToEntityCv::GetInstance(std::int32_t position) const {
  return position >= 1 && position <= instanceCount_ ? instances_[position - 1] : nullptr;
}

std::int32_t ToEntityCv::FindInstanceIndex(const ToInstCv* instance) const {
  for (std::int32_t i = 0; i < instanceCount_; ++i) {
    if (instances_[i] == instance) return i + 1;
  }
  return 0;
}

// Looks in the current and the removed list by pointer value alone, without reading the instance.
bool ToEntityCv::HoldsInstance(const ToInstCv* instance) const {
  if (FindInstanceIndex(instance) != 0) return true;
  return std::find(removedInstances_, removedInstances_ + removedCount_, instance) != removedInstances_ + removedCount_;
}

ToInstCv* ToEntityCv::FindInstanceById(std::int32_t id) const {
  // The subtraction is done in 64 bits so that a very low id cannot overflow.
  const std::int64_t index = static_cast<std::int64_t>(id) - kFirstId;
  if (index < 0 || index >= static_cast<std::int64_t>(positionById_.size())) return nullptr;
  const std::int32_t position = positionById_[static_cast<std::size_t>(index)];
  return position != 0 ? instances_[position - 1] : nullptr;
}

// Null means either an empty list or no memory. The caller owns the array, to be released with
// delete[], but not the instances in it.
ToInstCv** ToEntityCv::CopyInstanceArray() const {
  if (instanceCount_ == 0) return nullptr;
  ToInstCv** copy = new (std::nothrow) ToInstCv*[instanceCount_];
  if (copy != nullptr) std::copy(instances_, instances_ + instanceCount_, copy);
  return copy;
}

std::int32_t ToEntityCv::RestoreInstance(ToInstCv* instance) {
  ToInstCv** end = removedInstances_ + removedCount_;
  ToInstCv** found = std::find(removedInstances_, end, instance);
  if (found == end || instance == nullptr) return cErrInstanceNotFound;
  // Room is secured before the callback runs, so a restore refused for lack of memory is not
  // reported.
  if (!ReserveInstance()) return cErrOutOfMemory;
  Report(instance, kRestored);
  instances_[instanceCount_++] = instance;
  // The instance keeps its old id, so its existing table entry is set again instead of a new one
  // being added.
  SetPosition(instance, instanceCount_);
  if (instance->IsExternal() != 0) ++externalCount_;
  *found = removedInstances_[--removedCount_];
  modified_ = 1;
  return cErrOk;
}

std::int32_t ToEntityCv::PurgeRemovedInstance(ToInstCv* instance, std::int32_t force) {
  ToInstCv** end = removedInstances_ + removedCount_;
  ToInstCv** found = std::find(removedInstances_, end, instance);
  if (found == end || instance == nullptr) return cErrInstanceNotFound;
  // An external instance is purged only when force is nonzero.
  if (instance->IsExternal() != 0 && force == 0) return cErrExternalInstance;
  Report(instance, kPurged);
  ToInstCv::Destroy(instance);
  *found = removedInstances_[--removedCount_];
  modified_ = 1;
  return cErrOk;
}

std::int32_t ToEntityCv::PurgeRemovedInstances() {
  for (std::int32_t i = 0; i < removedCount_; ++i) {
    Report(removedInstances_[i], kPurged);
    ToInstCv::Destroy(removedInstances_[i]);
  }
  // Every entry is freed, so the list is empty afterwards.
  removedCount_ = 0;
  return cErrOk;
}

std::int32_t ToEntityCv::IsModified() const {
  // A filled removed list counts as a modification by itself, so ClearModified, which leaves that
  // list alone, does not make the answer 0 while it has entries.
  if (removedCount_ > 0) return 1;
  if (modified_ != 0) return modified_;
  for (std::int32_t i = 0; i < instanceCount_; ++i) {
    // The instance's own flag value is handed on, not reduced to 1.
    if (const std::int32_t flag = instances_[i]->IsModified()) return flag;
  }
  return 0;
}

void ToEntityCv::ClearModified() {
  for (std::int32_t i = 0; i < instanceCount_; ++i) instances_[i]->ClearModified();
  modified_ = 0;
}

void ToEntityCv::SetModified() {
  modified_ = 1;
  for (std::int32_t i = 0; i < instanceCount_; ++i) instances_[i]->SetAllModified();
}
