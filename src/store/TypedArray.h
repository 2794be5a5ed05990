// Element arrays of one data type that the selection filter reads instance values into.
#pragma once

#include <cstdint>

// FreeTypedArray, which frees them, lives with the instance value store.
#include "store/ToInstInCv.h"

// Count elements of the data type's channel element, made with new T[] for FreeTypedArray: numbers
// zero-filled, unset points in time for 7, empty texts for 8, null instance pointers for 9. Null for a
// type without channels (0, 10, 12 to 14), a negative count, or when memory runs out.
void* NewTypedArray(std::int32_t type, std::int32_t count);
