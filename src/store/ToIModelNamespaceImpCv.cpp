/*
 * Presents the part of a shared model that belongs to one prefix and URI. Calls go to the model
 * through Model(), which throws once the model has detached itself. Entity and enum names are
 * qualified on the way in, while counting and indexing filter the model's full lists by comparing
 * each item's namespace pointer with this object. Creation passes this object along, which is how
 * new items come to be linked to the namespace. The namespace lookups and Import are plain
 * forwards to the model.
 */
#include "store/ToIModelNamespaceImpCv.h"

#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/ToIModelImpCv.h"
#include "values/StatusCodes.h"

namespace Corvane {

// The header passes the address of this constant to ComObjectCv as a template argument, so the
// class is tied to this very object and not just to its value.
const GUID IID_IModelNamespaceCv = GuidFromText("3436000b-9060-4625-890d-cf20bac52c70");

// A null model is accepted: the object then answers only for its prefix and URI, and whatever
// needs the model throws cErrNoModel.
ToIModelNamespaceImpCv::ToIModelNamespaceImpCv(ToIModelImpCv* model, const WideString& prefix,
                                               const WideString& uri)
    : model_(model), prefix_(prefix), uri_(uri) {
  if (model_ != nullptr) model_->AddRef();
}

ToIModelNamespaceImpCv::~ToIModelNamespaceImpCv() {
  // DetachModel sets the pointer to null, so a namespace that outlives its model skips this
  // Release and does not touch freed memory.
  if (model_ != nullptr) model_->Release();
}

// Bit 0 decides who owns the memory: with it set the object is destroyed and freed, without it
// only the destructor runs and the storage stays with the caller.
void ToIModelNamespaceImpCv::DeletingDestructor(unsigned int flags) {
  if (flags & 1u) {
    delete this;
  } else {
    this->~ToIModelNamespaceImpCv();
  }
}

void ToIModelNamespaceImpCv::FreeSelf() { DeletingDestructor(1); }

// Every use of the model in the methods below goes through this check. Only the constructor and
// destructor read the pointer directly, because they have to cope with null without throwing.
ToIModelImpCv& ToIModelNamespaceImpCv::Model() const {
  if (model_ == nullptr) throw cErrNoModel;
  return *model_;
}

void ToIModelNamespaceImpCv::CheckWritable() const { Model().CheckWritable(); }

// Prefix "ab" and name "Item" reserve 2 + 1 + 4 = 7 characters and give "ab:Item". The name is not
// searched for a prefix, so "ab:Item" would become "ab:ab:Item"; callers pass the bare name.
WideString ToIModelNamespaceImpCv::QualifyName(const WideString& name) const {
  if (prefix_.IsEmpty()) return name;
  WideString qualified;
  qualified.Reserve(prefix_.Length() + 1 + name.Length());
  qualified.Append(prefix_);
  qualified.Append(1, static_cast<unsigned short>(':'));
  qualified.Append(name);
  return qualified;
}

// Nothing is cached, so each call walks all entities of the model. Membership is pointer identity;
// an equal prefix on another namespace object does not count.
std::int32_t ToIModelNamespaceImpCv::GetEntityCount() {
  ToIModelImpCv& model = Model();
  const std::int32_t total = model.GetEntityCount();
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < total; ++i) {
    if (model.GetEntity(i)->GetNamespace() == this) ++count;
  }
  return count;
}

// The index counts only this namespace's entities, in model order. It can shift when the model's
// list changes.
IEntityCv* ToIModelNamespaceImpCv::GetEntity(std::int32_t index) {
  ToIModelImpCv& model = Model();
  if (index >= 0) {
    const std::int32_t total = model.GetEntityCount();
    for (std::int32_t i = 0, seen = 0; i < total; ++i) {
      IEntityCv* entity = model.GetEntity(i);
      // The seen++ runs only for a matching namespace, because && stops before it otherwise. With
      // owners this, other, this and index 1, the first match compares 0, the second entity is
      // skipped and the third compares 1 and is returned.
      if (entity->GetNamespace() == this && seen++ == index) return entity;
    }
  }
  throw cErrOutOfRange;
}

IEntityCv* ToIModelNamespaceImpCv::GetEntityByName(const WideString& name) {
  return Model().GetEntityByName(QualifyName(name));
}

IEntityCv* ToIModelNamespaceImpCv::FindEntity(const WideString& name) {
  return Model().FindEntity(QualifyName(name));
}

