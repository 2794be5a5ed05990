// The texts of values in a STEP physical file as the writer puts them, so that the reader reads the
// same values back.
#pragma once

#include <cstdint>
#include <string>

#include "kx/pvl/Strings.h"
#include "values/ToTimeCv.h"

// The text of a 64-bit float with `digits` significant digits (1 to 17): always a decimal point,
// an exponent without "+" and leading zeros, trailing zeros of the mantissa dropped («1.5», "100.",
// «1.E20», «1.E-5»). Answers its length; 0 and an empty text for a value that is not finite, which no
// real text of the file can carry.
std::int32_t StepRealText(double value, std::int32_t digits, std::string& text);

// The text between the quotes of a string parameter: the low eight bits of each character, bytes
// outside 0x20 to 0x7E as "/X/" and two capital hexadecimal digits, a quote doubled, and a "/" that
// would begin such an escape as "/X/2F".
void AppendStepString(std::string& out, const WideString& text);

// The 23-digit time text without its trailing "000" groups (nanoseconds, then microseconds, then
// milliseconds).
std::string StepTimeText(const Corvane::ToTimeCv& time);
