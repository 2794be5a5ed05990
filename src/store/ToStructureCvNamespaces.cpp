// The model's namespace views, in order of creation, each entry holding one reference.
#include <algorithm>
#include <new>

#include "store/ToEntityCv.h"
#include "store/ToIModelImpCv.h"
#include "store/ToIModelNamespaceImpCv.h"
#include "values/StatusCodes.h"

namespace Corvane {

namespace {

// Every entry of the list was made by TryCreateNamespace.
const ToIModelNamespaceImpCv* ViewOf(const IModelNamespaceCv* view) {
  return static_cast<const ToIModelNamespaceImpCv*>(view);
}

}  // namespace

// Differs from TryCreateNamespace only in its answer to a URI already in use: cErrModelState is
// thrown instead of a null return.
IModelNamespaceCv* ToIModelImpCv::CreateNamespace(const WideString& prefix, const WideString& uri) {
  CheckWritable();
  IModelNamespaceCv* view = TryCreateNamespace(prefix, uri);
  if (view == nullptr) throw cErrModelState;
  return view;
}

IModelNamespaceCv* ToIModelImpCv::TryCreateNamespace(const WideString& prefix, const WideString& uri) {
  CheckWritable();
  // The URI alone identifies a view; the prefix is not compared, so several views may share one.
  if (FindNamespaceByUri(uri) != nullptr) return nullptr;
  ToIModelNamespaceImpCv* view = nullptr;
  try {
    view = new ToIModelNamespaceImpCv(this, prefix, uri);
    namespaces_.push_back(view);
  } catch (const std::bad_alloc&) {
    // If the list cannot grow, the new view has no owner yet and is released here.
    if (view != nullptr) view->Release();
    throw cErrOutOfMemory;
  }
  return view;
}

IModelNamespaceCv* ToIModelImpCv::GetNamespaceByPrefix(const WideString& prefix) {
  IModelNamespaceCv* view = FindNamespaceByPrefix(prefix);
  if (view == nullptr) throw cErrModelState;
  return view;
}

IModelNamespaceCv* ToIModelImpCv::GetNamespaceByUri(const WideString& uri) {
  IModelNamespaceCv* view = FindNamespaceByUri(uri);
  if (view == nullptr) throw cErrModelState;
  return view;
}

// Entries are searched in order of creation, so the oldest view with this prefix is returned.
IModelNamespaceCv* ToIModelImpCv::FindNamespaceByPrefix(const WideString& prefix) {
  for (IModelNamespaceCv* view : namespaces_) {
    if (ViewOf(view)->PrefixRef().Compare(prefix) == 0) return view;
  }
  return nullptr;
}

IModelNamespaceCv* ToIModelImpCv::FindNamespaceByUri(const WideString& uri) {
  for (IModelNamespaceCv* view : namespaces_) {
    if (ViewOf(view)->UriRef().Compare(uri) == 0) return view;
  }
  return nullptr;
}

// Searches by identity and does nothing for a view that is not listed.
void ToIModelImpCv::DiscardNamespace(IModelNamespaceCv* view) noexcept {
  auto it = std::find(namespaces_.begin(), namespaces_.end(), view);
  if (it == namespaces_.end()) return;
  namespaces_.erase(it);
  ToIModelNamespaceImpCv* held = static_cast<ToIModelNamespaceImpCv*>(view);
  // The count decides whether the object may still be touched: at zero it is gone, above zero a
  // holder remains and the view must lose its link to the model.
  if (held->Release() > 0) held->DetachModel();
}

std::int32_t ToIModelImpCv::GetNamespaceCount() { return static_cast<std::int32_t>(namespaces_.size()); }

IModelNamespaceCv* ToIModelImpCv::GetNamespace(std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= namespaces_.size()) throw cErrOutOfRange;
  return namespaces_[static_cast<std::size_t>(index)];
}

}  // namespace Corvane

// The namespace can be set once; a second call gives cErrAlreadySet until ReleaseNamespace has
// run. The entity holds its own reference. A null view is accepted and leaves the namespace open.
std::int32_t ToEntityCv::SetNamespace(Corvane::IModelNamespaceCv* view) {
  if (namespace_ != nullptr) return cErrAlreadySet;
  if (view != nullptr) {
    view->AddRef();
    namespace_ = view;
  }
  return cErrOk;
}

void ToEntityCv::ReleaseNamespace() {
  if (namespace_ == nullptr) return;
  Corvane::IModelNamespaceCv* view = namespace_;
  // Cleared before Release, so the entity no longer names the view while it may be being
  // destroyed.
  namespace_ = nullptr;
  view->Release();
}
