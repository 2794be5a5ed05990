// Names between the host's application names and the store's own names,
// through the name maps of the driver's model.
#pragma once

#include "kx/pvl/Strings.h"

class ToStructureCv;

namespace Corvane {
class IAttributeCv;
class IEntityCv;
}  // namespace Corvane

// An entity's application name turned into the store's name, and back. A name
// without a mapping (or without a model) stays as it is.
const WideString& StoredEntityName(ToStructureCv* model, const WideString& applicationName);
const WideString& ApplicationEntityName(ToStructureCv* model, const WideString& storedName);

// The store's name of a host entity: its application name turned into the store's name.
WideString GetStorageEntityName(Corvane::IEntityCv* entity, ToStructureCv* model);
// The store's name of a host attribute: its application name translated by the
// attribute map of its entity in the driver's model, or, when that model lacks
// the entity, the attribute's own stored name.
WideString GetStorageAttributeName(Corvane::IAttributeCv* attribute, ToStructureCv* model);
