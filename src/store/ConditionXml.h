// The selection filter's conditions as a small XML text of query functions, and the data type that a
// dotted attribute path names.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "store/ToFilterCv.h"

namespace Corvane {
class IEntityCv;
}

// One condition: a tab, then a "q:function" element named by the operator's text holding the
// "q:identifier" element of the path and the "q:constant" element of the last step's first value.
// Empty when the last step has no value.
WideString QueryConditionToXml(const ToFilterCv::Condition& condition);

// Every operand condition of the filter, each after a line break, in one "q:function" element named
// "AND"; empty for no filter.
WideString QueryConditionsToXml(const ToFilterCv* filter);

// Appends "<tag attributes>content</tag>" with the tag trimmed of blanks at both ends (and no blank
// before empty attributes); nothing when the trimmed tag is empty. Content and attributes are taken as
// they are.
void WriteXmlElement(WideString& out, const WideString& tag, const WideString& content,
                     const WideString& attributes);

// The data type of the attribute that a dotted path of stored names names, each name sought in the
// entity reached so far and, depth first, in its sub-entities. Throws 22 for no entity, 35 for a name
// that no entity has, 23 for a step through an attribute that is not a reference, and whatever the
// interfaces throw.
std::int32_t GetPathDataType(const WideString& path, Corvane::IEntityCv* entity);
