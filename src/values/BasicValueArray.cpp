/*
 * Keeps a run of elements of one data-type code in a buffer from the host allocator, and copies,
 * converts, compares and extends it. Calls that carry a run-time code go through DispatchDataType
 * to reach the same typed copying that the per-type setters use directly. New content is complete
 * before the old buffer is freed, unless the old one can be overwritten in place. Two flags steer
 * the rest: a Reserved array reports itself as empty and ignores setters, and a Borrowed buffer is
 * used but not freed. After GetBuffer, ReleaseBuffer or DiscardBuffer must run before the content
 * is usable again.
 */
#include "values/BasicValueArray.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <type_traits>

#include "platform/ComBase.h"
#include "values/HostAllocator.h"
#include "values/ToValueBufferCv.h"
#include "values/ToValueCv.h"

namespace {

// Shared by both array variants; while it is null, two different non-null references compare
// unequal.
ReferenceEqualityCv g_referenceEquality = nullptr;

template <typename T>
void CopyElements(T* target, const T* source, std::int32_t count) {
  // Non-trivial elements such as WideString are assigned, not constructed, so the target must
  // already hold live elements. The memmove branch also tolerates overlapping ranges.
  if (std::is_trivially_copyable<T>::value) {
    std::memmove(static_cast<void*>(target), static_cast<const void*>(source),
                 std::size_t(count) * sizeof(T));
  } else {
    for (std::int32_t i = 0; i < count; ++i) target[i] = source[i];
  }
}

// The usual numeric conversions, except that a float outside the target's
// range saturates (NaN gives 0) instead of being undefined.
template <typename R, typename S>
R ConvertNumber(S value) {
  if (std::is_floating_point<S>::value && std::is_integral<R>::value) {
    double v = double(value);
    // NaN has to be caught first, because both range comparisons below are false for it and it
    // would reach the cast.
    if (std::isnan(v)) return R(0);
    if (v <= double(std::numeric_limits<R>::min())) return std::numeric_limits<R>::min();
    // For 64-bit targets double(max) rounds up, to 2^63 for int64, which no longer fits. Comparing
    // with >= stops that value here too, so the cast below sees only values that fit once
    // truncated.
    if (v >= double(std::numeric_limits<R>::max())) return std::numeric_limits<R>::max();
    return R(value);
  }
  if (std::is_same<R, float>::value && std::is_same<S, double>::value) {
    double v = double(value);
    if (v > FLT_MAX) return R(std::numeric_limits<float>::infinity());
    if (v < -FLT_MAX) return R(-std::numeric_limits<float>::infinity());
  }
  return R(value);
}

// Decides at compile time whether a getter converts (GetNumber) or insists on the exact type
// (GetExact); times, texts and references give false.
template <typename T>
struct IsNumericElement
    : std::integral_constant<bool, std::is_arithmetic<T>::value && !std::is_pointer<T>::value> {};

// Floating-point classes in the way the runtime's classification splits them:
// sign and kind, signalling and quiet NaN apart.
template <typename F>
int FloatClass(F x) {
  int kind = std::fpclassify(x);
  bool negative = std::signbit(x);
  if (kind == FP_NAN) {
    typedef typename std::conditional<sizeof(F) == 4, std::uint32_t, std::uint64_t>::type Bits;
    Bits bits;
    std::memcpy(&bits, &x, sizeof bits);
    // The top mantissa bit, 22 in a float and 51 in a double, is set in a quiet NaN. It is read
    // from the copied bits because arithmetic on a signalling NaN could change it.
    const Bits quiet = Bits(1) << (sizeof(F) == 4 ? 22 : 51);
    return (bits & quiet) != 0 ? 1 : 2;
  }
  // The offset keeps these codes clear of the 1 and 2 used for NaN, and the last term separates +0
  // from -0.
  return 10 + kind * 2 + (negative ? 1 : 0);
}

// Values of different class or sign are unequal, so +0 and -0 differ, while two quiet NaNs are
// equal. Other values may differ by epsilon relative to the first argument: for floats near 1000
// that is 1000 * 1.19e-7, about 0.00012.
template <typename F>
bool FloatsEqual(F a, F b) {
  int ca = FloatClass(a);
  if (ca != FloatClass(b)) return false;
  int kind = std::fpclassify(a);
  // These kinds are settled by their class alone. Infinity minus infinity is NaN, so the tolerance
  // test below would call equal infinities different.
  if (kind == FP_ZERO || kind == FP_INFINITE || kind == FP_NAN) return true;
  const F epsilon = sizeof(F) == 4 ? F(FLT_EPSILON) : F(DBL_EPSILON);
  return std::fabs(a - b) <= std::fabs(a) * epsilon;
}

template <typename T>
bool ElementsEqual(const T& a, const T& b) {
  return a == b;
}
template <>
bool ElementsEqual<float>(const float& a, const float& b) {
  return FloatsEqual(a, b);
}
template <>
bool ElementsEqual<double>(const double& a, const double& b) {
  return FloatsEqual(a, b);
}
template <>
bool ElementsEqual<WideString>(const WideString& a, const WideString& b) {
  // Lengths are compared first so that memcmp stays within both texts.
  return a.Length() == b.Length() &&
         std::memcmp(a.CStr(), b.CStr(), a.Length() * sizeof(unsigned short)) == 0;
}
template <>
bool ElementsEqual<Corvane::IUnknown*>(Corvane::IUnknown* const& a, Corvane::IUnknown* const& b) {
  if (a == b) return true;
  // With no comparison installed, only identical pointers count as equal and neither object is
  // called.
  if (a == nullptr || b == nullptr || g_referenceEquality == nullptr) return false;
  return g_referenceEquality(a, b);
}

[[noreturn]] void Throw(cErrCodeCv code) { throw code; }

}  // namespace

