// The one numbering of outcomes, and the element-type codes of values.
#pragma once

#include <cstdint>

#include "values/DataTypeRows.h"

// Rows: enumerator, code. Expanded into the enumeration and into the name lookup.
#define OSTREVO_STATUS_CODES(X) \
  X(cErrOk, 0)                  \
  X(cErrNotImplemented, 1)      \
  X(cErrAttributeIndex, 11)     \
  X(cErrOutOfRange, 14)         \
  X(cErrInvalidMode, 15)        \
  X(cErrNotExternal, 16)        \
  X(cErrAlreadySet, 17)         \
  X(cErrDataType, 20)           \
  X(cErrNotAvailable, 21)       \
  X(cErrBaseModelEntity, 22)    \
  X(cErrNotApplicable, 23)      \
  X(cErrNotSupported, 24)       \
  X(cErrValueNotSet, 26)        \
  X(cErrEnumeration, 27)        \
  X(cErrNoModel, 29)            \
  X(cErrWriteHeader, 30)        \
  X(cErrEntityNotFound, 31)     \
  X(cErrSuperEntity, 32)        \
  X(cErrSubEntity, 33)          \
  X(cErrInstanceNotFound, 34)   \
  X(cErrAttributeNotFound, 35)  \
  X(cErrNoChannel, 37)          \
  X(cErrCreateFailed, 39)       \
  X(cErrHasInstances, 40)       \
  X(cErrExternalInstance, 41)   \
  X(cErrModelState, 42)         \
  X(cErrDuplicate, 50)          \
  X(cErrAttributeExists, 51)    \
  X(cErrOpenFailed, 60)         \
  X(cErrDriverUnsupported, 61)  \
  X(cErrInputOpenFailed, 62)    \
  X(cErrFailed, 65)             \
  X(cErrModelText, 66)          \
  X(cErrNoStream, 80)           \
  X(cErrOutOfMemory, 81)        \
  X(cErrNotBound, 82)           \
  X(cErrFilterCondition, 151)   \
  X(cErrNoFilter, 152)          \
  X(cErrFilterCloseParen, 154)  \
  X(cErrFilterOpenParen, 155)   \
  X(cErrFilterSyntax, 156)      \
  X(cErrUnknownSelector, 157)   \
  X(cErrConditionValue, 158)

// 32 bits wide: thrown as a bare 4-byte value by interfaces and value arrays.
enum cErrCodeCv : std::int32_t {
#define OSTREVO_STATUS_ENUMERATOR(name, code) name = code,
  OSTREVO_STATUS_CODES(OSTREVO_STATUS_ENUMERATOR)
#undef OSTREVO_STATUS_ENUMERATOR
};

// Enumerator name of a status code, or nullptr for a number outside the set.
const char* StatusCodeName(std::int32_t code);

enum DataTypeCodeCv : std::int32_t {
#define OSTREVO_DATA_TYPE_ENUMERATOR(code, name, shortName, Element, odsName) name = code,
  OSTREVO_DATA_TYPES(OSTREVO_DATA_TYPE_ENUMERATOR)
#undef OSTREVO_DATA_TYPE_ENUMERATOR
};
