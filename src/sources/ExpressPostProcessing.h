// The steps that finish a model after an EXPRESS schema was parsed.
#pragma once

#include <cstdint>

class ToEntityCv;
class ToStructureCv;

// Turns attributes that refer to a SELECT or alias TYPE (through a placeholder entity of the type's
// name) into the references or typed attributes the type stands for, removes those placeholders,
// then converts enumeration references. Does nothing when the model has no type entries. Answers 0.
std::int32_t MapExpressTypesToDataTypes(ToStructureCv& model);
// Attributes whose first target is named like an enumeration become enumeration attributes; entities
// named like an enumeration are removed.
void ConvertEnumerationReferences(ToStructureCv& model);
// Copies each entity's super-entities' attributes into it, from the top of the hierarchy down;
// answers the deepest level (1 when no entity has a super-entity). Entities more than 500 levels
// deep inherit nothing.
std::int32_t InheritSupertypeAttributes(ToStructureCv& model);
// Copies the entity's attributes into every entity below it; answers how many those are.
std::int32_t CollectSupertypes(ToStructureCv& model, ToEntityCv* entity);
