/*
 * Exercises a typed value array and its relatives: filling, copying, converting reads, equality,
 * ranges, positioned writes and lending out raw buffers. The fixture routes host buffers through a
 * counting allocator, so a buffer left over at teardown fails the test that made it. One suite
 * runs once per row of the element type table; the other tests use plain steps or tables of
 * lambdas paired with the error code each must throw. Tests that force an allocation failure with
 * FailAfter(0) lift it with FailAfter(-1) before they go on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "platform/ComBase.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/ToValueBufferCv.h"
#include "values/ToValueCv.h"

using Corvane::ToTimeCv;
using support::TrackingAllocator;

namespace {

class ValueArrayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::UseTrackingHostAllocator();
  }
  void TearDown() override {
    // The arrays a test declares are destroyed before TearDown runs, so a count above zero is a
    // buffer that nobody gave back. The counters are read before Reset wipes them.
    EXPECT_EQ(TrackingAllocator::LiveCount(), 0);
    EXPECT_EQ(TrackingAllocator::ErrorCount(), 0);
    TrackingAllocator::Reset();
    BindHostCvAllocators(nullptr, nullptr);
  }
};

// Turns a thrown code into a value that can be compared. A call that throws nothing yields cErrOk,
// so a missing error shows up as a mismatch; an exception of another type passes through to the
// test framework.
template <typename F>
cErrCodeCv Thrown(F&& f) {
  try {
    f();
  } catch (cErrCodeCv code) {
    return code;
  }
  return cErrOk;
}

// A reference element that counts its releases and fails the test when any
// other slot is called.
class CountingObject : public Corvane::IUnknown {
 public:
  HRESULT CV_STDCALL QueryInterface(const Corvane::GUID&, void**) override {
    ADD_FAILURE() << "an array asked an object of unknown kind";
    return Corvane::kNoInterface;
  }
  ULONG CV_STDCALL AddRef() override { return ++count; }
  ULONG CV_STDCALL Release() override {
    ++releases;
    return --count;
  }
  // Adds a virtual slot behind the overridden IUnknown methods, so code that takes the object for
  // a richer interface and calls further down the table lands here.
  virtual int Slot3() {
    ADD_FAILURE() << "an array called a slot of an object of unknown kind";
    return 0;
  }
  // Starts with the creator's own reference. Release only counts and never deletes, so objects may
  // be static or on the stack and can still be inspected after their last release.
  ULONG count = 1;
  int releases = 0;
};

// Two distinct values of each element type.
template <typename T>
struct Samples {
  // Both numbers fit even a signed 8-bit element and are exact in floating point, so the same pair
  // serves the numeric types without rounding.
  static T First() { return T(1); }
  static T Second() { return T(100); }
};
template <>
struct Samples<ToTimeCv> {
  static ToTimeCv First() { return ToTimeCv(63000000000.0); }
  static ToTimeCv Second() { return ToTimeCv(); }
};
template <>
struct Samples<WideString> {
  static WideString First() { return WideString("alpha"); }
  static WideString Second() { return WideString("gamma"); }
};
template <>
struct Samples<Corvane::IUnknown*> {
  // Hands out pointers to static objects, so a reference stays valid for the whole run and
  // comparing two samples compares addresses.
  static Corvane::IUnknown* First() { return &first; }
  static Corvane::IUnknown* Second() { return &second; }
  static CountingObject first;
  static CountingObject second;
};
CountingObject Samples<Corvane::IUnknown*>::first;
CountingObject Samples<Corvane::IUnknown*>::second;

// One row per typed setter of the data-type table, plus the dispatching Set.
#define OSTREVO_SETTER_ROW(accessor, ElementType)                                                  \
  struct Setter##accessor {                                                                     \
    typedef ElementType Element;                                                                \
    static void Set(ToValueCv& a, const Element* d, std::int32_t n) { a.Set##accessor(d, n); } \
    static void SetCountFirst(ToValueCv& a, const Element* d, std::int32_t n) { a.Set##accessor(n, d); } \
    static ValueArgumentCv<Element> Get(const ToValueCv& a, std::int32_t i) { return a.Get##accessor(i); } \
  };
// Each table row becomes one struct of static functions. A row of R64 and double, for example,
// gives SetterR64, whose Set calls SetR64(d, n), whose SetCountFirst calls SetR64(n, d) and whose
// Get calls GetR64(i).
OSTREVO_VALUE_TYPES(OSTREVO_SETTER_ROW)
#undef OSTREVO_SETTER_ROW
struct SetterByCode {
  // This row picks the element type by a runtime code instead of by the setter's name. Its
  // count-first form goes through SetI32.
  typedef std::int32_t Element;
  static void Set(ToValueCv& a, const Element* d, std::int32_t n) { a.Set(dtI32, d, n); }
  static void SetCountFirst(ToValueCv& a, const Element* d, std::int32_t n) { a.SetI32(n, d); }
  static Element Get(const ToValueCv& a, std::int32_t i) { return a.GetI32(i); }
};

// The comma comes before the name because the list continues after SetterByCode; a trailing comma
// would leave an empty last type argument.
#define OSTREVO_SETTER_NAME(accessor, ElementType) , Setter##accessor
typedef ::testing::Types<SetterByCode OSTREVO_VALUE_TYPES(OSTREVO_SETTER_NAME)> SetterRows;
#undef OSTREVO_SETTER_NAME

template <typename Setter>
class ValueArraySetterTest : public ValueArrayTest {};
TYPED_TEST_SUITE(ValueArraySetterTest, SetterRows);

TYPED_TEST(ValueArraySetterTest, CopiesTheElementsAndTakesTheType) {
  typedef typename TypeParam::Element T;
  const T data[] = {Samples<T>::First(), Samples<T>::Second()};
  // The expected code is derived from the C++ element type, not from the setter under test, so a
  // setter wired to the wrong code is caught.
  const std::int32_t code = DataTypeCodeOf<T>();
  ToValueCv a;
  TypeParam::Set(a, data, 2);
  EXPECT_EQ(a.GetType(), code);
  ASSERT_EQ(a.GetCount(), 2);
  EXPECT_NE(a.GetData(), static_cast<const void*>(data)) << "a copy, not the caller's buffer";
  EXPECT_TRUE(TypeParam::Get(a, 0) == data[0]);
  EXPECT_TRUE(TypeParam::Get(a, 1) == data[1]);
  // Same setter with its arguments swapped. Starting at data + 1 leaves only the second sample,
  // which shows that the old contents are replaced and not appended to.
  TypeParam::SetCountFirst(a, data + 1, 1);
  ASSERT_EQ(a.GetCount(), 1);
  EXPECT_TRUE(TypeParam::Get(a, 0) == data[1]);
  EXPECT_EQ(TrackingAllocator::LiveCount(), 1) << "the old buffer went back";
  // Assigning a single element gives an array of one with the matching type.
  a = data[0];
  EXPECT_EQ(a.GetType(), code);
  ASSERT_EQ(a.GetCount(), 1);
  EXPECT_TRUE(TypeParam::Get(a, 0) == data[0]);
  // No elements: the type stays, without a buffer; no data: an empty array.
  TypeParam::Set(a, data, 0);
  EXPECT_EQ(a.GetType(), code);
  EXPECT_EQ(a.GetData(), nullptr);
  // A null pointer with a count above zero also drops the type, unlike the zero count just before.
  TypeParam::Set(a, nullptr, 2);
  EXPECT_EQ(a.GetType(), 0);
}

TEST_F(ValueArrayTest, NumericGettersConvertAndTextAssignmentsConvertFromAnsi) {
  const std::uint8_t bytes[] = {1, 2, 255};
  const double reals[] = {1.5, -2.25};
  const std::int8_t small[] = {-128, 127};
  ToValueCv a;
  a.SetByte(bytes, 3);
  // The byte 255 must widen as unsigned; sign extension would give -1.
  EXPECT_EQ(a.GetI32(2), 255);
  a.SetR64(2, reals);
  // Conversion cuts the fraction off towards zero: -2.25 becomes -2, where rounding down would
  // give -3.
  EXPECT_EQ(a.GetI64(1), -2);
  a.SetI8(small, 2);
  EXPECT_EQ(a.GetI16(0), -128);
  EXPECT_EQ(a.GetR32(1), 127.0f);
  // Two to the power of 40 does not fit 32 bits, so a detour through a narrower integer would lose
  // it. A getter without an index reads element 0.
  a = std::uint64_t(1) << 40;
  EXPECT_EQ(a.GetI64(), std::int64_t(1) << 40);
  a = "ansi";
  EXPECT_EQ(a.GetType(), dtText);
  EXPECT_EQ(a.GetText(), WideString("ansi"));
  // A null narrow string still makes one element, an empty text, and not an empty array.
  a = static_cast<const char*>(nullptr);
  EXPECT_EQ(a.GetCount(), 1);
  EXPECT_EQ(a.GetText().Length(), 0u);
  const unsigned short wide[] = {'w', 0};
  a = wide;
  EXPECT_EQ(a.GetText(), WideString("w"));
}

TEST_F(ValueArrayTest, SetEdgeCases) {
  const std::int32_t ints[] = {7, 8};
  ToValueCv a(dtI32, 2, ints);
  a.Set(dtI32, nullptr, 2);
  EXPECT_EQ(a.GetType(), 0);
  EXPECT_EQ(a.GetCount(), 0);
  // A count of zero is decided before the null pointer is looked at, so the type is kept here,
  // while the null pointer with count 2 above cleared it.
  a.Set(dtText, nullptr, 0);
  EXPECT_EQ(a.GetType(), dtText);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  // A count below zero is taken as given, still without a buffer.
  a.Set(dtI32, ints, -2);
  EXPECT_EQ(a.GetType(), dtI32);
  EXPECT_EQ(a.GetCount(), -2);
  EXPECT_EQ(a.GetData(), nullptr);
  EXPECT_EQ(ToValueCv(dtI32, -3, nullptr, 1).GetCount(), -3);
  a.Set(dtI32, ints, 2);
  a.Set(dtBlob, ints, 2);  // blobs are refused: nothing changes
  // An unknown type code is ignored just like a blob, so the two integers set before must survive
  // both calls.
  a.Set(99, ints, 2);
  EXPECT_EQ(a.GetType(), dtI32);
  EXPECT_EQ(a.GetCount(), 2);
  // Code 0 is not refused like an unknown code: it empties the array.
  a.Set(0, ints, 2);
  EXPECT_EQ(a.GetType(), 0);

  // Setting from the array's own elements keeps them intact.
  a.Set(dtI32, ints, 2);
  // The source lies inside the buffer being replaced, so its elements must be read before that
  // buffer is freed. {7, 8} becomes {8}.
  a.Set(dtI32, a.ElementAddress(1), 1);
  EXPECT_EQ(a.GetI32(0), 8);

  // No host buffer: an empty array.
  TrackingAllocator::FailAfter(0);
  // The forced failure does not throw here, and the previous contents are gone afterwards.
  a.Set(dtI32, ints, 2);
  EXPECT_EQ(a.GetType(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  TrackingAllocator::FailAfter(-1);
}

TEST_F(ValueArrayTest, CopyAndAdopt) {
  const std::int16_t shorts[] = {1, 2, 3};
  ToValueCv a(dtI16, 3, shorts);
  ToValueCv b(a);
  EXPECT_EQ(b, a);
  EXPECT_NE(b.GetData(), a.GetData());
  ToValueCv empty;
  // A typed array without elements is a state of its own, and a copy must carry the type over.
  empty.Set(dtR32, nullptr, 0);
  ToValueCv c(empty);
  EXPECT_EQ(c.GetType(), dtR32);
  EXPECT_EQ(c.GetCount(), 0);
  c = a;
  EXPECT_EQ(c.GetI16(2), 3);
  // Self-assignment must not free the buffer it is about to copy from.
  c = c;
  EXPECT_EQ(c.GetCount(), 3);

  void* host = support::TrackingCvNew(dtI16, 4);
  // With 1 as the last argument the array keeps this very buffer and frees it later; a copy would
  // show a different address.
  ToValueCv adopted(dtI16, 4, host, 1);
  EXPECT_EQ(adopted.GetData(), host);
  // The count is of buffers, not elements: a, b, c and adopted hold one each, though adopted has
  // four elements.
  EXPECT_EQ(TrackingAllocator::LiveCount(), 4);
  // A buffer handed over with count 0 is freed rather than lost.
  void* unused = support::TrackingCvNew(dtI16, 1);
  ToValueCv adoptedEmpty(dtI16, 0, unused, 1);
  EXPECT_EQ(adoptedEmpty.GetData(), nullptr);
  EXPECT_EQ(TrackingAllocator::LiveCount(), 4);
}

// GetBuffer lends out raw storage and marks the array reserved; ReleaseBuffer then commits a
// count, or DiscardBuffer drops the storage. Until then the array reports itself as empty and
// untyped, and attempts to change it are turned down.
TEST_F(ValueArrayTest, BufferProtocol) {
  ToValueCv a;
  void* buffer = a.GetBuffer(dtReference, 5);
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(a.IsReserved());
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetType(), 0);
  EXPECT_EQ(a.GetData(), nullptr);
  // Only one loan at a time: a second request gets null and the first buffer stays valid.
  EXPECT_EQ(a.GetBuffer(dtI32, 1), nullptr);
  const std::int32_t ints[] = {1};
  ToValueCv other(dtI32, 1, ints);
  a = other;  // refused while Reserved
  // Assignment, Set and Clear are refused silently, Detach and Attach answer false, and Truncate,
  // WriteAt and GetRange throw. A caller that forgets ReleaseBuffer therefore may get no error at
  // all.
  a.Set(dtI32, ints, 1);
  a.Clear();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_FALSE(a.Detach());
  EXPECT_FALSE(a.Attach(dtI32, 1, const_cast<std::int32_t*>(ints)));
  EXPECT_EQ(Thrown([&] { a.Truncate(1); }), cErrFailed);
  EXPECT_EQ(Thrown([&] { a.WriteAt(0, other); }), cErrFailed);
  EXPECT_EQ(Thrown([&] { a.GetRange(0, 1, other); }), cErrFailed);
  // Five elements were reserved and three are committed. The type and the data pointer become
  // visible only at this point, without a copy.
  a.ReleaseBuffer(3);
  EXPECT_FALSE(a.IsReserved());
  EXPECT_EQ(a.GetCount(), 3);
  EXPECT_EQ(a.GetType(), dtReference);
  EXPECT_EQ(a.GetData(), buffer);

  ToValueCv b;
  b.GetBuffer(dtR64, 5);
  // The committed count is capped at the reservation, so 7 becomes 5.
  b.ReleaseBuffer(7);
  EXPECT_EQ(b.GetCount(), 5);
  b.GetBuffer(dtR64, 2);
  b.DiscardBuffer();
  EXPECT_EQ(b.GetType(), 0);
  EXPECT_EQ(b.GetData(), nullptr);
  EXPECT_EQ(b.GetBuffer(dtR64, 0), nullptr);
  TrackingAllocator::FailAfter(0);
  // A failed request returns null and leaves the array unreserved, so there is no loan to release.
  EXPECT_EQ(b.GetBuffer(dtR64, 2), nullptr);
  EXPECT_FALSE(b.IsReserved());
  TrackingAllocator::FailAfter(-1);
}

TEST_F(ValueArrayTest, BorrowedBuffersAreNeverFreed) {
  std::int32_t outside[3] = {4, 5, 6};
  {
    ToValueCv a;
    // Attach points the array at the caller's memory without copying. That memory is on the stack,
    // so passing it to the host's delete would be an error.
    ASSERT_TRUE(a.Attach(dtI32, 3, outside));
    EXPECT_TRUE(a.IsBorrowed());
    EXPECT_EQ(a.GetI32(2), 6);
  }
  EXPECT_EQ(TrackingAllocator::DeleteCalls(), 0);
  void* host;
  {
    ToValueCv a(dtI32, 3, outside);
    host = a.GetData();
    EXPECT_TRUE(a.Detach());
    // After the first Detach the array only borrows its buffer, so there is nothing left to give
    // up.
    EXPECT_FALSE(a.Detach());
  }
  EXPECT_EQ(TrackingAllocator::DeleteCalls(), 0);
  // Detach left ownership with the caller, so the buffer must be freed here or the teardown would
  // count it as live.
  support::TrackingCvDelete(dtI32, host);
}

TEST_F(ValueArrayTest, GetterCodes) {
  const std::int32_t ints[] = {1, 2};
  const WideString texts[] = {WideString("x")};
  ToValueCv numbers(dtI32, 2, ints);
  ToValueCv text(dtText, 1, texts);
  ToValueCv none;
  void* host = support::TrackingCvNew(dtI32, 1);
  support::TrackingCvDelete(dtI32, host);
  ToValueCv countWithoutBuffer(dtI32, 2, nullptr, 1);
  ToValueCv textWithoutBuffer(dtText, 2, nullptr, 1);
  // Missing storage is reported differently by type: a numeric getter throws cErrNotAvailable, the
  // text getter cErrValueNotSet. The lambdas capture by reference, so the arrays have to outlive
  // the table.
  struct Case {
    const char* what;
    std::function<void()> call;
    cErrCodeCv expected;
  } cases[] = {
      {"index at the count", [&] { numbers.GetI32(2); }, cErrOutOfRange},
      {"negative index", [&] { numbers.GetR64(-1); }, cErrOutOfRange},
      {"empty array", [&] { none.GetByte(); }, cErrOutOfRange},
      {"no buffer", [&] { countWithoutBuffer.GetI32(1); }, cErrNotAvailable},
      {"not numeric", [&] { text.GetI32(); }, cErrNotApplicable},
      {"text of numbers", [&] { numbers.GetText(); }, cErrNotApplicable},
      {"time of text", [&] { text.GetTime(); }, cErrNotApplicable},
      {"text index", [&] { text.GetText(1); }, cErrOutOfRange},
      {"text without buffer", [&] { textWithoutBuffer.GetText(0); }, cErrValueNotSet},
      {"reference of numbers", [&] { numbers.GetReference(); }, cErrNotApplicable},
      {"address of nothing", [&] { none.ElementAddress(0); }, cErrDataType},
  };
  for (const Case& c : cases) EXPECT_EQ(Thrown(c.call), c.expected) << c.what;
  EXPECT_EQ(numbers.ElementAddressOrNull(2), nullptr);
  // Element 1 of a 32-bit integer array starts 4 bytes into the buffer.
  EXPECT_EQ(numbers.ElementAddressOrNull(1), static_cast<char*>(numbers.GetData()) + 4);

  // Floats beyond an integer's range saturate.
  const double big[] = {1e300, -1e300, std::numeric_limits<double>::quiet_NaN()};
  ToValueCv reals(dtR64, 3, big);
  // A plain C++ cast of such values is undefined, so the getters must check the range first. 1e300
  // gives the largest int32, -1e300 gives 0 for an unsigned type and NaN gives 0, while a float
  // target becomes infinite.
  EXPECT_EQ(reals.GetI32(0), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(reals.GetU16(1), 0);
  EXPECT_EQ(reals.GetI64(2), 0);
  EXPECT_TRUE(std::isinf(reals.GetR32(0)));
}

TEST_F(ValueArrayTest, Equality) {
  const float ones[] = {1.0f};
  const float nearOne[] = {1.0f + std::ldexp(1.0f, -24)};
  // This is eight times the float epsilon of 2 to the power of -23, well outside the tolerance.
  const float farOne[] = {1.0f + std::ldexp(1.0f, -20)};
  const float zero[] = {0.0f};
  const float negativeZero[] = {-0.0f};
  const double nans[] = {std::numeric_limits<double>::quiet_NaN()};
  const double infs[] = {std::numeric_limits<double>::infinity()};
  const double minusInfs[] = {-std::numeric_limits<double>::infinity()};
  const WideString a[] = {WideString("abc")};
  const WideString upper[] = {WideString("ABC")};
  // Equality departs from the built-in operator: zero and negative zero differ, while NaN matches
  // NaN. The row for differing types passes the same bytes under two type codes, so the code alone
  // decides.
  struct Case {
    const char* what;
    ToValueCv x, y;
    bool equal;
  } cases[] = {
      {"float within epsilon", ToValueCv(dtR32, 1, ones), ToValueCv(dtR32, 1, nearOne), true},
      {"float beyond epsilon", ToValueCv(dtR32, 1, ones), ToValueCv(dtR32, 1, farOne), false},
      {"zero and negative zero", ToValueCv(dtR32, 1, zero), ToValueCv(dtR32, 1, negativeZero), false},
      {"NaN equals NaN", ToValueCv(dtR64, 1, nans), ToValueCv(dtR64, 1, nans), true},
      {"infinity", ToValueCv(dtR64, 1, infs), ToValueCv(dtR64, 1, infs), true},
      {"opposite infinities", ToValueCv(dtR64, 1, infs), ToValueCv(dtR64, 1, minusInfs), false},
      {"texts exactly", ToValueCv(dtText, 1, a), ToValueCv(dtText, 1, upper), false},
      {"same text", ToValueCv(dtText, 1, a), ToValueCv(dtText, 1, a), true},
      {"types differ", ToValueCv(dtR32, 1, ones), ToValueCv(dtI32, 1, ones), false},
      {"empty arrays", ToValueCv(), ToValueCv(), true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.x == c.y, c.equal) << c.what;

  CountingObject first, second;
  Corvane::IUnknown* refs1[] = {&first, nullptr};
  Corvane::IUnknown* refs2[] = {&second, nullptr};
  ToValueCv r1(dtReference, 2, refs1), r2(dtReference, 2, refs2), r3(dtReference, 2, refs1);
  EXPECT_TRUE(r1 == r3);
  EXPECT_FALSE(r1 == r2);  // objects of unknown kind are compared by identity only
  // The callback replaces the identity test, even for arrays that already exist. This one calls
  // any two objects equal, so r1 and r2 now match.
  SetReferenceEqualityCv([](Corvane::IUnknown*, Corvane::IUnknown*) { return true; });
  EXPECT_TRUE(r1 == r2);
  // The callback is not tied to an array, so it has to be removed or it would affect later tests.
  SetReferenceEqualityCv(nullptr);
}

TEST_F(ValueArrayTest, ReleaseAllReleasesEachReference) {
  CountingObject first, second;
  // The null in the middle must be skipped without ending the walk, or second would never be
  // released.
  Corvane::IUnknown* refs[] = {&first, nullptr, &second};
  ToValueCv a(dtReference, 3, refs);
  a.ReleaseAll();
  EXPECT_EQ(first.releases, 1);
  EXPECT_EQ(second.releases, 1);
  EXPECT_EQ(a.GetCount(), 0);
}

TEST_F(ValueArrayTest, RangesTruncationAndPositionedWrites) {
  const std::int32_t ints[] = {0, 1, 2, 3, 4};
  ToValueCv a(dtI32, 5, ints);
  ToValueCv part;
  a.GetRange(1, 2, part);
  EXPECT_EQ(part.GetCount(), 2);
  EXPECT_EQ(part.GetI32(0), 1);
  // A count that runs past the end is cut: from index 3 only the elements 3 and 4 remain.
  a.GetRange(3, 10, part);
  EXPECT_EQ(part.GetCount(), 2);
  // A start equal to the count is allowed and yields an empty, untyped result.
  a.GetRange(5, 3, part);
  EXPECT_EQ(part.GetCount(), 0);
  EXPECT_EQ(part.GetType(), 0);
  // Position 5 is still legal for five elements, 6 is not. The target part is empty here, so
  // writing it at 6 shows that the position is checked even when there is nothing to write.
  struct Case {
    const char* what;
    std::function<void()> call;
    cErrCodeCv expected;
  } cases[] = {
      {"range into itself", [&] { a.GetRange(0, 1, a); }, cErrFailed},
      {"range start beyond", [&] { a.GetRange(6, 1, part); }, cErrOutOfRange},
      {"range negative start", [&] { a.GetRange(-1, 1, part); }, cErrOutOfRange},
      {"range negative count", [&] { a.GetRange(0, -1, part); }, cErrOutOfRange},
      {"truncate negative", [&] { a.Truncate(-1); }, cErrOutOfRange},
      {"write into itself", [&] { a.WriteAt(0, a); }, cErrFailed},
      {"write beyond", [&] { a.WriteAt(6, part); }, cErrOutOfRange},
      {"write negative", [&] { a.WriteAt(-1, part); }, cErrOutOfRange},
  };
  for (const Case& c : cases) EXPECT_EQ(Thrown(c.call), c.expected) << c.what;
  EXPECT_EQ(a.GetCount(), 5);

  // Truncate only shortens; a larger count changes nothing.
  a.Truncate(9);
  EXPECT_EQ(a.GetCount(), 5);
  a.Truncate(4);
  EXPECT_EQ(a.GetCount(), 4);

  const std::int32_t tail[] = {10, 11, 12};
  ToValueCv source(dtI32, 3, tail);
  // {0, 1, 2, 3} becomes {0, 10, 11, 12}.
  a.WriteAt(1, source);  // fits below the count
  EXPECT_EQ(a.GetCount(), 4);
  EXPECT_EQ(a.GetI32(3), 12);
  // Index 3 is overwritten and two elements are added, giving {0, 10, 11, 10, 11, 12}.
  a.WriteAt(3, source);  // grows
  EXPECT_EQ(a.GetCount(), 6);
  EXPECT_EQ(a.GetI32(0), 0);
  EXPECT_EQ(a.GetI32(2), 11);
  EXPECT_EQ(a.GetI32(5), 12);
  const double reals[] = {1.0};
  ToValueCv other(dtR64, 1, reals);
  // A positioned write does not convert: the element types must agree.
  EXPECT_EQ(Thrown([&] { a.WriteAt(0, other); }), cErrNotApplicable);
  // An empty source is accepted although its type differs, and changes nothing.
  a.WriteAt(2, ToValueCv());
  EXPECT_EQ(a.GetCount(), 6);
  ToValueCv empty;
  // An untyped empty target takes its type from the source.
  empty.WriteAt(0, other);
  EXPECT_EQ(empty.GetType(), dtR64);
  EXPECT_EQ(empty.GetR64(), 1.0);
  TrackingAllocator::FailAfter(0);
  // Position 6 is the end and valid, but growing needs a new buffer. Here the failure is thrown,
  // unlike Set, which ends up empty.
  EXPECT_EQ(Thrown([&] { a.WriteAt(6, source); }), cErrOutOfMemory);
  // The texts below need buffers again, so the failure has to be lifted first.
  TrackingAllocator::FailAfter(-1);

  const WideString words[] = {WideString("a"), WideString("b")};
  ToValueCv texts(dtText, 2, words);
  // {a, b} written at index 1 of {a, b} gives {a, a, b}.
  texts.WriteAt(1, ToValueCv(dtText, 2, words));
  EXPECT_EQ(texts.GetCount(), 3);
  EXPECT_EQ(texts.GetText(2), WideString("b"));
}

TEST_F(ValueArrayTest, AttributeAndNamedValues) {
  ToAttrValueCv attr;
  EXPECT_EQ(attr.GetStart(), 1);
  EXPECT_EQ(attr.GetZeroBasedStart(), 0);
  EXPECT_EQ(Thrown([&] { attr.GetAttribute(); }), cErrNotAvailable);
  ToAttrValueCv ranged(nullptr, 5, 3);
  // Starts count from 1, so 5 maps to 4. A start below 1, such as -3, maps to 0, while GetStart
  // still returns the number as given.
  EXPECT_EQ(ranged.GetZeroBasedStart(), 4);
  ToAttrValueCv negative(nullptr, -3, 1);
  EXPECT_EQ(negative.GetZeroBasedStart(), 0);
  ranged.Value() = 3.5;
  attr = ranged;
  EXPECT_EQ(attr.Value().GetR64(), 3.5);
  // Swap exchanges the start as well as the value.
  attr.Swap(negative);
  EXPECT_EQ(attr.GetStart(), -3);
  EXPECT_EQ(negative.Value().GetR64(), 3.5);

  ToNamedValueCv named(WideString("length"), 2, 4, dtR32);
  EXPECT_EQ(named.GetName(), WideString("length"));
  EXPECT_EQ(named.GetStart(), 2);
  EXPECT_EQ(named.GetCount(), 4);
  EXPECT_EQ(named.Value().GetType(), dtR32);
  // The count of 4 belongs to the named value; its array only receives the type and holds no
  // elements yet.
  EXPECT_EQ(named.Value().GetCount(), 0);
  ToNamedValueCv copy(named);
  copy.Value() = "x";
  ToNamedValueCv other;
  other = copy;
  EXPECT_EQ(other.Value().GetText(), WideString("x"));
  // The default start is 0 here, but 1 for an attribute value.
  EXPECT_EQ(ToNamedValueCv().GetStart(), 0);
}

TEST_F(ValueArrayTest, ValueBufferReusesItsCapacity) {
  ToValueBufferCv b;
  void* first = b.GetBuffer(dtR64, 10);
  b.ReleaseBuffer(4);
  EXPECT_EQ(b.GetCapacity(), 10);
  // Eight elements fit the capacity of 10, so the same address comes back and no new allocation is
  // made.
  EXPECT_EQ(b.GetBuffer(dtR64, 8), first);
  b.ReleaseBuffer(8);
  EXPECT_EQ(b.GetCount(), 8);
  // A buffer that fits is handed out again even for no elements.
  EXPECT_EQ(b.GetBuffer(dtR64, 0), first);
  b.ReleaseBuffer(0);
  EXPECT_EQ(b.GetCount(), 0);
  EXPECT_EQ(b.GetCapacity(), 10);
  EXPECT_EQ(TrackingAllocator::NewCalls(), 1);
  // One element more than the capacity forces a second allocation, sized to exactly 11.
  void* second = b.GetBuffer(dtR64, 11);
  EXPECT_NE(second, nullptr);
  b.ReleaseBuffer(11);
  EXPECT_EQ(TrackingAllocator::NewCalls(), 2);
  EXPECT_EQ(b.GetCapacity(), 11);

  const double reals[] = {1, 2, 3};
  b.SetR64(reals, 3);  // fits: same buffer
  EXPECT_EQ(b.GetData(), second);
  EXPECT_EQ(b.GetCount(), 3);
  ToValueCv source(dtR64, 3, reals);
  // Three elements at index 3 make six, which still fits 11, so the write happens in place and
  // leaves {1, 2, 3, 1, 2, 3}.
  b.WriteAt(3, source);
  EXPECT_EQ(b.GetData(), second);
  EXPECT_EQ(b.GetCount(), 6);
  ToValueBufferCv target;
  target.GetBuffer(dtR64, 4);
  // Releasing with 0 leaves an empty array that keeps its buffer of four, ready for GetRange to
  // fill.
  target.ReleaseBuffer(0);
  void* targetBuffer = target.GetData();
  b.GetRange(1, 4, target);
  EXPECT_EQ(target.GetData(), targetBuffer);
  // The range is {2, 3, 1, 2}, so its first and last elements are both 2.
  EXPECT_EQ(target.GetR64(0), 2.0);
  EXPECT_EQ(target.GetR64(3), 2.0);
  // Clear gives the buffer up, unlike a release with 0, which keeps the capacity.
  b.Clear();
  EXPECT_EQ(b.GetCapacity(), 0);

  double outside[6] = {};
  ToValueBufferCv borrowed(dtR64, 2, 6, outside, true);
  EXPECT_EQ(borrowed.GetCapacity(), 6);
  EXPECT_TRUE(borrowed.IsBorrowed());
  // Someone else's buffer is never handed out for filling: a buffer of our own replaces it.
  void* filling = borrowed.GetBuffer(dtR64, 4);
  EXPECT_NE(filling, static_cast<void*>(outside));
  EXPECT_FALSE(borrowed.IsBorrowed());
  borrowed.ReleaseBuffer(4);
  EXPECT_EQ(borrowed.GetCapacity(), 4);
  ToValueBufferCv owned;
  void* host = support::TrackingCvNew(dtI16, 3);
  // Attach takes the capacity as its first number, the constructor above as its second, so the two
  // orders must not be mixed up. The final false hands over ownership, and the array has to free
  // the buffer.
  EXPECT_TRUE(owned.Attach(dtI16, 3, 1, host, false));
  EXPECT_EQ(owned.GetCapacity(), 3);
  EXPECT_FALSE(owned.IsBorrowed());
}

#if defined(_WIN32) && !defined(_WIN64)
// These sizes hold where pointers take 4 bytes, so the checks are limited to 32-bit Windows.
// Adding a field to one of these types stops the build there.
static_assert(sizeof(ToValueCv) == 16, "four 32-bit fields");
static_assert(sizeof(ToValueBufferCv) == 20, "five 32-bit fields");
static_assert(sizeof(ToTimeCv) == 16, "four words");
// The array takes 16 bytes; start, count and attribute add 4 each, which makes 28.
static_assert(sizeof(ToAttrValueCv) == 28, "array, start, count, attribute");
// Array, start and count take 24 bytes, which leaves 12 for the name.
static_assert(sizeof(ToNamedValueCv) == 36, "array, start, count, name");
#endif

}  // namespace
