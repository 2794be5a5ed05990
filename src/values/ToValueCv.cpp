/*
 * Copies and swaps the two request arguments that pair a value array with a start, a count and
 * either an attribute pointer or a name. The attribute pointer is copied as it is, so both copies
 * refer to the same attribute, and nothing here frees it.
 */
#include "values/ToValueCv.h"

#include <utility>

#include "values/StatusCodes.h"

ToAttrValueCv& ToAttrValueCv::operator=(const ToAttrValueCv& other) {
  if (this != &other) {
    value_ = other.value_;
    start_ = other.start_;
    count_ = other.count_;
    attribute_ = other.attribute_;
  }
  return *this;
}

Corvane::IAttributeCv* ToAttrValueCv::GetAttribute() const {
  if (attribute_ == nullptr) throw cErrNotAvailable;
  return attribute_;
}

void ToAttrValueCv::Swap(ToAttrValueCv& other) {
  value_.Swap(other.value_);
  std::swap(start_, other.start_);
  std::swap(count_, other.count_);
  std::swap(attribute_, other.attribute_);
}

ToNamedValueCv& ToNamedValueCv::operator=(const ToNamedValueCv& other) {
  if (this != &other) {
    value_ = other.value_;
    start_ = other.start_;
    count_ = other.count_;
    name_ = other.name_;
  }
  return *this;
}

void ToNamedValueCv::Swap(ToNamedValueCv& other) {
  value_.Swap(other.value_);
  std::swap(start_, other.start_);
  std::swap(count_, other.count_);
  name_.Swap(other.name_);
}
