// The data-type codes of values in one table of rows, and the element type
// of each code for the code that dispatches on it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "kx/pvl/Strings.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace Corvane {
class IUnknown;
}

// Element type of codes without elements.
struct NoElement {};

// The rows are in values/DataTypeRows.h (through values/StatusCodes.h).

template <std::int32_t Code>
struct DataTypeElement {
  typedef NoElement Type;
};
#define OSTREVO_DATA_TYPE_ELEMENT(code, name, shortName, Element, odsName) \
  template <>                                                              \
  struct DataTypeElement<code> {                                           \
    typedef Element Type;                                                  \
  };
OSTREVO_DATA_TYPES(OSTREVO_DATA_TYPE_ELEMENT)
#undef OSTREVO_DATA_TYPE_ELEMENT

template <typename T>
struct ElementSizeOf {
  static constexpr std::uint32_t value = sizeof(T);
};
template <>
struct ElementSizeOf<NoElement> {
  static constexpr std::uint32_t value = 0;
};

// The code of an element type; 0 for NoElement and types outside the table.
template <typename T>
constexpr std::int32_t DataTypeCodeOf() {
#define OSTREVO_DATA_TYPE_CODE(c, name, shortName, Element, odsName) \
  if (std::is_same<T, Element>::value && c != 10) return c;
  OSTREVO_DATA_TYPES(OSTREVO_DATA_TYPE_CODE)
#undef OSTREVO_DATA_TYPE_CODE
  return 0;
}

// Element size in bytes of a code; 0 for codes without elements and codes
// outside the table.
constexpr std::uint32_t DataTypeSize(std::int32_t code) {
#define OSTREVO_DATA_TYPE_SIZE(c, name, shortName, Element, odsName) \
  if (code == c) return ElementSizeOf<Element>::value;
  OSTREVO_DATA_TYPES(OSTREVO_DATA_TYPE_SIZE)
#undef OSTREVO_DATA_TYPE_SIZE
  return 0;
}

namespace detail {
template <typename Element>
struct ElementCall {
  template <typename F>
  static bool Run(F& f) {
    f(static_cast<Element*>(nullptr));
    return true;
  }
};
template <>
struct ElementCall<NoElement> {
  template <typename F>
  static bool Run(F&) {
    return false;
  }
};
}  // namespace detail

// Calls `f(T*)` with a null pointer of the element type of `code` (1 to 9 and
// 11 to 14); answers false, without calling, for any other code.
template <typename F>
bool DispatchDataType(std::int32_t code, F&& f) {
  switch (code) {
#define OSTREVO_DATA_TYPE_CASE(c, name, shortName, Element, odsName) \
  case c:                                                            \
    return detail::ElementCall<Element>::Run(f);
    OSTREVO_DATA_TYPES(OSTREVO_DATA_TYPE_CASE)
#undef OSTREVO_DATA_TYPE_CASE
    default:
      return false;
  }
}
