/*
 * Turns a status number into its enumerator's spelling through a switch expanded from the row
 * table.
 */
#include "values/StatusCodes.h"

const char* StatusCodeName(std::int32_t code) {
  switch (code) {
#define OSTREVO_STATUS_CASE(name, value) \
  case value:                            \
    return #name;
    OSTREVO_STATUS_CODES(OSTREVO_STATUS_CASE)
#undef OSTREVO_STATUS_CASE
  }
  return nullptr;
}