void SetReferenceEqualityCv(ReferenceEqualityCv equality) { g_referenceEquality = equality; }

// The fields have no initializers, and FreeContent reads data_ and flags_, so the other
// constructors delegate here before they do anything else. Because this constructor has then
// finished, the destructor runs even if their own body throws.
template <bool C>
BasicValueArray<C>::BasicValueArray() {
  this->data_ = nullptr;
  this->flags_ = 0;
  this->type_ = 0;
  this->count_ = 0;
  this->SetCapacity(0);
}

template <bool C>
BasicValueArray<C>::BasicValueArray(const BasicValueArray& other) : BasicValueArray() {
  // An empty source passes on only its type. A Reserved source reports type 0 and count 0, so its
  // copy is plainly empty.
  if (other.GetCount() < 1) {
    this->type_ = other.GetType();
  } else {
    Set(other.GetType(), other.GetData(), other.GetCount());
  }
}

template <bool C>
BasicValueArray<C>::BasicValueArray(std::int32_t type, std::int32_t count, const void* data, int adopt)
    : BasicValueArray() {
  if (adopt != 1) {
    Set(type, data, count);
    return;
  }
  // Adopting stores the pointer without copying. The buffer must come from the host allocator and
  // match this type, since HostCvDelete later receives both.
  this->type_ = type;
  this->count_ = count;
  this->SetCapacity(count);
  if (count > 0) {
    this->data_ = const_cast<void*>(data);
  } else if (data != nullptr) {
    // Handed over with nothing in it: ours to free all the same.
    HostCvDelete(type, const_cast<void*>(data));
  }
}

template <bool C>
BasicValueArray<C>::BasicValueArray(std::int32_t type, std::int32_t count, const void* data)
    : BasicValueArray() {
  Set(type, data, count);
}

template <bool C>
BasicValueArray<C>::~BasicValueArray() {
  // The delete needs type_, so it comes before the reset. A Reserved buffer is freed as well,
  // which means a pointer from GetBuffer must not outlive the array.
  if (this->data_ != nullptr && !IsBorrowed()) HostCvDelete(this->type_, this->data_);
  this->data_ = nullptr;
  this->flags_ = 0;
  this->type_ = 0;
  this->count_ = 0;
}

// Leaves kReserved as it is; callers either return early for a Reserved array or clear that flag
// themselves. The type goes back to 0, so a caller that wants an empty array to keep its type sets
// it afterwards.
template <bool C>
void BasicValueArray<C>::FreeContent() {
  if (this->data_ != nullptr && !IsBorrowed()) HostCvDelete(this->type_, this->data_);
  this->data_ = nullptr;
  this->flags_ &= ~kBorrowed;
  this->type_ = 0;
  this->count_ = 0;
  this->SetCapacity(0);
}

