// Copying an entity into another model.
#include <new>

#include "store/IModelNamespaceCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToFilterCv.h"
#include "store/ToNameMapManager.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

ToEntityCv* ToEntityCv::CopyInto(ToStructureCv* target, std::int32_t* status) {
  if (target == nullptr) {
    *status = cErrNoModel;
    return nullptr;
  }
  if (target->HasEntity(storedName_)) {
    *status = cErrDuplicate;
    return nullptr;
  }
  // Type-table entries of the copied attributes follow the target's own entries.
  const std::int32_t typeOffset = target->TypeCount();
  ToEntityCv* copy = target->CreateEntity(storedName_, id_);
  if (copy == nullptr) {
    *status = cErrOutOfMemory;
    return nullptr;
  }
  try {
    if (namespace_ != nullptr) copy->SetNamespace(target->GetNamespaceByUri(namespace_->GetUri()));
  } catch (cErrCodeCv code) {
    *status = code;
    return nullptr;
  }
  for (std::int32_t i = 0; i < superCount_; ++i) {
    ToEntityCv* super = superEntities_[i];
    ToEntityCv* targetSuper = target->FindEntityByStoredName(super->storedName_);
    if (targetSuper == nullptr) targetSuper = super->CopyInto(target, status);
    if (targetSuper == nullptr) return nullptr;
    std::int32_t code = targetSuper->AddSubEntity(copy);
    if (code == cErrOk) code = copy->AddSuperEntity(targetSuper);
    if (code != cErrOk) {
      *status = code;
      return nullptr;
    }
  }
  copy->abstract_ = abstract_;
  copy->supertypeConstraint_ = supertypeConstraint_;
  copy->supertypeFlag_ = supertypeFlag_;
  copy->redefineFlag_ = redefineFlag_;
  copy->schemaName_ = schemaName_;
  copy->baseKind_ = baseKind_;
  const WideString& application = GetNameRef();
  if (application.Compare(storedName_) != 0) target->GetNameMaps()->AddEntityMapping(copy, application);
  for (std::int32_t i = 0; i < attributeCount_; ++i) {
    ToAttributeCv* attribute = attributes_[i]->CopyInto(copy, status);
    if (attribute == nullptr) return nullptr;
    const std::int32_t entry = attribute->GetPropertyWord(ToAttributeCv::kTypeEntry);
    // Entry 0 names no type: shifting it would name an unrelated entry.
    if (attribute->GetPropertyWord(ToAttributeCv::kDefType) != 0 && entry != 0) {
      attribute->SetPropertyWord(ToAttributeCv::kTypeEntry, entry + typeOffset);
    }
    const std::int32_t code = copy->AppendAttribute(attribute);
    if (code != cErrOk) {
      ToAttributeCv::Destroy(attribute);
      *status = code;
      return nullptr;
    }
  }
  if (filter_ != nullptr) {
    // Compiled against the copy, whose instances it is to select, once the attributes its paths name
    // are there; where a path does not resolve in the target the expression is kept uncompiled.
    try {
      ToFilterCv* filter = new ToFilterCv(*filter_);
      filter->Compile(copy);
      delete copy->filter_;
      copy->filter_ = filter;
    } catch (const std::bad_alloc&) {
      *status = cErrOutOfMemory;
      return nullptr;
    }
  }
  *status = cErrOk;
  return copy;
}
