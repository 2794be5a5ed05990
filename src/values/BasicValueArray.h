// The typed value array under ToValueCv and ToValueBufferCv: a buffer of
// elements of one data-type code from the host's allocator, with the element
// handling written once for every element type.
#pragma once

#include <cstdint>

#include "kx/pvl/Strings.h"
#include "values/DataTypeTable.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"

namespace detail {

template <bool kCapacity>
struct ValueArrayFields {
  void* data_;
  std::uint32_t flags_;
  std::int32_t type_;
  std::int32_t count_;
  std::int32_t Capacity() const { return count_; }
  void SetCapacity(std::int32_t) {}
};

template <>
struct ValueArrayFields<true> {
  void* data_;
  std::uint32_t flags_;
  std::int32_t type_;
  std::int32_t count_;
  std::int32_t capacity_;
  std::int32_t Capacity() const { return capacity_; }
  void SetCapacity(std::int32_t capacity) { capacity_ = capacity; }
};

}  // namespace detail

// How two different non-null references of an array compare. The default
// answers false: an object of unknown kind is never asked anything. The
// instance identifier's owner installs a comparison that checks the kind first.
typedef bool (*ReferenceEqualityCv)(Corvane::IUnknown* a, Corvane::IUnknown* b);
void SetReferenceEqualityCv(ReferenceEqualityCv equality);

class ToValueCv;
class ToValueBufferCv;

// Failures are thrown as the bare cErrCodeCv.
// The typed setters, one per element type: X(name, element).
#define OSTREVO_VALUE_SETTERS(X)      \
  X(SetByte, std::uint8_t)            \
  X(SetI16, std::int16_t)             \
  X(SetI32, std::int32_t)             \
  X(SetI64, std::int64_t)             \
  X(SetR32, float)                    \
  X(SetR64, double)                   \
  X(SetTime, Corvane::ToTimeCv)       \
  X(SetText, WideString)              \
  X(SetReference, Corvane::IUnknown*) \
  X(SetU64, std::uint64_t)            \
  X(SetU32, std::uint32_t)            \
  X(SetU16, std::uint16_t)            \
  X(SetI8, std::int8_t)

template <bool kCapacity>
class BasicValueArray : protected detail::ValueArrayFields<kCapacity> {
  typedef detail::ValueArrayFields<kCapacity> Fields;

 public:
  static constexpr std::uint32_t kReserved = 1;  // handed out for filling, not yet released
  static constexpr std::uint32_t kBorrowed = 2;  // someone else's buffer, never freed here

  BasicValueArray();
  BasicValueArray(const BasicValueArray& other);
  // adopt 1: the host buffer becomes this array's own; any other value: a deep copy.
  BasicValueArray(std::int32_t type, std::int32_t count, const void* data, int adopt);
  BasicValueArray(std::int32_t type, std::int32_t count, const void* data);
  ~BasicValueArray();

  BasicValueArray& operator=(const BasicValueArray& other);
  // One-element arrays; a null text gives one empty text.
  BasicValueArray& operator=(std::uint8_t value);
  BasicValueArray& operator=(std::int16_t value);
  BasicValueArray& operator=(std::int32_t value);
  BasicValueArray& operator=(std::int64_t value);
  BasicValueArray& operator=(float value);
  BasicValueArray& operator=(double value);
  BasicValueArray& operator=(const Corvane::ToTimeCv& value);
  BasicValueArray& operator=(const WideString& value);
  BasicValueArray& operator=(const char* ansiText);
  BasicValueArray& operator=(const unsigned short* text);
  BasicValueArray& operator=(Corvane::IUnknown* reference);
  BasicValueArray& operator=(std::uint64_t value);
  BasicValueArray& operator=(std::uint32_t value);
  BasicValueArray& operator=(std::uint16_t value);
  BasicValueArray& operator=(std::int8_t value);

