// Plain records that cross the plug-in boundary, with their fixed layouts:
// the instance identifier and the time element. The value arrays are in
// ToValueExCv.h and ToNamedValueExCv.h, the status record in ToIntMsgExCv.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "driver/ToIntMsgExCv.h"
#include "kx/pvl/Strings.h"
#include "platform/NarrowString.h"

class ToStructureCv;

namespace Corvane {
class IPluginInstanceCv;
class ToTimeCv;
}  // namespace Corvane

struct ToInstExIdCv;

// A time element: seconds counted from the year-0 origin, split in two.
struct ToTimeExCv {
  double whole = 0.0;
  double fraction = 0.0;

  static ToTimeExCv FromTime(const Corvane::ToTimeCv& time);
  void ToTime(Corvane::ToTimeCv& time) const;
};

// The element types of the exchange types 1 to 9: X(code, element).
#define OSTREVO_EXCHANGE_TYPES(X) \
  X(1, std::uint8_t)              \
  X(2, std::int16_t)              \
  X(3, std::int32_t)              \
  X(4, std::int64_t)              \
  X(5, float)                     \
  X(6, double)                    \
  X(7, ToTimeExCv)                \
  X(8, NarrowString)              \
  X(9, ToInstExIdCv*)

// Calls `f(T*)` with a null pointer of the element type of an exchange type;
// answers false, without calling, for a type outside 1 to 9.
template <typename F>
bool DispatchExchangeType(std::int32_t type, F&& f) {
  switch (type) {
#define OSTREVO_EXCHANGE_TYPE_CASE(code, Element) \
  case code:                                      \
    f(static_cast<Element*>(nullptr));            \
    return true;
    OSTREVO_EXCHANGE_TYPES(OSTREVO_EXCHANGE_TYPE_CASE)
#undef OSTREVO_EXCHANGE_TYPE_CASE
    default:
      return false;
  }
}

// Bytes of one element of an exchange type; 0 outside 1 to 9.
std::size_t ExchangeElementSize(std::int32_t type);
// The host's data-type code of an exchange type: the type itself for 1 to 9, else 0.
std::int32_t ExchangeTypeToHostType(std::int32_t type);


// An instance identifier as the plug-in names it.
struct ToInstExIdCv {
  // Attached by the plug-in; carried to the host and back unread.
  NarrowString firstText;
  // The entity's name as the store names it.
  NarrowString entityName;
  std::int32_t id = 0;
  std::int32_t reserved = 0;

  // Frees the record and its strings; null is ignored.
  static void Delete(ToInstExIdCv* record);
  // A new record for the host's identifier: its texts in ANSI, the entity's
  // application name turned into the store's name through the model (none:
  // unchanged). Null when the record cannot be made.
  static ToInstExIdCv* FromPluginInstance(Corvane::IPluginInstanceCv* instance, ToStructureCv* model);
  // A new identifier for the host with count 1, the entity's store name
  // turned into its application name. Null when it cannot be made; *code
  // (when given) then says why: 81 without memory, 20 for a text without a
  // UTF-16 form.
  Corvane::IPluginInstanceCv* ToPluginInstance(ToStructureCv* model, std::int32_t* code = nullptr) const;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ToInstExIdCv) == 16, "instance identifier record is 16 bytes");
static_assert(offsetof(ToInstExIdCv, entityName) == 4 && offsetof(ToInstExIdCv, id) == 8 &&
                  offsetof(ToInstExIdCv, reserved) == 12,
              "instance identifier fields at 0, 4, 8 and 12");
#endif
static_assert(sizeof(ToTimeExCv) == 16 && offsetof(ToTimeExCv, fraction) == 8, "time element is 16 bytes");