// Only the new entity's name gets the prefix; parentName reaches the model exactly as given.
IEntityCv* ToIModelNamespaceImpCv::CreateEntity(const WideString& name, const WideString& parentName,
                                                std::int32_t mode) {
  return Model().CreateEntityImpl(QualifyName(name), parentName, mode, this);
}

IEntityCv* ToIModelNamespaceImpCv::CreateEntityFrom(const WideString& name, IEntityCv* parent,
                                                    std::int32_t mode) {
  return Model().CreateEntityFromImpl(QualifyName(name), parent, mode, this);
}

void ToIModelNamespaceImpCv::DeleteEntity(const WideString& storedName) {
  Model().DeleteEntity(QualifyName(storedName));
}

std::int32_t ToIModelNamespaceImpCv::GetEnumCount() {
  ToIModelImpCv& model = Model();
  const std::int32_t total = model.GetEnumCount();
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < total; ++i) {
    if (model.GetEnum(i)->GetNamespace() == this) ++count;
  }
  return count;
}

// Works as GetEntity does: a negative index skips the scan, and it ends in the same cErrOutOfRange
// as an index past the last match.
IEnumCv* ToIModelNamespaceImpCv::GetEnum(std::int32_t index) {
  ToIModelImpCv& model = Model();
  if (index >= 0) {
    const std::int32_t total = model.GetEnumCount();
    for (std::int32_t i = 0, seen = 0; i < total; ++i) {
      IEnumCv* enumeration = model.GetEnum(i);
      if (enumeration->GetNamespace() == this && seen++ == index) return enumeration;
    }
  }
  throw cErrOutOfRange;
}

IEnumCv* ToIModelNamespaceImpCv::GetEnumByName(const WideString& name) {
  return Model().GetEnumByName(QualifyName(name));
}

IEnumCv* ToIModelNamespaceImpCv::CreateEnum(const WideString& name) {
  return Model().CreateEnumImpl(QualifyName(name), this);
}

void ToIModelNamespaceImpCv::DeleteEnum(const WideString& name) { Model().DeleteEnum(QualifyName(name)); }

void ToIModelNamespaceImpCv::Import(const WideString& kind, const WideString& argument) {
  Model().Import(kind, argument);
}

// The entity name is qualified but the attribute name is not. The result is the reference the
// model returns.
WideString& ToIModelNamespaceImpCv::AttributeAliasToStored(WideString& out, const WideString& entityName,
                                                           const WideString& attributeName) {
  return Model().AttributeAliasToStored(out, QualifyName(entityName), attributeName);
}

WideString& ToIModelNamespaceImpCv::AttributeStoredToAlias(WideString& out, const WideString& entityName,
                                                           const WideString& attributeName) {
  return Model().AttributeStoredToAlias(out, QualifyName(entityName), attributeName);
}

// The prefix is not combined with this object's own, so the new namespace is a sibling in the same
// model and not a nested one.
IModelNamespaceCv* ToIModelNamespaceImpCv::CreateNamespace(const WideString& prefix, const WideString& uri) {
  return Model().CreateNamespace(prefix, uri);
}

IModelNamespaceCv* ToIModelNamespaceImpCv::TryCreateNamespace(const WideString& prefix,
                                                              const WideString& uri) {
  return Model().TryCreateNamespace(prefix, uri);
}

IModelNamespaceCv* ToIModelNamespaceImpCv::GetNamespaceByPrefix(const WideString& prefix) {
  return Model().GetNamespaceByPrefix(prefix);
}

IModelNamespaceCv* ToIModelNamespaceImpCv::GetNamespaceByUri(const WideString& uri) {
  return Model().GetNamespaceByUri(uri);
}

IModelNamespaceCv* ToIModelNamespaceImpCv::FindNamespaceByPrefix(const WideString& prefix) {
  return Model().FindNamespaceByPrefix(prefix);
}

IModelNamespaceCv* ToIModelNamespaceImpCv::FindNamespaceByUri(const WideString& uri) {
  return Model().FindNamespaceByUri(uri);
}

std::int32_t ToIModelNamespaceImpCv::GetNamespaceCount() { return Model().GetNamespaceCount(); }

IModelNamespaceCv* ToIModelNamespaceImpCv::GetNamespace(std::int32_t index) {
  return Model().GetNamespace(index);
}

// Reads only the object's own copy, so it still answers after the model has detached.
WideString ToIModelNamespaceImpCv::GetPrefix() { return prefix_; }

WideString ToIModelNamespaceImpCv::GetUri() { return uri_; }

// Throws for a detached model instead of returning null, and adds no reference here.
IModelCv* ToIModelNamespaceImpCv::GetModel() { return &Model(); }

}  // namespace Corvane
