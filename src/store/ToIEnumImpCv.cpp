/*
 * Holds an enumeration's items in two maps, by value and by name, which must contain the same
 * pairs; Insert is the one place that fills them. Lookups read one map and throw when nothing
 * matches, while HasItem and HasValue answer with a bool. Additions first ask the model whether it
 * is locked. The model is not reference counted here: once DetachModel has cleared the pointer,
 * calls that need the model throw cErrNoModel, but the items can still be read.
 */
#include "store/ToIEnumImpCv.h"

#include <iterator>
#include <limits>

#include "store/IModelCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ToIModelImpCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace Corvane {

const GUID IID_IEnumCv = GuidFromText("c16937ca-b122-4eba-932a-de7e837d773d");

// The null test comes before AddRef, so a refused construction leaves the view's reference count
// alone. The schema name is copied now because IsBaseEnum later compares it with the model's
// current one.
ToIEnumImpCv::ToIEnumImpCv(IModelCv* model, const WideString& name, IModelNamespaceCv* view)
    : name_(name), model_(model), namespace_(nullptr) {
  if (model == nullptr) throw cErrEnumeration;
  schemaName_ = model->AsStructure()->GetSchemaName();
  if (view != nullptr) {
    view->AddRef();
    namespace_ = view;
  }
}

// The model may still list this object as retired and has to drop that pointer before the memory
// goes. A detached enumeration skips the call.
ToIEnumImpCv::~ToIEnumImpCv() {
  // Every enumeration is made by the model's CreateEnumImpl.
  if (model_ != nullptr) static_cast<ToIModelImpCv*>(model_)->ForgetRetiredEnum(this);
  if (namespace_ != nullptr) namespace_->Release();
}

void ToIEnumImpCv::FreeSelf() { delete this; }

IModelCv& ToIEnumImpCv::LiveModel() const {
  if (model_ == nullptr) throw cErrNoModel;
  return *model_;
}

void ToIEnumImpCv::CheckWritable() const { LiveModel().AsStructure()->CheckWritable(); }

WideString ToIEnumImpCv::GetName() { return name_; }

WideString ToIEnumImpCv::GetItemName(const WideString& name) {
  auto it = items_.find(name);
  if (it == items_.end()) throw cErrEnumeration;
  // Returns the stored key, not the argument. Keys compare ignoring case, so asking for "RED"
  // gives "Red" if it was added that way.
  return it->first;
}

WideString ToIEnumImpCv::GetItemNameByValue(std::int32_t value) {
  auto it = values_.find(value);
  if (it == values_.end()) throw cErrEnumeration;
  return it->second;
}

std::int32_t ToIEnumImpCv::GetItemValue(const WideString& name) {
  auto it = items_.find(name);
  if (it == items_.end()) throw cErrEnumeration;
  return it->second;
}

std::int32_t ToIEnumImpCv::GetItemCount() { return static_cast<std::int32_t>(values_.size()); }

// Positions follow ascending values, not the order of adding: after adding 5 and then 2, index 0
// is the item with value 2.
std::map<std::int32_t, WideString>::const_iterator ToIEnumImpCv::At(std::int32_t index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= values_.size()) throw cErrEnumeration;
  auto it = values_.begin();
  std::advance(it, index);
  return it;
}

WideString ToIEnumImpCv::GetItemNameAt(std::int32_t index) { return At(index)->second; }

std::int32_t ToIEnumImpCv::GetItemValueAt(std::int32_t index) { return At(index)->first; }

// Callers must have ruled out a duplicate name and value: emplace would keep an existing entry,
// and the rollback would then erase it. The rollback keeps the maps paired if the second insertion
// throws.
void ToIEnumImpCv::Insert(const WideString& name, std::int32_t value) {
  auto byValue = values_.emplace(value, name).first;
  try {
    items_.emplace(name, value);
  } catch (...) {
    values_.erase(byValue);
    throw;
  }
}

void ToIEnumImpCv::AddItem(const WideString& name) {
  CheckWritable();
  if (items_.find(name) != items_.end()) throw cErrEnumeration;
  std::int32_t value = 0;
  if (!values_.empty()) {
    const std::int32_t largest = values_.rbegin()->first;
    // The next value would not be representable.
    if (largest == std::numeric_limits<std::int32_t>::max()) throw cErrOutOfRange;
    // With values 0 and 7 the next is 8, as gaps are not filled. An empty enumeration starts at 0.
    value = largest + 1;
  }
  Insert(name, value);
}

void ToIEnumImpCv::AddItemWithValue(const WideString& name, std::int32_t value) {
  CheckWritable();
  if (items_.find(name) != items_.end()) throw cErrEnumeration;
  if (values_.find(value) != values_.end()) throw cErrOutOfRange;
  Insert(name, value);
}

void ToIEnumImpCv::AddItemOptional(const WideString& name, const std::int32_t* value) {
  if (value == nullptr) {
    AddItem(name);
  } else {
    AddItemWithValue(name, *value);
  }
}

IModelCv* ToIEnumImpCv::GetModel() { return &LiveModel(); }

bool ToIEnumImpCv::IsBaseEnum() {
  return schemaName_.Compare(LiveModel().AsStructure()->SchemaNameRef()) != 0;
}

IModelNamespaceCv* ToIEnumImpCv::GetNamespace() { return namespace_; }

bool ToIEnumImpCv::HasItem(const WideString& name) { return items_.find(name) != items_.end(); }

bool ToIEnumImpCv::HasValue(std::int32_t value) { return values_.find(value) != values_.end(); }

}  // namespace Corvane
