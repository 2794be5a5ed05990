/*
 * Rebuilds a model inside another one, in an order that lets each step find what it refers to.
 * Namespaces come first, because enumerations and entities are created through the target's views
 * of them; then entities, parents before children; then attributes, which name entities and
 * enumerations; and last the inverse links, which need the attributes at both ends. The URI of the
 * namespace that holds aoany is handed to the later steps and marks what the target gets from its
 * own import. Two separate entry points copy only enumerations or only namespaces and carry on
 * after a thrown code.
 */
#include "store/ModelCopy.h"

#include <cstdint>

#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/IModelCv.h"
#include "store/IModelNamespaceCv.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"

namespace Corvane {

namespace {

// Built at the first call rather than during static initialisation; the reference stays valid
// until the program ends.
const WideString& AoAny() {
  static const WideString name("aoany");
  return name;
}

// Hosts may match on these texts, the doubled word included.
const char kNoBaseNamespace[] = "aoany entity does not live in base model namespace!";
const char kDeadlock[] = "Deadlock while trying to create entities! Unable to to create all entities!";

// A null view counts as outside, so whatever has no namespace is copied.
bool InNamespace(IModelNamespaceCv* view, const WideString& uri) {
  return view != nullptr && view->GetUri().Compare(uri) == 0;
}

bool InBaseNamespace(IEntityCv* entity, const WideString& baseUri) {
  return InNamespace(entity->GetNamespace(), baseUri);
}

// Made from the base model's attribute that it derives from, when the parent
// of its entity has that attribute; false when it is made from its own type
// instead. Derived from an attribute outside the base model, it is not made.
bool CopyFromBase(IAttributeCv* attribute, IEntityCv* target, const WideString& baseUri) {
  IAttributeCv* base = attribute->GetBaseAttribute();
  if (base == nullptr) return false;
  IEntityCv* parent = attribute->GetEntity()->GetParent();
  if (parent == nullptr || parent->FindAttributeByStoredName(base->GetStoredName()) == nullptr) return false;
  // True means dealt with, not created: the caller stops here and makes no attribute from the type
  // either.
  if (!InBaseNamespace(base->GetEntity(), baseUri)) return true;
  if (attribute->GetDataType() == dtReference) {
    std::int32_t refType = 0;
    target->CreateReferenceFromBase(attribute->GetName(), attribute->GetStoredName(),
                                    attribute->GetReferencedEntity(refType)->GetName());
  } else {
    target->CreateAttributeFromBase(attribute->GetName(), attribute->GetStoredName());
  }
  return true;
}

void CopyAttribute(IAttributeCv* attribute, IEntityCv* target, IModelCv* targetModel,
                   const WideString& baseUri) {
  // An attribute that the target entity already has under this name is left as it is.
  if (target->FindAttribute(attribute->GetName()) != nullptr) return;
  if (CopyFromBase(attribute, target, baseUri)) return;
  std::int64_t minimum = 0;
  std::int64_t maximum = 0;
  attribute->GetCardinality(minimum, maximum);
  const std::int32_t dataType = attribute->GetDataType();
  if (dataType == dtReference) {
    // Only the first target crosses: no slot creates a reference to several.
    std::int32_t refType = 0;
    IEntityCv* referenced = attribute->GetReferencedEntity(refType);
    // The referenced entity belongs to the source, so only its name crosses; the target finds its
    // own, which exists because entities are copied before attributes.
    target->CreateReference(attribute->GetName(), referenced->GetName(), minimum, maximum, refType);
  } else if (IEnumCv* enumeration = attribute->GetEnum()) {
    target->CreateEnumAttribute(attribute->GetName(), targetModel->GetEnumByName(enumeration->GetName()),
                                minimum, maximum);
  } else {
    target->CreateAttribute(attribute->GetName(), dataType, minimum, maximum);
  }
}

// Made by the target's view of the enumeration's namespace (42 when it has
// none), or by the target model itself for an enumeration without one.
IEnumCv* CreateEnumLike(IEnumCv* enumeration, IModelCv* target) {
  IModelNamespaceCv* view = enumeration->GetNamespace();
  if (view == nullptr) return target->CreateEnum(enumeration->GetName());
  // The source's view cannot create in the target, so the URI leads to the matching view there.
  return target->GetNamespaceByUri(view->GetUri())->CreateEnum(enumeration->GetName());
}

// Calls `copy` (source attribute, target entity) for each attribute of the source entity of the same
// name as each entity of the target outside the base namespace. A source without that entity throws 31
// and ends the copy; a code thrown while one attribute is handled skips that attribute.
template <typename Copy>
void ForEachAttributeToCopy(IModelCv* source, IModelCv* target, const WideString& baseUri, Copy copy) {
  // Read once: the callbacks add attributes or links, not entities.
  const std::int32_t entityCount = target->GetEntityCount();
  for (std::int32_t i = 0; i < entityCount; ++i) {
    IEntityCv* targetEntity = target->GetEntity(i);
    if (InBaseNamespace(targetEntity, baseUri)) continue;
    IEntityCv* sourceEntity = source->GetEntityByName(targetEntity->GetName());
    const std::int32_t attributeCount = sourceEntity->GetAttributeCount();
    for (std::int32_t k = 0; k < attributeCount; ++k) {
      IAttributeCv* attribute = sourceEntity->GetAttribute(k);
      // Only a cErrCodeCv is caught; a ToIntMsgCv is another type and ends the whole copy.
      try {
        copy(attribute, targetEntity);
      } catch (cErrCodeCv) {
        // This attribute stays out of the target; the others are copied.
      }
    }
  }
}

}  // namespace

void CopyModelInto(IModelCv* source, IModelCv* target, const WideString& kind, const WideString& version) {
  IModelNamespaceCv* baseView = source->GetEntityByName(AoAny())->GetNamespace();
  if (baseView == nullptr) throw ToIntMsgCv(cErrModelState, WideString(kNoBaseNamespace));
  const WideString baseUri = baseView->GetUri();

  const WideString environment("environment");
  const std::int32_t namespaceCount = source->GetNamespaceCount();
  for (std::int32_t i = 0; i < namespaceCount; ++i) {
    IModelNamespaceCv* view = source->GetNamespace(i);
    const WideString uri = view->GetUri();
    if (uri.Compare(baseUri) == 0) {
      target->Import(kind, version);
      // One text serves as application name for the lookup and as stored name for the deletion.
      // Only the freshly imported entity goes; one that the source has outside the base namespace
      // is created later by the entity pass.
      if (target->FindEntity(environment) != nullptr) target->DeleteEntity(environment);
    } else {
      target->CreateNamespace(view->GetPrefix(), uri);
    }
  }

  CopyEnumsInto(source, target, baseUri);

  std::vector<IEntityCv*> entities;
  const std::int32_t entityCount = source->GetEntityCount();
  // A negative count would turn into a huge size_t, so it is raised to 0.
  entities.reserve(static_cast<std::size_t>(entityCount > 0 ? entityCount : 0));
  for (std::int32_t i = 0; i < entityCount; ++i) entities.push_back(source->GetEntity(i));
  CopyEntitiesInPasses(entities, target, baseUri);

  CopyAttributesInto(source, target, baseUri);
  CopyInverseLinksInto(source, target, baseUri);
}

void CopyEnumsInto(IModelCv* source, IModelCv* target, const WideString& baseUri) {
  const std::int32_t count = source->GetEnumCount();
  for (std::int32_t i = 0; i < count; ++i) {
    IEnumCv* enumeration = source->GetEnum(i);
    if (InNamespace(enumeration->GetNamespace(), baseUri)) continue;
    IEnumCv* copy = CreateEnumLike(enumeration, target);
    const std::int32_t items = enumeration->GetItemCount();
    for (std::int32_t k = 0; k < items; ++k) {
      // Values are passed on explicitly, so gaps in the numbering survive. A code thrown here ends
      // the copy, unlike in CopyAllEnumsInto.
      copy->AddItemWithValue(enumeration->GetItemNameAt(k), enumeration->GetItemValueAt(k));
    }
  }
}

// With C below B, B below A and A below aoany, listed in that order, the first pass creates A and
// leaves C and B, the second creates B, the third C. The order of the input therefore affects only
// the number of passes.
void CopyEntitiesInPasses(const std::vector<IEntityCv*>& entities, IModelCv* target,
                          const WideString& baseUri) {
  std::vector<IEntityCv*> pass = entities;
  for (;;) {
    std::vector<IEntityCv*> pending;
    for (IEntityCv* entity : pass) {
      IModelNamespaceCv* view = entity->GetNamespace();
      if (view == nullptr) {
        CopyEntityInto(entity, target, pending, nullptr, baseUri);
        continue;
      }
      const WideString uri = view->GetUri();
      if (uri.Compare(baseUri) == 0) continue;  // the target's own base model holds it
      CopyEntityInto(entity, target, pending, target->GetNamespaceByUri(uri), baseUri);
    }
    if (pending.empty()) return;
    // Base entities drop out of the first pass without being created. With 4 of them and 6
    // entities that cannot be placed, 6 is below 10 and a second pass runs; there 6 of 6 remain
    // and the copy gives up. Parents that form a cycle end here too.
    if (pending.size() >= pass.size()) throw ToIntMsgCv(cErrModelState, WideString(kDeadlock));
    pass.swap(pending);
  }
}

void CopyEntityInto(IEntityCv* entity, IModelCv* target, std::vector<IEntityCv*>& pending,
                    IModelNamespaceCv* creator, const WideString& baseUri) {
  static const WideString baseEntity("asam_base_entity");
  IEntityCv* parent = entity->GetParent();
  // A root of the source, or a child of the abstract base entity, is hung below aoany, so the
  // target needs no entity of that name.
  if (parent == nullptr || parent->GetName().CompareNoCase(baseEntity) == 0) {
    parent = entity->GetModel()->GetEntityByName(AoAny());
  }
  // FindEntity, because a parent that is not there yet is expected and must not throw.
  IEntityCv* targetParent = target->FindEntity(parent->GetName());
  if (targetParent == nullptr) {
    pending.push_back(entity);
    return;
  }
  // Judged by the source's parent after the replacement above, so an entity moved below aoany gets
  // 0.
  const std::int32_t mode = InBaseNamespace(parent, baseUri) ? 0 : 1;
  if (creator != nullptr) {
    creator->CreateEntityFrom(entity->GetName(), targetParent, mode);
  } else {
    target->CreateEntityFrom(entity->GetName(), targetParent, mode);
  }
}

void CopyAttributesInto(IModelCv* source, IModelCv* target, const WideString& baseUri) {
  ForEachAttributeToCopy(source, target, baseUri, [&](IAttributeCv* attribute, IEntityCv* targetEntity) {
    CopyAttribute(attribute, targetEntity, target, baseUri);
  });
}

// Needs a walk of its own, because an inverse may belong to an entity that the attribute pass
// reaches later.
void CopyInverseLinksInto(IModelCv* source, IModelCv* target, const WideString& baseUri) {
  ForEachAttributeToCopy(source, target, baseUri, [](IAttributeCv* attribute, IEntityCv* targetEntity) {
    if (attribute->GetDataType() != dtReference) return;
    IAttributeCv* link = targetEntity->FindAttribute(attribute->GetName());
    IAttributeCv* inverse = attribute->GetInverseAttribute();
    // The link is null when the attribute pass skipped this attribute.
    if (link != nullptr && inverse != nullptr) {
      link->SetInverseByName(inverse->GetEntity()->GetName(), inverse->GetName());
    }
  });
}

void CopyAllEnumsInto(IModelCv* source, IModelCv* target) {
  const std::int32_t count = source->GetEnumCount();
  for (std::int32_t i = 0; i < count; ++i) {
    // Encloses the item loop as well: if the third of five items throws, the new enumeration stays
    // with two items and the next one follows.
    try {
      IEnumCv* enumeration = source->GetEnum(i);
      IEnumCv* copy = CreateEnumLike(enumeration, target);
      const std::int32_t items = enumeration->GetItemCount();
      for (std::int32_t k = 0; k < items; ++k) {
        const std::int32_t value = enumeration->GetItemValueAt(k);
        copy->AddItemOptional(enumeration->GetItemNameAt(k), &value);
      }
    } catch (cErrCodeCv) {
    }
  }
}

void CopyNamespacesInto(IModelCv* source, IModelCv* target) {
  const std::int32_t count = source->GetNamespaceCount();
  for (std::int32_t i = 0; i < count; ++i) {
    // The count is read outside the try, so a code thrown there reaches the caller.
    try {
      IModelNamespaceCv* view = source->GetNamespace(i);
      target->CreateNamespace(view->GetPrefix(), view->GetUri());
    } catch (cErrCodeCv) {
    }
  }
}

}  // namespace Corvane