// The old buffer is freed first, so the new one must not depend on it: anything to be kept has to
// be copied over beforehand.
template <bool C>
void BasicValueArray<C>::ReplaceContent(void* buffer, std::int32_t type, std::int32_t count) {
  FreeContent();
  this->data_ = buffer;
  this->type_ = type;
  this->count_ = count;
  this->SetCapacity(count);
}

// Without a capacity field (C false) a buffer is not reused. With one, the type must match
// exactly: a type 3 buffer with capacity 100 takes 60 more elements of type 3, but none of type 6.
template <bool C>
bool BasicValueArray<C>::ReusableFor(std::int32_t type, std::int32_t count) const {
  return C && this->data_ != nullptr && !IsBorrowed() && this->type_ == type && count <= this->Capacity();
}

// Common end of the setters and value assignments. A count of zero frees the buffer but remembers
// the type, whereas null data with a positive count leaves type 0. Otherwise the elements go into
// the existing buffer if it fits, or into a new one.
template <bool C>
template <typename T>
void BasicValueArray<C>::SetTyped(const T* data, std::int32_t count) {
  constexpr std::int32_t code = DataTypeCodeOf<T>();
  if (IsReserved()) return;
  if (count <= 0) {
    FreeContent();
    this->type_ = code;
    this->count_ = count;
    return;
  }
  if (data == nullptr) {
    FreeContent();
    return;
  }
  if (ReusableFor(code, count)) {
    T* own = static_cast<T*>(this->data_);
    // std::less orders pointers into unrelated arrays too, where >= and < are unspecified.
    std::less<const T*> less;
    // True when data starts within this array's own buffer, for instance when a range of the array
    // is set back into it. Such a source takes the path through a new buffer, so it is not
    // overwritten while it is being read.
    const bool inside = !less(data, own) && less(data, own + this->Capacity());
    if (!inside) {
      CopyElements(own, data, count);
      this->count_ = count;
      return;
    }
  }
  T* buffer = static_cast<T*>(HostCvNew(code, count));
  if (buffer == nullptr) {
    // Setters report no failure: without a buffer the array is left empty (WriteAt, which can throw
    // 81, keeps its content instead).
    FreeContent();
    return;
  }
  // Copying a text can throw. The new buffer is then given back and the array still has its old
  // content, because ReplaceContent has not run yet.
  try {
    CopyElements(buffer, data, count);
  } catch (...) {
    HostCvDelete(code, buffer);
    throw;
  }
  ReplaceContent(buffer, code, count);
}

template <bool C>
void BasicValueArray<C>::Set(std::int32_t type, const void* data, std::int32_t count) {
  if (IsReserved()) return;
  if (type == 0) {
    FreeContent();
    return;
  }
  // The tag only carries the element type in its pointer type and is not dereferenced.
  DispatchDataType(type, [&](auto* tag) {
    typedef typename std::remove_pointer<decltype(tag)>::type T;
    SetTyped(static_cast<const T*>(data), count);
  });
}

// Expanded once per element type, so SetI32 becomes SetTyped with std::int32_t. The stored code
// follows from the element type and cannot disagree with the data.
#define OSTREVO_DEFINE_SETTER(accessor, Element)                                     \
  template <bool C>                                                                  \
  void BasicValueArray<C>::Set##accessor(ElementsCv<Element> data, std::int32_t count) { \
    SetTyped(data, count);                                                           \
  }
OSTREVO_VALUE_TYPES(OSTREVO_DEFINE_SETTER)
#undef OSTREVO_DEFINE_SETTER

template <bool C>
BasicValueArray<C>& BasicValueArray<C>::operator=(const BasicValueArray& other) {
  // A Reserved target keeps its buffer. A Reserved source, in contrast, reports type 0, so Set
  // frees this array's content.
  if (this == &other || IsReserved()) return *this;
  Set(other.GetType(), other.GetData(), other.GetCount());
  return *this;
}

// The value may be a reference into this very array, such as a text from GetText. That is sound
// because SetTyped copies it into a new buffer before the old one is freed.
#define OSTREVO_DEFINE_VALUE_ASSIGNMENT(accessor, Element)                            \
  template <bool C>                                                                  \
  BasicValueArray<C>& BasicValueArray<C>::operator=(ValueArgumentCv<Element> value) { \
    SetTyped(&value, 1);                                                             \
    return *this;                                                                    \
  }
