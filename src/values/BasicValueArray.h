// The typed value array under ToValueCv and ToValueBufferCv: a buffer of
// elements of one data-type code from the host's allocator, with the element
// handling written once for every element type.
#pragma once

#include <cstdint>
#include <type_traits>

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

// Constant elements of a type; spelled through the alias so that, for the reference type, the pointer
// itself is constant (IUnknown* const*), not the object it points to.
template <typename T>
using ElementsCv = const T*;

// Numbers and pointers pass by value, times and texts by reference.
template <typename T>
using ValueArgumentCv = typename std::conditional<std::is_scalar<T>::value, T, const T&>::type;

// Failures are thrown as the bare cErrCodeCv.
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
  // One-element arrays of each element type; a null text gives one empty text.
#define OSTREVO_DECLARE_VALUE_ASSIGNMENT(accessor, Element) BasicValueArray& operator=(ValueArgumentCv<Element> value);
  OSTREVO_VALUE_TYPES(OSTREVO_DECLARE_VALUE_ASSIGNMENT)
#undef OSTREVO_DECLARE_VALUE_ASSIGNMENT
  BasicValueArray& operator=(const char* ansiText);
  BasicValueArray& operator=(const unsigned short* text);

  // Type 0 frees the content; 1 to 9 and 11 to 14 copy `count` elements;
  // any other code changes nothing.
  void Set(std::int32_t type, const void* data, std::int32_t count);
  // The typed setters, one per element type of the data-type table: SetI32(data, count) and so on.
#define OSTREVO_DECLARE_SETTER(accessor, Element)                  \
  void Set##accessor(ElementsCv<Element> data, std::int32_t count); \
  void Set##accessor(std::int32_t count, ElementsCv<Element> data) { Set##accessor(data, count); }
  OSTREVO_VALUE_TYPES(OSTREVO_DECLARE_SETTER)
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

  // One getter per element type, GetI32 and so on. Numeric targets convert any numeric element: 14 index,
  // 21 no buffer, 23 not numeric. The time, text and reference getters need exactly that type: 23 other
  // type, 14 index, 26 no buffer.
#define OSTREVO_DECLARE_GETTER(accessor, Element) \
  ValueArgumentCv<Element> Get##accessor(std::int32_t index = 0) const;
  OSTREVO_VALUE_TYPES(OSTREVO_DECLARE_GETTER)
#undef OSTREVO_DECLARE_GETTER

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
  template <typename T>
  ValueArgumentCv<T> GetElement(std::int32_t index) const;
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
