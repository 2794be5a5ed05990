// The driver's own records and plug-in function types against the C header
// that plug-ins are written with (both from the header's one list of the
// functions): every layout and every signature must agree in size, field by
// field and argument by argument, on each build.
#include <cstddef>
#include <type_traits>

#include "driver/ExchangeRecords.h"
#include "driver/PluginFunctions.h"
#include "driver/ToIntMsgExCv.h"
#include "driver/ToNamedValueExCv.h"
#include "driver/ToValueExCv.h"
#include "values/StatusCodes.h"

namespace {

template <typename A, typename B>
constexpr bool SameSize() {
  return sizeof(A) == sizeof(B) && std::is_pointer<A>::value == std::is_pointer<B>::value;
}

template <typename A, typename B>
struct SameShape : std::false_type {};

template <typename R1, typename... A1, typename R2, typename... A2>
struct SameShape<R1(CV_STDCALL*)(A1...), R2(CV_STDCALL*)(A2...)> {
  static constexpr bool Arguments() {
    if constexpr (sizeof...(A1) != sizeof...(A2)) {
      return false;
    } else {
      return (SameSize<A1, A2>() && ...);
    }
  }
  static constexpr bool value = SameSize<R1, R2>() && Arguments();
};

#define OSTREVO_CHECK_FUNCTION(name, parameters) \
  static_assert(SameShape<::name##Fn, cabi::name##Fn>::value, #name " differs from the C header");
OSTREVO_PLUGIN_FUNCTIONS(OSTREVO_CHECK_FUNCTION)
#undef OSTREVO_CHECK_FUNCTION

static_assert(sizeof(NarrowString) == sizeof(cabi::NarrowString), "narrow string");

static_assert(sizeof(ToIntMsgExCv) == sizeof(cabi::ToIntMsgExCv) &&
                  offsetof(ToIntMsgExCv, text) == offsetof(cabi::ToIntMsgExCv, text),
              "status record");

static_assert(sizeof(ToInstExIdCv) == sizeof(cabi::ToInstExIdCv) &&
                  offsetof(ToInstExIdCv, entityName) == offsetof(cabi::ToInstExIdCv, entityName) &&
                  offsetof(ToInstExIdCv, id) == offsetof(cabi::ToInstExIdCv, id) &&
                  offsetof(ToInstExIdCv, reserved) == offsetof(cabi::ToInstExIdCv, reserved),
              "instance identifier record");

static_assert(sizeof(ToTimeExCv) == sizeof(cabi::ToTimeExCv) &&
                  offsetof(ToTimeExCv, fraction) == offsetof(cabi::ToTimeExCv, fraction),
              "time element");

// The value records are classes with private fields: their sizes are checked
// here, the order of their fields by the exchange tests.
static_assert(sizeof(ToValueExCv) == sizeof(cabi::ToValueExCv), "value record");
static_assert(sizeof(ToNamedValueExCv) == sizeof(cabi::ToNamedValueExCv), "named value record");
static_assert(offsetof(cabi::ToNamedValueExCv, start) == sizeof(cabi::ToValueExCv), "named value start");

static_assert(ToValueExCv::kReserved == CV_VALUE_RESERVED && ToValueExCv::kBorrowed == CV_VALUE_BORROWED,
              "value record flags");
constexpr int kTypePairs[][2] = {
    {cabi::CV_TYPE_BYTE, dtByte}, {cabi::CV_TYPE_I16, dtI16},   {cabi::CV_TYPE_I32, dtI32},
    {cabi::CV_TYPE_I64, dtI64},   {cabi::CV_TYPE_R32, dtR32},   {cabi::CV_TYPE_R64, dtR64},
    {cabi::CV_TYPE_TIME, dtTime}, {cabi::CV_TYPE_TEXT, dtText}, {cabi::CV_TYPE_REFERENCE, dtReference}};
constexpr bool SameTypes() {
  for (const auto& pair : kTypePairs) {
    if (pair[0] != pair[1]) return false;
  }
  return true;
}
static_assert(SameTypes(), "exchange types");

}  // namespace
