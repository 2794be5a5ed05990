// The EXPRESS writer: a model's entities, attributes, enumerations and the defined types its
// attributes need, as a schema text that the reader reads back; and the time stamp that both writers
// put into their files.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "kx/pvl/Strings.h"

class ToEntityCv;
class ToStructureCv;

// The declaration an attribute needs after its entity (the code WriteExpressAttributeType sets):
// none, the t_date or t_unknown type, a select named after the attribute; a positive number n is
// the select of type-table entry n, and -n names entry n without declaring it.
enum ExpressTypeCode : std::int32_t {
  kExpressNoType = 0,
  kExpressDateType = 32000,
  kExpressAttributeSelect = 32001,
  kExpressUnknownType = 32032,
};

// Writes the schema file; the flag is not used. Answers 0; 60 when the file cannot be opened for
// writing (nothing is written then); 81 when memory runs out and 65 when a name cannot be converted
// to the system code page, with the file written so far.
std::int32_t WriteExpressSchema(ToStructureCv& model, const WideString& path, std::int32_t flag);

// The declaration of the entity's attribute (1-based) without its ";", and its code in
// codes[number - 1].
WideString WriteExpressAttributeType(ToStructureCv& model, ToEntityCv& entity, std::int32_t number,
                                     std::int32_t* codes);

// The current local time as "Sat, 19. Dec 2026 / 11:58:58".
std::string StepTimeStamp();
// The same for a broken-down time: the fields of the runtime's 24-character time text
// ("Sat Dec 19 11:58:58 2026") rearranged.
std::string StepTimeStampOf(const std::tm& local);
