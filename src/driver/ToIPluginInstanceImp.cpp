/*
 * Implements the identifier that stands for one plug-in instance: an id, an entity name, a first
 * text and an optional bound object. Create makes it and turns memory failure into a code, and the
 * free functions wrap it for callers that know only the interface. Two comparisons exist:
 * InstancesEqual serves value arrays and looks at id and name, while IsSame also weighs the bound
 * objects.
 */
#include "driver/ToIPluginInstanceImp.h"

#include <new>

#include "store/IEntityCv.h"
#include "values/BasicValueArray.h"
#include "values/StatusCodes.h"

namespace Corvane {

const GUID IID_IPluginInstanceCv = GuidFromText("bac3c832-d227-4055-810b-0af6b9d93933");

namespace {

// The objects of a value array may be of any IUnknown kind: only two that
// answer as instance identifiers are asked for their ids and entity names.
bool InstancesEqual(IUnknown* a, IUnknown* b) {
  // A successful query adds a reference, so x and y are each released below once the comparison is
  // done.
  IPluginInstanceCv* x = AsPluginInstance(a);
  IPluginInstanceCv* y = x != nullptr ? AsPluginInstance(b) : nullptr;
  bool equal = false;
  // Ids are compared first, which spares the name copies in most mismatches. Both must agree: id 7
  // of one entity is not id 7 of another.
  if (x != nullptr && y != nullptr && x->GetId() == y->GetId()) {
    WideString xName;
    WideString yName;
    equal = x->GetEntityName(xName).Compare(y->GetEntityName(yName)) == 0;
  }
  if (y != nullptr) y->Release();
  if (x != nullptr) x->Release();
  return equal;
}

}  // namespace

IPluginInstanceCv* AsPluginInstance(IUnknown* object) {
  void* instance = nullptr;
  // QueryInterface answers 0 on success; the reference it adds passes to the caller, who must
  // release it.
  if (object == nullptr || object->QueryInterface(IID_IPluginInstanceCv, &instance) != 0) return nullptr;
  return static_cast<IPluginInstanceCv*>(instance);
}

ToIPluginInstanceImp::ToIPluginInstanceImp(const WideString& firstText, std::int32_t id,
                                           const WideString& entityName, std::int32_t* status)
    : firstText_(firstText), entityName_(entityName), id_(id) {
  *status = cErrOk;
}

ToIPluginInstanceImp* ToIPluginInstanceImp::Create(const WideString& firstText, std::int32_t id,
                                                   const WideString& entityName, std::int32_t* status) {
  // Starts as the failure code and is overwritten by the constructor, so it reads as success only
  // once the object is complete.
  std::int32_t code = cErrOutOfMemory;
  ToIPluginInstanceImp* instance = nullptr;
  try {
    instance = new ToIPluginInstanceImp(firstText, id, entityName, &code);
  } catch (const std::bad_alloc&) {
    instance = nullptr;
    code = cErrOutOfMemory;
  }
  if (instance != nullptr && code != cErrOk) {
    delete instance;
    instance = nullptr;
  }
  if (status != nullptr) *status = code;
  return instance;
}

WideString& ToIPluginInstanceImp::GetFirstText(WideString& out) {
  // The caller supplies the storage and gets the same object back, which lets the call stand
  // inside an expression, as GetEntityName does in IsSame.
  out = firstText_;
  return out;
}

std::int32_t ToIPluginInstanceImp::GetId() { return id_; }

WideString& ToIPluginInstanceImp::GetEntityName(WideString& out) {
  out = entityName_;
  return out;
}

void* ToIPluginInstanceImp::GetBoundObject() {
  // For callers that cannot go on without an object; PeekBoundObject answers null instead of
  // throwing.
  if (bound_ == nullptr) throw cErrNotBound;
  return bound_;
}

std::int32_t ToIPluginInstanceImp::SetFirstText(const WideString& text) {
  firstText_ = text;
  return cErrOk;
}

void* ToIPluginInstanceImp::PeekBoundObject() { return bound_; }

void* ToIPluginInstanceImp::SetBoundObject(void* object) {
  // Only the address is kept and no reference is taken, so the object must outlive its use through
  // this identifier.
  bound_ = object;
  return bound_;
}

bool ToIPluginInstanceImp::IsSame(IPluginInstanceCv* other) {
  if (other == nullptr) return false;
  if (other->GetId() != id_) return false;
  WideString otherName;
  if (entityName_.Compare(other->GetEntityName(otherName)) != 0) return false;
  void* otherBound = other->PeekBoundObject();
  // An unbound side matches any binding, so the relation is not transitive: with A bound to P, B
  // unbound and C bound to Q, A matches B and B matches C, but A does not match C.
  return bound_ == nullptr || otherBound == nullptr || bound_ == otherBound;
}

IPluginInstanceCv* CreatePluginInstance(const WideString& firstText, std::int32_t id,
                                        const WideString& entityName, std::int32_t* status) {
  return ToIPluginInstanceImp::Create(firstText, id, entityName, status);
}

IPluginInstanceCv* CreatePluginInstanceFor(const WideString& firstText, std::int32_t id, IEntityCv* entity,
                                           ToIntMsgCv* status) {
  ToIPluginInstanceImp* instance = nullptr;
  if (entity != nullptr) {
    try {
      std::int32_t code = cErrOk;
      instance = ToIPluginInstanceImp::Create(firstText, id, entity->GetName(), &code);
    } catch (const std::bad_alloc&) {
      instance = nullptr;
    }
  }
  if (instance == nullptr) {
    // A null entity and a lack of memory give this same code. On success the status is not
    // written, so the caller sets it beforehand.
    if (status != nullptr) *status = cErrNotExternal;
    return nullptr;
  }
  // Stored as an untyped address of the IEntityCv interface, so a reader must cast it back to
  // exactly that type.
  instance->SetBoundObject(entity);
  return instance;
}

void ReleasePluginInstance(IPluginInstanceCv* instance) {
  if (instance != nullptr) instance->Release();
}

// Must run before arrays of references are compared by identifier; each ToDriver constructor calls
// it, and repeating it just sets the same function again.
void InstallPluginInstanceEquality() { SetReferenceEqualityCv(&InstancesEqual); }

}  // namespace Corvane
