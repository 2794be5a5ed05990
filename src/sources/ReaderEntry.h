// The door to the EXPRESS/STEP reader.
#pragma once

#include <cstdint>
#include <cstdio>

#include "kx/pvl/Strings.h"

class ToStructureCv;

// Reads an EXPRESS schema or a STEP physical file into the model, with the read log (the model's
// log file name) when logFlag is not 0. Answers 0; 62 when the file cannot be opened; 65 when it
// does not parse or the scanner cannot go on; 81 when memory runs out. What was built before a
// failure stays in the model.
std::int32_t ReadStepOrExpressFile(ToStructureCv& model, const WideString& path, std::int32_t logFlag);
// Reads one section of an open stream, up to a line "END-ISO-10303-21;" or "END_SCHEMA;", through a
// temporary copy. Answers as ReadStepOrExpressFile, and 29 without a model, 80 without a stream; 62
// when no temporary copy can be made. The log gets no status line.
std::int32_t ReadStepOrExpressSection(ToStructureCv* model, std::FILE* stream, std::int32_t logFlag);
// The read of an open input that both entries share; the input stays open. With statusLine the log
// ends with the parser's answer.
std::int32_t ReadExchangeStream(ToStructureCv& model, std::FILE* input, std::int32_t logFlag, bool statusLine);
