// The typed value arrays that cross the host interface: a plain array, the
// value argument of read requests and the value argument of default values.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "values/BasicValueArray.h"

namespace Corvane {
class IAttributeCv;
}

// Four fields: element buffer, flags, data-type code, element count.
class ToValueCv : public BasicValueArray<false> {
 public:
  ToValueCv() = default;
  ToValueCv(const ToValueCv& other) = default;
  ToValueCv(std::int32_t type, std::int32_t count, const void* data, int adopt)
      : BasicValueArray<false>(type, count, data, adopt) {}
  ToValueCv(std::int32_t type, std::int32_t count, const void* data)
      : BasicValueArray<false>(type, count, data) {}

  ToValueCv& operator=(const ToValueCv& other) {
    BasicValueArray<false>::operator=(other);
    return *this;
  }
  using BasicValueArray<false>::operator=;

  // Takes an outside buffer as Borrowed; refused while Reserved.
  bool Attach(std::int32_t type, std::int32_t count, void* data) {
    return AttachBuffer(type, count, count, data, true);
  }
  void Swap(ToValueCv& other) { BasicValueArray<false>::Swap(other); }
};

// The value argument of the host's read requests: a 1-based start, a count
// and the attribute asked for.
class ToAttrValueCv {
 public:
  ToAttrValueCv() : start_(1), count_(0), attribute_(nullptr) {}
  ToAttrValueCv(Corvane::IAttributeCv* attribute, std::int32_t start, std::int32_t count)
      : start_(start), count_(count), attribute_(attribute) {}
  explicit ToAttrValueCv(Corvane::IAttributeCv* attribute) : start_(1), count_(0), attribute_(attribute) {}
  ToAttrValueCv(const ToAttrValueCv& other) = default;
  ToAttrValueCv& operator=(const ToAttrValueCv& other);

  std::int32_t GetStart() const { return start_; }
  std::int32_t GetCount() const { return count_; }
  std::int32_t GetZeroBasedStart() const { return start_ < 1 ? 0 : start_ - 1; }
  // Throws 21 when there is none.
  Corvane::IAttributeCv* GetAttribute() const;
  // The attribute's stored name; throws 21 when there is none. Defined in the store library, where the
  // attribute interface is.
  WideString GetAttributeName() const;
  void Swap(ToAttrValueCv& other);

  ToValueCv& Value() { return value_; }
  const ToValueCv& Value() const { return value_; }

 private:
  ToValueCv value_;
  std::int32_t start_;
  std::int32_t count_;
  Corvane::IAttributeCv* attribute_;
};

// The value argument of the host's default-value requests: a start, a count
// and the attribute's name.
class ToNamedValueCv {
 public:
  ToNamedValueCv() : start_(0), count_(0) {}
  ToNamedValueCv(const WideString& name, std::int32_t start, std::int32_t count)
      : start_(start), count_(count), name_(name) {}
  // With an empty array of `type`.
  ToNamedValueCv(const WideString& name, std::int32_t start, std::int32_t count, std::int32_t type)
      : value_(type, 0, nullptr), start_(start), count_(count), name_(name) {}
  ToNamedValueCv(const ToNamedValueCv& other) = default;
  ToNamedValueCv& operator=(const ToNamedValueCv& other);
  ~ToNamedValueCv() = default;

  WideString GetName() const { return name_; }
  const WideString& Name() const { return name_; }
  std::int32_t GetStart() const { return start_; }
  std::int32_t GetCount() const { return count_; }
  void Swap(ToNamedValueCv& other);

  ToValueCv& Value() { return value_; }
  const ToValueCv& Value() const { return value_; }

 private:
  ToValueCv value_;
  std::int32_t start_;
  std::int32_t count_;
  WideString name_;
};
