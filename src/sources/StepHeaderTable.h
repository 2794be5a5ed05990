// The attributes of the STEP header entities, which the reader makes for the header records it
// meets and the writer for the three it writes; every one has data type 8 (text).
#pragma once

#include <cstdint>

struct StepHeaderAttributeRow {
  const char* record;  // the record name in small letters
  const char* attribute;
  // The reader makes every list as a sequence; the writer makes schema_identifiers single-valued.
  std::int32_t readerSequenceFlag;
  std::int32_t writerSequenceFlag;
  std::int32_t minimum;
  std::int32_t maximum;
  // What the writer puts into a new instance at positions 1 and 2; null at position 1 stands for
  // what the writing gives (its time stamp, its schema name).
  const char* writerValues[2];
};

constexpr StepHeaderAttributeRow kStepHeaderAttributes[] = {
    {"file_description", "description", 1, 1, 1, 0, {"STEP Export", nullptr}},
    {"file_description", "implementation_level", 0, 0, 1, 1, {"2;1", nullptr}},
    {"file_name", "name", 0, 0, 1, 1, {"STEP Physical File", nullptr}},
    {"file_name", "time_stamp", 0, 0, 1, 1, {nullptr, nullptr}},
    {"file_name", "author", 1, 1, 1, 0, {" ", nullptr}},
    {"file_name", "organization", 1, 1, 1, 0, {"Ostrevo", "Corvane"}},
    {"file_name", "preprocessor_version", 0, 0, 1, 1, {"2.5", nullptr}},
    {"file_name", "originating_system", 0, 0, 1, 1, {"Corvane", nullptr}},
    {"file_name", "authorisation", 0, 0, 1, 1, {" ", nullptr}},
    {"file_schema", "schema_identifiers", 1, 0, 1, 1, {nullptr, nullptr}},
};

// The schema name under which header entities are made, so that the writers can tell them apart.
constexpr char kHeaderSchemaName[] = "header_schema";
