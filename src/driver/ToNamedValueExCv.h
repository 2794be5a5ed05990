// The named value record of the plug-in exchange: a value array with the
// range asked for and the attribute's name as the store names it.
#pragma once

#include <cstdint>

#include "driver/ToValueExCv.h"
#include "platform/NarrowString.h"

class ToAttrValueCv;
class ToNamedValueCv;
class ToStructureCv;

// 28 bytes on the 32-bit build; several records passed at once lie 28 bytes apart.
class ToNamedValueExCv {
 public:
  // An empty value, start 1, count 0 and an empty name.
  ToNamedValueExCv() = default;
  ToNamedValueExCv(const char* name, std::int32_t start, std::int32_t count);
  ToNamedValueExCv(const ToNamedValueExCv& other) = default;
  // Nothing on itself.
  ToNamedValueExCv& operator=(const ToNamedValueExCv& other);

  NarrowString GetName() const { return name_; }
  const NarrowString& Name() const { return name_; }
  std::int32_t GetStart() const { return start_; }
  std::int32_t GetCount() const { return count_; }
  ToValueExCv& Value() { return value_; }
  const ToValueExCv& Value() const { return value_; }

  // A read request for the plug-in: the host's range and array, with the
  // attribute's store name, which the caller has translated already.
  void FromAttrValue(const char* storedName, const ToAttrValueCv& value, ToStructureCv* model);
  // A default value for the plug-in: the host's range and array, and the
  // attribute name in ANSI as the host gave it (no name map applies).
  void FromNamedValue(const ToNamedValueCv& value, ToStructureCv* model);

 private:
  ToValueExCv value_;
  std::int32_t start_ = 1;
  std::int32_t count_ = 0;
  NarrowString name_;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(ToNamedValueExCv) == 28, "named value record is 28 bytes");
#endif
