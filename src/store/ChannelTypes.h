// The ten element types of value channels, in the order every family of the
// store lists them, and the one dispatch from a data-type code to its type.
#pragma once

#include <cstdint>

#include "values/DataTypeTable.h"
#include "values/StatusCodes.h"

class ToInstCv;

// Rows: data-type code, in the channel order u8, i16, i32, R32, R64,
// reference, text, time, i64, u64.
#define OSTREVO_CHANNEL_CODES(X) X(1) X(2) X(3) X(5) X(6) X(9) X(8) X(7) X(4) X(11)

// The element of a channel of a code: that of the data-type table, except
// that a channel refers to instances, not to interfaces.
template <std::int32_t Code>
struct ChannelElement {
  typedef typename DataTypeElement<Code>::Type Type;
};
template <>
struct ChannelElement<dtReference> {
  typedef ToInstCv* Type;
};

// The data-type code of a channel element type.
template <typename T>
constexpr std::int32_t ChannelTypeCode() {
  return DataTypeCodeOf<T>();
}
template <>
constexpr std::int32_t ChannelTypeCode<ToInstCv*>() {
  return dtReference;
}

// Whether channels exist for the code (1 to 9 and 11).
constexpr bool IsChannelType(std::int32_t code) {
#define OSTREVO_CHANNEL_IS(c) \
  if (code == c) return true;
  OSTREVO_CHANNEL_CODES(OSTREVO_CHANNEL_IS)
#undef OSTREVO_CHANNEL_IS
  return false;
}

// Calls `f(T*)` with a null pointer of the channel element type of `code`;
// answers false, without calling, for a code without channels.
template <typename F>
bool DispatchChannelType(std::int32_t code, F&& f) {
  switch (code) {
#define OSTREVO_CHANNEL_CASE(c)                                 \
  case c:                                                       \
    f(static_cast<typename ChannelElement<c>::Type*>(nullptr)); \
    return true;
    OSTREVO_CHANNEL_CODES(OSTREVO_CHANNEL_CASE)
#undef OSTREVO_CHANNEL_CASE
    default:
      return false;
  }
}