  // Type 0 frees the content; 1 to 9 and 11 to 14 copy `count` elements;
  // any other code changes nothing.
  void Set(std::int32_t type, const void* data, std::int32_t count);
#define OSTREVO_DECLARE_SETTER(Name, Element)         \
  void Name(const Element* data, std::int32_t count); \
  void Name(std::int32_t count, const Element* data) { Name(data, count); }
  OSTREVO_VALUE_SETTERS(OSTREVO_DECLARE_SETTER)
#undef OSTREVO_DECLARE_SETTER

  void Clear();
  void Swap(BasicValueArray& other);

  // Buffer protocol: a buffer to fill in place, then released with its final count.
  void* GetBuffer(std::int32_t type, std::int32_t count);
  void ReleaseBuffer(std::int32_t count);
  void DiscardBuffer();
  bool Detach();
  // Releases each reference of a type 9 array, then clears it.
  void ReleaseAll();

  std::int32_t GetType() const { return IsReserved() ? 0 : this->type_; }
  std::int32_t GetCount() const { return IsReserved() ? 0 : this->count_; }
  void* GetData() const { return IsReserved() ? nullptr : this->data_; }
  std::uint32_t GetFlags() const { return this->flags_; }
  bool IsReserved() const { return (this->flags_ & kReserved) != 0; }
  bool IsBorrowed() const { return (this->flags_ & kBorrowed) != 0; }

  // Throws 20 for a type without element size.
  void* ElementAddress(std::int32_t index) const;
  // Null when Reserved or the index is outside the elements.
  void* ElementAddressOrNull(std::int32_t index) const;

  // Any numeric element converted: 14 index, 21 no buffer, 23 not numeric.
  std::uint8_t GetByte(std::int32_t index = 0) const;
  std::int16_t GetI16(std::int32_t index = 0) const;
  std::int32_t GetI32(std::int32_t index = 0) const;
  std::int64_t GetI64(std::int32_t index = 0) const;
  float GetR32(std::int32_t index = 0) const;
  double GetR64(std::int32_t index = 0) const;
  std::uint64_t GetU64(std::int32_t index = 0) const;
  std::uint32_t GetU32(std::int32_t index = 0) const;
  std::uint16_t GetU16(std::int32_t index = 0) const;
  std::int8_t GetI8(std::int32_t index = 0) const;
  // Exactly that type: 23 other type, 14 index, 26 no buffer.
  const Corvane::ToTimeCv& GetTime(std::int32_t index = 0) const;
  const WideString& GetText(std::int32_t index = 0) const;
  Corvane::IUnknown* GetReference(std::int32_t index = 0) const;

  bool operator==(const BasicValueArray& other) const;
  bool operator!=(const BasicValueArray& other) const { return !(*this == other); }

  // Copies up to `count` elements from `start` into `target`.
  void GetRange(std::int32_t start, std::int32_t count, ToValueCv& target) const;
  void GetRange(std::int32_t start, std::int32_t count, ToValueBufferCv& target) const;
  void Truncate(std::int32_t count);
  // Overwrites or extends from `position` with the source's elements.
  void WriteAt(std::int32_t position, const BasicValueArray<false>& source);
  void WriteAt(std::int32_t position, const BasicValueArray<true>& source);

 protected:
  void FreeContent();
  // Frees the old content, then owns `buffer` of `count` elements of `type`.
  void ReplaceContent(void* buffer, std::int32_t type, std::int32_t count);
  bool AttachBuffer(std::int32_t type, std::int32_t count, std::int32_t capacity, void* data, bool borrowed);
  bool ReusableFor(std::int32_t type, std::int32_t count) const;

 private:
  template <bool>
  friend class BasicValueArray;
  template <typename T>
  void SetTyped(const T* data, std::int32_t count);
  template <typename R>
  R GetNumber(std::int32_t index) const;
  template <typename T>
  const T& GetExact(std::int32_t index) const;
  template <typename Target>
  void CopyRange(std::int32_t start, std::int32_t count, Target& target) const;
  template <bool kSource>
  void WriteFrom(std::int32_t position, const BasicValueArray<kSource>& source);
};

extern template class BasicValueArray<false>;
extern template class BasicValueArray<true>;