OSTREVO_VALUE_TYPES(OSTREVO_DEFINE_VALUE_ASSIGNMENT)
#undef OSTREVO_DEFINE_VALUE_ASSIGNMENT

template <bool C>
BasicValueArray<C>& BasicValueArray<C>::operator=(const char* ansiText) {
  if (IsReserved()) return *this;
  // The temporary text lives until SetTyped has copied it; the array keeps no pointer to it.
  const WideString text = ansiText != nullptr ? WideString(ansiText) : WideString();
  SetTyped(&text, 1);
  return *this;
}

template <bool C>
BasicValueArray<C>& BasicValueArray<C>::operator=(const unsigned short* text) {
  if (IsReserved()) return *this;
  const WideString copy = text != nullptr ? WideString(text) : WideString();
  SetTyped(&copy, 1);
  return *this;
}

// Does nothing while Reserved, so the pointer given out by GetBuffer stays valid; DiscardBuffer is
// the way to drop such a buffer.
template <bool C>
void BasicValueArray<C>::Clear() {
  if (!IsReserved()) FreeContent();
}

// Exchanges the whole field block without touching elements. The flags travel with their buffer,
// so Reserved and Borrowed go on describing the right one.
template <bool C>
void BasicValueArray<C>::Swap(BasicValueArray& other) {
  Fields& a = *this;
  Fields& b = other;
  Fields t = a;
  a = b;
  b = t;
}

// A null result means the old content is untouched. On success the previous elements are given up
// at once, and a reused buffer still holds their old values, so the caller has to fill every
// element it will report.
template <bool C>
void* BasicValueArray<C>::GetBuffer(std::int32_t type, std::int32_t count) {
  if (IsReserved()) return nullptr;
  if (ReusableFor(type, count)) {
    this->count_ = count;
    this->flags_ |= kReserved;
    return this->data_;
  }
  if (count < 1) return nullptr;
  void* buffer = HostCvNew(type, count);
  if (buffer == nullptr) return nullptr;
  ReplaceContent(buffer, type, count);
  this->flags_ |= kReserved;
  return buffer;
}

// The final count can only shrink the reservation: after GetBuffer for 100 elements, 60 leaves 60,
// while 150 leaves 100.
template <bool C>
void BasicValueArray<C>::ReleaseBuffer(std::int32_t count) {
  if (!IsReserved()) return;
  if (count <= this->count_) this->count_ = count;
  this->flags_ &= ~kReserved;
}

template <bool C>
void BasicValueArray<C>::DiscardBuffer() {
  if (!IsReserved()) return;
  this->flags_ &= ~kReserved;
  FreeContent();
}

// Ends ownership but not access: the elements stay readable here, while freeing the buffer becomes
// the caller's task. A second call returns false, so only one caller is told to take it.
template <bool C>
bool BasicValueArray<C>::Detach() {
  if (IsReserved() || IsBorrowed()) return false;
  this->flags_ |= kBorrowed;
  return true;
}

// The old content is freed first, so data must not be a buffer this array still owns. Capacity is
// raised to at least count; count 10 with capacity 4 is stored as 10.
template <bool C>
bool BasicValueArray<C>::AttachBuffer(std::int32_t type, std::int32_t count, std::int32_t capacity,
                                      void* data, bool borrowed) {
  if (IsReserved()) return false;
  FreeContent();
  this->data_ = data;
  this->type_ = type;
  this->count_ = count;
  this->SetCapacity(capacity > count ? capacity : count);
  this->flags_ = borrowed ? kBorrowed : 0;
  return true;
}

template <bool C>
void BasicValueArray<C>::ReleaseAll() {
  if (IsReserved()) return;
  // The references must be released before Clear, which may free the memory holding the pointers.
  // This also happens for a Borrowed array, whose buffer itself is then left alone.
  if (this->type_ == dtReference && this->data_ != nullptr) {
    Corvane::IUnknown** references = static_cast<Corvane::IUnknown**>(this->data_);
    for (std::int32_t i = 0; i < this->count_; ++i) {
      if (references[i] != nullptr) references[i]->Release();
    }
  }
  Clear();
}

