// The copy of a model into another object that serves the model interfaces,
// such as the host's own model. Both sides are reached through the interface
// slots alone. The base model (the namespace of the source's "aoany") is not
// copied: the target imports its own; namespaces, enumerations, entities,
// attributes and inverse links outside it are copied, by application names.
#pragma once

#include <vector>

#include "kx/pvl/Strings.h"

namespace Corvane {

class IEntityCv;
class IModelCv;
class IModelNamespaceCv;

// Throws a ToIntMsgCv with code 42 when "aoany" has no namespace or when the
// entities cannot all be created; every code that an interface throws outside
// the per-attribute steps passes through. What was created stays.
void CopyModelInto(IModelCv* source, IModelCv* target, const WideString& kind, const WideString& version);

// Pass 1: enumerations outside the base namespace, with their items.
void CopyEnumsInto(IModelCv* source, IModelCv* target, const WideString& baseUri);
// Pass 2: creates the entities whose parents the target has, and runs again
// on the rest while each pass creates something.
void CopyEntitiesInPasses(const std::vector<IEntityCv*>& entities, IModelCv* target,
                          const WideString& baseUri);
// Creates one entity through the creator (the target model when `creator` is
// null, else that namespace view of it), or lists it as pending while the
// target lacks its parent.
void CopyEntityInto(IEntityCv* entity, IModelCv* target, std::vector<IEntityCv*>& pending,
                    IModelNamespaceCv* creator, const WideString& baseUri);
// Pass 3: the attributes of every entity of the target outside the base
// namespace; an attribute whose handling throws a code is skipped.
void CopyAttributesInto(IModelCv* source, IModelCv* target, const WideString& baseUri);
// Pass 4: the inverse links of the reference attributes.
void CopyInverseLinksInto(IModelCv* source, IModelCv* target, const WideString& baseUri);

// Every enumeration, in its namespace where it has one; a code thrown for one
// skips it.
void CopyAllEnumsInto(IModelCv* source, IModelCv* target);
// Every namespace (prefix and URI); a code thrown for one skips it.
void CopyNamespacesInto(IModelCv* source, IModelCv* target);

}  // namespace Corvane
