// The data-type codes of values: one table of rows that the enumeration, the
// element types, the sizes, the names and the typed accessors of the value
// arrays all expand. Element types appear here only as words; the headers
// that expand a row with its element type include their declarations.
#pragma once

// Row: R(X, code, enumerator, accessor, short name (nullptr: none), element
// type, ASAM ODS name (nullptr: none)). The accessor names the typed members
// of the value arrays (SetI32, GetI32, ...); codes without elements have none
// that is used.
#define OSTREVO_VALUE_TYPE_ROWS_LOW(R, X)                          \
  R(X, 1, dtByte, Byte, "Byte", std::uint8_t, "DT_BYTE")           \
  R(X, 2, dtI16, I16, "I16", std::int16_t, "DT_SHORT")             \
  R(X, 3, dtI32, I32, "I32", std::int32_t, "DT_LONG")              \
  R(X, 4, dtI64, I64, "I64", std::int64_t, "DT_LONGLONG")          \
  R(X, 5, dtR32, R32, "R32", float, "DT_FLOAT")                    \
  R(X, 6, dtR64, R64, "R64", double, "DT_DOUBLE")                  \
  R(X, 7, dtTime, Time, "Time", Corvane::ToTimeCv, "DT_DATE")      \
  R(X, 8, dtText, Text, "Text", WideString, "DT_STRING")           \
  R(X, 9, dtReference, Reference, nullptr, Corvane::IUnknown*, "DT_ID")
#define OSTREVO_VALUE_TYPE_ROWS_HIGH(R, X)           \
  R(X, 11, dtU64, U64, "U64", std::uint64_t, nullptr) \
  R(X, 12, dtU32, U32, nullptr, std::uint32_t, nullptr) \
  R(X, 13, dtU16, U16, nullptr, std::uint16_t, nullptr) \
  R(X, 14, dtI8, I8, nullptr, std::int8_t, nullptr)

// Every code, in code order.
#define OSTREVO_DATA_TYPE_ROWS(R, X)                         \
  R(X, 0, dtNone, None, "NoTyp", NoElement, "DT_UNKNOWN")     \
  OSTREVO_VALUE_TYPE_ROWS_LOW(R, X)                          \
  R(X, 10, dtBlob, Blob, nullptr, NoElement, "DT_BLOB")      \
  OSTREVO_VALUE_TYPE_ROWS_HIGH(R, X)

// X(code, enumerator, short name, element type, ASAM ODS name) for every code.
#define OSTREVO_DATA_TYPE_COLUMNS(X, code, name, accessor, shortName, Element, odsName) \
  X(code, name, shortName, Element, odsName)
#define OSTREVO_DATA_TYPES(X) OSTREVO_DATA_TYPE_ROWS(OSTREVO_DATA_TYPE_COLUMNS, X)

// X(accessor, element type) for the codes whose arrays hold elements.
#define OSTREVO_VALUE_TYPE_COLUMNS(X, code, name, accessor, shortName, Element, odsName) X(accessor, Element)
#define OSTREVO_VALUE_TYPES(X)                              \
  OSTREVO_VALUE_TYPE_ROWS_LOW(OSTREVO_VALUE_TYPE_COLUMNS, X) \
  OSTREVO_VALUE_TYPE_ROWS_HIGH(OSTREVO_VALUE_TYPE_COLUMNS, X)
