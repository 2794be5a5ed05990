// An entity's index of attributes by stored name, to 1-based positions.
#pragma once

#include <cstdint>

#include "store/ToNameIndexCv.h"

// Find answers 0 when no attribute has the name.
using ToAttributeNameIndexCv = ToNameIndexCv<std::int32_t>;
