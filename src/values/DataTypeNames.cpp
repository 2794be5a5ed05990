/*
 * Translates between data-type codes and their textual names by linear search through constant
 * tables. Two tables are written out here, and two are expanded from the shared data-type rows, so
 * a new row there appears in them by itself. Code-to-name lookups end in an empty text or a fixed
 * fallback, and name-to-code lookups end in 0, so an unknown input is not reported as an error.
 */
#include "values/DataTypeNames.h"

namespace {

struct NameRow {
  std::int32_t code;
  const char* name;
};

constexpr NameRow kAttributeNames[] = {
    {1, "byte_attribute"},   {2, "short_attribute"}, {3, "long_attribute"},   {5, "float_attribute"},
    {6, "double_attribute"}, {7, "time_attribute"},  {8, "string_attribute"},
};

constexpr NameRow kSequenceNames[] = {
    {1, "byte_sequence"},   {2, "short_sequence"}, {3, "long_sequence"},   {5, "float_sequence"},
    {6, "double_sequence"}, {7, "time_sequence"},  {8, "string_sequence"},
};

// ASAM ODS names that map to a code without being that code's own name.
constexpr NameRow kDtNameAliases[] = {
    {2, "DT_BOOLEAN"}, {5, "DT_COMPLEX"},           {6, "DT_DCOMPLEX"},
    {1, "DT_BYTESTR"}, {8, "DT_EXTERNALREFERENCE"}, {8, "DT_ENUM"},
};

// Codes without an ODS name still get a row, with a null name.
#define OSTREVO_DT_NAME_ROW(c, name, shortName, Element, odsName) {c, odsName},
constexpr NameRow kDtNames[] = {OSTREVO_DATA_TYPES(OSTREVO_DT_NAME_ROW)};
#undef OSTREVO_DT_NAME_ROW

#define OSTREVO_SHORT_NAME_ROW(c, name, shortName, Element, odsName) {c, shortName},
constexpr NameRow kShortNames[] = {OSTREVO_DATA_TYPES(OSTREVO_SHORT_NAME_ROW)};
#undef OSTREVO_SHORT_NAME_ROW

// Exact comparison of wide text with an ASCII literal, without a conversion.
bool EqualsAscii(const unsigned short* text, const char* ascii) {
  // A shorter text stops the loop at its terminator, which differs from the expected character, so
  // nothing beyond it is read. The check after the loop rejects longer texts such as
  // "byte_attribute2".
  for (; *ascii != '\0'; ++text, ++ascii) {
    if (*text != static_cast<unsigned char>(*ascii)) return false;
  }
  return *text == 0;
}

// Null means either no row for the code or a row without a name; callers treat both alike.
template <std::size_t N>
const char* NameOf(const NameRow (&rows)[N], std::int32_t code) {
  for (const NameRow& row : rows) {
    if (row.code == code) return row.name;
  }
  return nullptr;
}

// Rows without a name are skipped, and code is written only on a match, so the caller's preset 0
// survives a failed search.
template <std::size_t N>
bool CodeOf(const NameRow (&rows)[N], const unsigned short* text, std::int32_t& code) {
  for (const NameRow& row : rows) {
    if (row.name != nullptr && EqualsAscii(text, row.name)) {
      code = row.code;
      return true;
    }
  }
  return false;
}

WideString Wide(const char* ascii) { return ascii != nullptr ? WideString(ascii) : WideString(); }

}  // namespace

WideString DataTypeToAttributeName(std::int32_t code) { return Wide(NameOf(kAttributeNames, code)); }

std::int32_t AttributeNameToDataType(const unsigned short* text) {
  std::int32_t code = 0;
  if (text != nullptr) CodeOf(kAttributeNames, text, code);
  return code;
}

std::int32_t AttributeNameToDataType(const WideString& text) { return AttributeNameToDataType(text.CStr()); }

WideString DataTypeToSequenceName(std::int32_t code) {
  // Folding precedes the lookup because the table has no rows for these codes: 12 becomes 6 and
  // yields "double_sequence".
  if (code == 4 || code == 11 || code == 12 || code == 13) code = 6;
  if (code == 14) code = 2;
  return Wide(NameOf(kSequenceNames, code));
}

WideString DataTypeToDtName(std::int32_t code) {
  // Reference and the unsigned and 8-bit codes have no name of their own this way round.
  if (code == 9) code = 0;
  // Codes 11 to 14 are found but have a null name, so they end in the same fallback as codes
  // outside the table.
  const char* name = NameOf(kDtNames, code);
  return Wide(name != nullptr ? name : "DT_UNKNOWN");
}

// A code's own name is tried before the aliases. The mapping does not always round-trip:
// "DT_BOOLEAN" gives 2, which turns back into "DT_SHORT", and "DT_ID" gives 9, which turns back
// into "DT_UNKNOWN".
std::int32_t DtNameToDataType(const unsigned short* text) {
  std::int32_t code = 0;
  if (text != nullptr && !CodeOf(kDtNames, text, code)) CodeOf(kDtNameAliases, text, code);
  return code;
}

std::int32_t DtNameToDataType(const WideString& text) { return DtNameToDataType(text.CStr()); }

// The result points to a string literal, so it stays valid and must not be freed.
const char* DataTypeShortName(std::int32_t code) {
  const char* name = NameOf(kShortNames, code);
  return name != nullptr ? name : "undefined";
}