// The index is not checked here; CopyRange validates its start before calling.
template <bool C>
void* BasicValueArray<C>::ElementAddress(std::int32_t index) const {
  const std::uint32_t size = DataTypeSize(GetType());
  if (size == 0) Throw(cErrDataType);
  char* data = static_cast<char*>(GetData());
  if (data == nullptr) return nullptr;
  // Both factors are widened before multiplying, so on a 64-bit platform index 600000000 with size
  // 8 gives 4800000000 instead of overflowing 32 bits.
  return data + std::ptrdiff_t(index) * std::ptrdiff_t(size);
}

template <bool C>
void* BasicValueArray<C>::ElementAddressOrNull(std::int32_t index) const {
  if (IsReserved() || index < 0 || index >= this->count_ || this->data_ == nullptr) return nullptr;
  const std::uint32_t size = DataTypeSize(this->type_);
  if (size == 0) return nullptr;
  return static_cast<char*>(this->data_) + std::ptrdiff_t(index) * std::ptrdiff_t(size);
}

// Conversion depends on the stored type: read through GetByte, an R64 element of 300.7 saturates
// to 255, but an I32 element of 300 wraps to 44.
template <bool C>
template <typename R>
R BasicValueArray<C>::GetNumber(std::int32_t index) const {
  // GetCount is 0 while Reserved, so this check also keeps the direct reads of type_ and data_
  // below away from a buffer being filled.
  if (index < 0 || index >= GetCount()) Throw(cErrOutOfRange);
  if (GetData() == nullptr) Throw(cErrNotAvailable);
  R result = R();
  bool numeric = false;
  DispatchDataType(this->type_, [&](auto* tag) {
    typedef typename std::remove_pointer<decltype(tag)>::type T;
    // Other element types compile to nothing here, leaving numeric false, which becomes the error
    // below.
    if constexpr (IsNumericElement<T>::value) {
      result = ConvertNumber<R>(static_cast<const T*>(this->data_)[index]);
      numeric = true;
    }
  });
  if (!numeric) Throw(cErrNotApplicable);
  return result;
}

// The type is checked first, so a Reserved array, reporting type 0, fails as not applicable
// whatever the index. The result refers into the buffer and is valid only until the content is
// replaced or freed.
template <bool C>
template <typename T>
const T& BasicValueArray<C>::GetExact(std::int32_t index) const {
  if (GetType() != DataTypeCodeOf<T>()) Throw(cErrNotApplicable);
  if (index < 0 || index >= GetCount()) Throw(cErrOutOfRange);
  if (GetData() == nullptr) Throw(cErrValueNotSet);
  return static_cast<const T*>(this->data_)[index];
}

template <bool C>
template <typename T>
ValueArgumentCv<T> BasicValueArray<C>::GetElement(std::int32_t index) const {
  if constexpr (IsNumericElement<T>::value) {
    return GetNumber<T>(index);
  } else {
    return GetExact<T>(index);
  }
}

#define OSTREVO_DEFINE_GETTER(accessor, Element)                                        \
  template <bool C>                                                                     \
  ValueArgumentCv<Element> BasicValueArray<C>::Get##accessor(std::int32_t index) const { \
    return GetElement<Element>(index);                                                  \
  }
OSTREVO_VALUE_TYPES(OSTREVO_DEFINE_GETTER)
#undef OSTREVO_DEFINE_GETTER

template <bool C>
bool BasicValueArray<C>::operator==(const BasicValueArray& other) const {
  if (this == &other) return true;
  const std::int32_t type = GetType();
  const std::int32_t count = GetCount();
  if (type != other.GetType() || count != other.GetCount()) return false;
  // Equal type and count are already established, so empty arrays match without their buffers
  // being looked at.
  if (count <= 0) return true;
  const void* a = GetData();
  const void* b = other.GetData();
  if (a == nullptr || b == nullptr) return a == b;
  // Stays false if the dispatch finds no element type for the code; the visitor sets it to true
  // before comparing.
  bool equal = false;
  DispatchDataType(type, [&](auto* tag) {
    typedef typename std::remove_pointer<decltype(tag)>::type T;
    const T* x = static_cast<const T*>(a);
    const T* y = static_cast<const T*>(b);
    equal = true;
    for (std::int32_t i = 0; i < count && equal; ++i) equal = ElementsEqual(x[i], y[i]);
  });
  return equal;
}

