// The model-wide instance operations: loops over the entities in array order.
#include <new>

#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

// Each operation walks the entity array from the first to the last and leaves the work to the
// entities; those that report a code or flag hand the entity's own value back to the caller.
std::int32_t ToStructureCv::IsModified() const {
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    if (const std::int32_t flag = entities_[i]->IsModified()) return flag;
  }
  return 0;
}

void ToStructureCv::ClearModified() {
  for (std::int32_t i = 0; i < entityCount_; ++i) entities_[i]->ClearModified();
}

void ToStructureCv::SetModified() {
  for (std::int32_t i = 0; i < entityCount_; ++i) entities_[i]->SetModified();
}

// Appends to the list without clearing it, so entries from earlier calls remain. If memory runs
// out, those already added stay in the list.
std::int32_t ToStructureCv::CollectModifiedInstances(std::vector<ToInstCv*>& list) const {
  if (entityCount_ == 0) return cErrEntityNotFound;
  try {
    for (std::int32_t i = 0; i < entityCount_; ++i) {
      ToEntityCv* entity = entities_[i];
      const std::int32_t count = entity->GetInstanceCount();
      for (std::int32_t position = 1; position <= count; ++position) {
        ToInstCv* instance = entity->GetInstance(position);
        if (instance != nullptr && instance->IsModified() != 0) list.push_back(instance);
      }
    }
  } catch (const std::bad_alloc&) {
    return cErrOutOfMemory;
  }
  return cErrOk;
}

// Stops at the first entity that reports an error; instances deleted from the entities before it
// are not restored.
std::int32_t ToStructureCv::DeleteAllInstances() {
  for (std::int32_t i = 0; i < entityCount_; ++i) {
    const std::int32_t code = entities_[i]->DeleteInstances(3);
    if (code != cErrOk) return code;
  }
  return cErrOk;
}
