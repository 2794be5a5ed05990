// The URI of the base-model namespace. The builder gives it to the namespace that holds the base model,
// and the model's import takes it as a kind that builds the base model. A host's own base model must
// carry the same URI for the model copy to recognise it.
#pragma once

#include "store/ToAttributeCv.h"

namespace Corvane {

inline constexpr AsciiWide<sizeof("http://www.ostrevo.org/DataModels/ZAM/1_0")> kBaseModelUri(
    "http://www.ostrevo.org/DataModels/ZAM/1_0");

}  // namespace Corvane