template <bool C>
template <typename Target>
void BasicValueArray<C>::CopyRange(std::int32_t start, std::int32_t count, Target& target) const {
  if (static_cast<const void*>(&target) == static_cast<const void*>(this) || IsReserved()) Throw(cErrFailed);
  if (start < 0 || count < 0 || start > this->count_) Throw(cErrOutOfRange);
  // Subtracting from the count avoids the overflow that start + count could cause. With 10
  // elements, start 8 and count 5 give available 2 and copy 2; start 10 is allowed and clears the
  // target, type included.
  const std::int32_t available = this->count_ - start;
  const std::int32_t n = available < count ? available : count;
  if (n <= 0) {
    target.Clear();
    return;
  }
  target.Set(this->type_, ElementAddress(start), n);
}

template <bool C>
void BasicValueArray<C>::GetRange(std::int32_t start, std::int32_t count, ToValueCv& target) const {
  CopyRange(start, count, target);
}

template <bool C>
void BasicValueArray<C>::GetRange(std::int32_t start, std::int32_t count, ToValueBufferCv& target) const {
  CopyRange(start, count, target);
}

// Only lowers the count; the buffer is neither shrunk nor moved. A larger count is ignored.
template <bool C>
void BasicValueArray<C>::Truncate(std::int32_t count) {
  if (IsReserved()) Throw(cErrFailed);
  if (count < 0) Throw(cErrOutOfRange);
  if (count < this->count_) this->count_ = count;
}

// Writes over existing elements and grows only past the end. With 10 elements, three written at 2
// replace 2 to 4 and the count stays 10; five written at 8 keep the first eight and give 13. The
// position may not exceed the count, so no gap of unset elements arises.
template <bool C>
template <bool S>
void BasicValueArray<C>::WriteFrom(std::int32_t position, const BasicValueArray<S>& source) {
  if (static_cast<const void*>(&source) == static_cast<const void*>(this) || IsReserved()) Throw(cErrFailed);
  if (position < 0 || position > this->count_) Throw(cErrOutOfRange);
  const std::int32_t sourceCount = source.GetCount();
  const std::int32_t sourceType = source.GetType();
  if (this->count_ > 0 && sourceCount > 0 && sourceType != this->type_) Throw(cErrNotApplicable);
  if (sourceCount <= 0 || source.GetData() == nullptr) return;
  if (this->data_ == nullptr && this->count_ > 0) Throw(cErrValueNotSet);
  // Summed in 64 bits so that two large counts are rejected instead of wrapping to a negative
  // total.
  const std::int64_t total = std::int64_t(position) + sourceCount;
  if (total > std::numeric_limits<std::int32_t>::max()) Throw(cErrOutOfRange);
  // An empty array takes the source's type, even if it remembered another one.
  const std::int32_t type = this->count_ > 0 ? this->type_ : sourceType;
  bool known = DispatchDataType(type, [&](auto* tag) {
    typedef typename std::remove_pointer<decltype(tag)>::type T;
    const T* from = static_cast<const T*>(source.GetData());
    // Overwriting within the count needs no ownership, so it also writes into a Borrowed buffer.
    // Growing in place requires an owned buffer of the same type with enough capacity.
    if (total <= this->count_ || ReusableFor(type, std::int32_t(total))) {
      CopyElements(static_cast<T*>(this->data_) + position, from, sourceCount);
      if (total > this->count_) this->count_ = std::int32_t(total);
      return;
    }
    T* buffer = static_cast<T*>(HostCvNew(type, std::int32_t(total)));
    if (buffer == nullptr) Throw(cErrOutOfMemory);
    try {
      // Here total exceeds the old count, so the kept front and the source fill the new buffer
      // completely and no old tail is lost.
      if (position > 0) CopyElements(buffer, static_cast<const T*>(this->data_), position);
      CopyElements(buffer + position, from, sourceCount);
    } catch (...) {
      HostCvDelete(type, buffer);
      throw;
    }
    ReplaceContent(buffer, type, std::int32_t(total));
  });
  if (!known) Throw(cErrDataType);
}

template <bool C>
void BasicValueArray<C>::WriteAt(std::int32_t position, const BasicValueArray<false>& source) {
  WriteFrom(position, source);
}

template <bool C>
void BasicValueArray<C>::WriteAt(std::int32_t position, const BasicValueArray<true>& source) {
  WriteFrom(position, source);
}

// The member definitions are only in this file; these two instantiations provide them to code that
// sees just the extern declarations in the header.
template class BasicValueArray<false>;
template class BasicValueArray<true>;
