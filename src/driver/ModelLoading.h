// The steps by which a driver object fills its model from what the plug-in
// names: the model text, the base model and the EXPRESS schema, the store's
// name mappings, and the adjustment of the attributes by those mappings.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "values/ToIntMsgCv.h"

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

// The base model that the driver's model and the host's model are given:
// the kind "ASAM" in version "29", whatever the model text says.
const WideString& BaseModelKind();
const WideString& BaseModelVersion();

// The text without its leading units that the set holds.
WideString TrimLeadingChars(const WideString& text, const WideString& set);
// The first element of a text answer, or an empty text for an empty answer
// or one of another type.
WideString FirstText(const ToNamedValueExCv& value);
