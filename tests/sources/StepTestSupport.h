// Helpers of the STEP and writer tests: a printed form of a model's instances and values, and the
// text of written files.
#pragma once

#include <string>

#include "store/ToStructureCv.h"

namespace step_test {

// Every instance of every entity in model order as "ENTITY #k: attribute=value ...": lists in
// brackets, unset positions "-", references as the target's entity and position, times as their
// 23-digit text, enumeration texts in capitals as the file carries them. With `lengths` each list shows its channel length as well. Values of the attributes
// named in `skip` (blank-separated) are left out.
std::string PrintInstances(ToStructureCv& model, bool lengths, const std::string& skip = "");

}  // namespace step_test
