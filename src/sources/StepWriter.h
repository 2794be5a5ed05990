// The STEP writer: a model's instances as a STEP physical file in the form the reader reads, its
// header from the model's header entities (made and filled when they are missing).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "kx/pvl/Strings.h"

class ToInstCv;
class ToStructureCv;

// Opens the path for writing and writes the file. The flag is not used; a schema text that is not
// empty replaces the schema name in the FILE_SCHEMA record. Answers 60 when the file cannot be
// opened (nothing is written then), else WriteStepPhysicalFile's answer.
std::int32_t WriteStepFile(ToStructureCv& model, const WideString& path, std::int32_t flag,
                           const WideString& schemaText);

// Writes the file into the open stream. Answers 0; 30 when a header instance cannot be had (the file
// then holds its first two lines); 81 when memory runs out.
std::int32_t WriteStepPhysicalFile(ToStructureCv& model, std::FILE* file, const WideString& path, std::int32_t flag,
                                   const WideString& schemaText);

// Finds or makes the three header entities ("file_description", "file_name", "file_schema") and
// the instance of each that the file is written from: the last one an entity has, else a new one
// filled with the writer's values. A step that fails leaves the remaining instances null. The model's
// schema name is the schema name afterwards when an entity was made.
void FillStepHeader(ToStructureCv& model, const WideString& path, const std::string& timeStamp,
                    const WideString& schemaName, ToInstCv*& description, ToInstCv*& name, ToInstCv*& schema);
