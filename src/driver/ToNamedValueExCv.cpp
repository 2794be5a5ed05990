/*
 * Fills the record that carries an attribute's name, range and value array to the plug-in. Both
 * fill functions leave the array to AssignFromValue and differ only in where the name comes from.
 */
#include "driver/ToNamedValueExCv.h"

#include "driver/ExchangeRecords.h"
#include "values/ToValueCv.h"

ToNamedValueExCv::ToNamedValueExCv(const char* name, std::int32_t start, std::int32_t count)
    : start_(start), count_(count), name_(name) {}

ToNamedValueExCv& ToNamedValueExCv::operator=(const ToNamedValueExCv& other) {
  if (this == &other) return *this;
  value_ = other.value_;
  start_ = other.start_;
  count_ = other.count_;
  name_ = other.name_;
  return *this;
}

void ToNamedValueExCv::FromAttrValue(const char* storedName, const ToAttrValueCv& value,
                                     ToStructureCv* model) {
  start_ = value.GetStart();
  count_ = value.GetCount();
  // Plain numbers are shared with the host's array, not copied, so that array must outlive this
  // record's use.
  value_.AssignFromValue(value.Value(), model);
  name_.Assign(storedName);
}

void ToNamedValueExCv::FromNamedValue(const ToNamedValueCv& value, ToStructureCv* model) {
  start_ = value.GetStart();
  count_ = value.GetCount();
  value_.AssignFromValue(value.Value(), model);
  AssignAnsiText(name_, value.Name());
}
