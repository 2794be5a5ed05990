// Names of the data-type codes and their element sizes.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "values/DataTypeTable.h"

// "byte_attribute" ... "string_attribute"; empty for other codes (4 among them).
WideString DataTypeToAttributeName(std::int32_t code);
// The inverse, compared exactly; 0 for other texts and a null text.
std::int32_t AttributeNameToDataType(const unsigned short* text);
std::int32_t AttributeNameToDataType(const WideString& text);
// "byte_sequence" ... "string_sequence" after folding 4, 11, 12, 13 to 6 and 14 to 2.
WideString DataTypeToSequenceName(std::int32_t code);
// ASAM ODS name; "DT_UNKNOWN" for 9, 11 to 14 and codes outside the table.
WideString DataTypeToDtName(std::int32_t code);
// ASAM ODS name, compared exactly, to code; 0 for other texts and a null text.
std::int32_t DtNameToDataType(const unsigned short* text);
std::int32_t DtNameToDataType(const WideString& text);
// "Byte", "I16", ...; "undefined" for a code without a short name.
const char* DataTypeShortName(std::int32_t code);
