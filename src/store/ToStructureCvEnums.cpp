// The model's enumerations: a list sorted by name (ordinal), each entry holding one reference.
#include <algorithm>
#include <new>

#include "store/IModelNamespaceCv.h"
#include "store/ToIEnumImpCv.h"
#include "store/ToIModelImpCv.h"
#include "store/ToIModelNamespaceImpCv.h"
#include "values/StatusCodes.h"

namespace Corvane {

namespace {

// Every entry of the list was made by CreateEnumImpl.
const WideString& NameOf(const IEnumCv* enumeration) {
  // The static cast is unchecked, so any other IEnumCv implementation put into the list would
  // break the name lookups.
  return static_cast<const ToIEnumImpCv*>(enumeration)->NameRef();
}

// Gives the first entry whose name is not less than the one sought, which is also where a new name
// belongs. With entries A and C, B yields the position of C, so callers must still compare the
// name found.
std::vector<IEnumCv*>::const_iterator LowerBound(const std::vector<IEnumCv*>& list, const WideString& name) {
  return std::lower_bound(list.begin(), list.end(), name,
                          [](const IEnumCv* e, const WideString& n) { return NameOf(e).Compare(n) < 0; });
}

}  // namespace

std::int32_t ToIModelImpCv::GetEnumCount() { return static_cast<std::int32_t>(enums_.size()); }

IEnumCv* ToIModelImpCv::GetEnum(std::int32_t index) {
  // The unsigned cast covers both bounds with one test: -1 becomes 4294967295 and is refused like
  // any index past the end.
  if (static_cast<std::uint32_t>(index) >= enums_.size()) throw cErrEnumeration;
  return enums_[static_cast<std::size_t>(index)];
}

IEnumCv* ToIModelImpCv::FindEnum(const WideString& name) {
  auto it = LowerBound(enums_, name);
  if (it == enums_.end() || NameOf(*it).Compare(name) != 0) return nullptr;
  return *it;
}

IEnumCv* ToIModelImpCv::GetEnumByName(const WideString& name) {
  IEnumCv* enumeration = FindEnum(name);
  if (enumeration == nullptr) throw cErrEnumeration;
  return enumeration;
}

IEnumCv* ToIModelImpCv::CreateEnum(const WideString& name) { return CreateEnumImpl(name, nullptr); }

// The name must be new, otherwise cErrEnumeration is thrown. The returned pointer shares the
// list's reference, as no further one is taken here.
IEnumCv* ToIModelImpCv::CreateEnumImpl(const WideString& name, IModelNamespaceCv* view) {
  CheckWritable();
  auto at = LowerBound(enums_, name);
  if (at != enums_.end() && NameOf(*at).Compare(name) == 0) throw cErrEnumeration;
  // Inserting here keeps the list sorted, on which the binary search relies.
  const std::size_t position = static_cast<std::size_t>(at - enums_.begin());
  ToIEnumImpCv* created = nullptr;
  try {
    created = new ToIEnumImpCv(this, name, view);
    enums_.insert(enums_.begin() + static_cast<std::ptrdiff_t>(position), created);
  } catch (const std::bad_alloc&) {
    // When the insertion fails after the object was made, no list entry owns it, so its first
    // reference is given back here.
    if (created != nullptr) created->Release();
    throw cErrOutOfMemory;
  }
  return created;
}

void ToIModelImpCv::DeleteEnum(const WideString& name) {
  CheckWritable();
  auto at = LowerBound(enums_, name);
  if (at == enums_.end() || NameOf(*at).Compare(name) != 0) throw cErrEnumeration;
  ToIEnumImpCv* enumeration = static_cast<ToIEnumImpCv*>(*at);
  try {
    // Room is made before anything is removed, so a failed allocation leaves the list intact and
    // the push_back below cannot fail halfway.
    retiredEnums_.reserve(retiredEnums_.size() + 1);
  } catch (const std::bad_alloc&) {
    throw cErrOutOfMemory;
  }
  enums_.erase(at);
  // A remaining count means that someone else still holds the enumeration. It is remembered
  // without a reference, so that it can be detached when the model goes.
  if (enumeration->Release() > 0) retiredEnums_.push_back(enumeration);
}

// Removes by identity, not by name, and does nothing when the entry is not listed. A survivor is
// detached at once and so does not enter retiredEnums_.
void ToIModelImpCv::DiscardEnum(IEnumCv* enumeration) noexcept {
  auto it = std::find(enums_.begin(), enums_.end(), enumeration);
  if (it == enums_.end()) return;
  enums_.erase(it);
  ToIEnumImpCv* held = static_cast<ToIEnumImpCv*>(enumeration);
  if (held->Release() > 0) held->DetachModel();
}

// Removes the bare pointer from the retired list; an entry left there after its object is gone
// would be used again in ReleaseEnumsAndNamespaces.
void ToIModelImpCv::ForgetRetiredEnum(IEnumCv* enumeration) {
  auto it = std::find(retiredEnums_.begin(), retiredEnums_.end(), enumeration);
  if (it != retiredEnums_.end()) retiredEnums_.erase(it);
}

void ToIModelImpCv::ReleaseEnumsAndNamespaces() {
  // A holder may keep an enumeration or a view alive beyond the model; detached, it answers 29
  // instead of reaching the freed model.
  for (IEnumCv* enumeration : enums_) {
    // Detaching comes before Release, since Release may destroy the object.
    static_cast<ToIEnumImpCv*>(enumeration)->DetachModel();
    enumeration->Release();
  }
  enums_.clear();
  // No Release here: the list's reference was already given up in DeleteEnum.
  for (IEnumCv* enumeration : retiredEnums_) static_cast<ToIEnumImpCv*>(enumeration)->DetachModel();
  retiredEnums_.clear();
  for (IModelNamespaceCv* view : namespaces_) {
    static_cast<ToIModelNamespaceImpCv*>(view)->DetachModel();
    view->Release();
  }
  namespaces_.clear();
}

}  // namespace Corvane
