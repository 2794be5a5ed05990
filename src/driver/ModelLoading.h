// The steps by which a driver object fills its model from what the plug-in
// names: the model text, the base model and the EXPRESS schema, the store's
// name mappings, and the adjustment of the attributes by those mappings.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "values/ToIntMsgCv.h"

class ToEntityCv;
class ToInstCv;
class ToNamedValueExCv;
class ToPluginHolderCv;
class ToStructureCv;

// Reads the model text into the model (a model that holds entities already
// is left alone). The outcome goes into the status: 66 for a text too short
// or without '>', the codes of the imports, of the name maps and of the
// removal, 81 when memory runs out. Answers whether the model was changed, so
// that a failed load can be taken back.
bool ParseModelFile(ToStructureCv& model, ToPluginHolderCv& plugin, const WideString& text,
                    Corvane::ToIntMsgCv& status);

// Copies the store's "name_map" instances, with the "attribute_map" instances
// they reference, into the model, and marks the mapped attributes that a
// parent also has. 0, or the plug-in's code for counting or listing the
// "name_map" instances; the records the plug-in hands over are freed on every
// path. Throws std::bad_alloc when memory runs out.
std::int32_t LoadNameMapsFromPlugin(ToStructureCv& model, ToPluginHolderCv& plugin);
// Removes, in the entities of the application model, the inherited
// attributes that no attribute map names, except "instance_attributes".
// Answers 0.
std::int32_t RemoveUnmappedAttributes(ToStructureCv& model);
// Gives a parent of the application model the alias that a child's attribute
// map gives an attribute of the same stored name, where the parent has none.
void ApplyAliasNames(ToStructureCv& model);
// The "attribute_map" instance of the entity (by its stored name) and the
// stored attribute name, both compared exactly; null when there is none.
ToInstCv* FindAttributeMapInstance(ToStructureCv& model, ToEntityCv* entity, const WideString& attributeName);
// Marks the attribute inherited (property 0 := 2) when the entity's parent has
// an attribute of the same stored name.
void MarkInheritedAttribute(ToStructureCv& model, const WideString& entityName,
                            const WideString& attributeName);

// The base model that the driver's model and the host's model are given:
// the kind "ASAM" in version "29", whatever the model text says.
const WideString& BaseModelKind();
const WideString& BaseModelVersion();

// The text without its leading units that the set holds.
WideString TrimLeadingChars(const WideString& text, const WideString& set);
// The first element of a text answer, or an empty text for an empty answer
// or one of another type.
WideString FirstText(const ToNamedValueExCv& value);
