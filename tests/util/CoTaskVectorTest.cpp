/*
 * Checks the array's capacity rule, its contents after growth, its size limit, and what is left
 * when a copy or an allocation fails. Fragile supports the failure tests by counting its live
 * objects and throwing on a chosen copy. Its counters are static, so a test arms copiesLeft right
 * before the call that must fail, and compares live once temporaries are gone.
 */
#include "util/CoTaskVector.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "kx/pvl/Exception.h"
#include "kx/pvl/Strings.h"
#include "platform/TaskAlloc.h"
#include "support/TaskAllocFailure.h"

namespace {

LocalString L(const char* text) { return LocalString(text); }

// A full array of capacity n grows to 2n + 1, which gives 0, 1, 3, 7, 15; of the eight pushes only
// the first, second, fourth and eighth change the capacity.
TEST(CoTaskVector, PushBackGrowsToTwiceThePlusOne) {
  CoTaskVector<void*> pointers;
  EXPECT_EQ(pointers.Capacity(), 0u);
  EXPECT_EQ(pointers.Begin(), nullptr);
  std::vector<std::uint32_t> capacities;
  int anchors[8];
  for (int i = 0; i < 8; ++i) {
    pointers.PushBack(&anchors[i]);
    capacities.push_back(pointers.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<std::uint32_t>{1, 3, 3, 7, 7, 7, 7, 15}));
  for (std::uint32_t i = 0; i < 8; ++i) EXPECT_EQ(pointers[i], &anchors[i]);
}

TEST(CoTaskVector, StringsSurviveGrowth) {
  CoTaskVector<LocalString> runs(2);
  EXPECT_EQ(runs.Capacity(), 2u);
  EXPECT_EQ(runs.Size(), 0u);
  const char* texts[] = {"yyyy", "-", "mm", "-", "dd"};
  for (const char* t : texts) runs.PushBack(L(t));
  ASSERT_EQ(runs.Size(), 5u);
  EXPECT_EQ(runs.Capacity(), 5u);
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_STREQ(runs[i].CStr(), texts[i]);
  std::uint32_t count = 0;
  for (const LocalString* p = runs.Begin(); p != runs.End(); ++p) ++count;
  EXPECT_EQ(count, 5u);
  runs.Clear();
  EXPECT_EQ(runs.Size(), 0u);
  EXPECT_EQ(runs.Capacity(), 5u);
}

// What counts is the old size, not the capacity: going from 2 to 3 elements moves to a block of
// exactly 3 although 7 were reserved. Shrinking to 1 then keeps the block of 3.
TEST(CoTaskVector, ResizeReallocatesOnlyToGrow) {
  CoTaskVector<LocalString> v(7);
  v.PushBack(L("a"));
  v.PushBack(L("b"));
  v.Resize(2, L("x"));
  EXPECT_EQ(v.Capacity(), 7u);
  v.Resize(3, L("x"));
  EXPECT_EQ(v.Capacity(), 3u);
  EXPECT_STREQ(v[2].CStr(), "x");
  EXPECT_STREQ(v[0].CStr(), "a");
  v.Resize(1, L("y"));
  EXPECT_EQ(v.Size(), 1u);
  EXPECT_EQ(v.Capacity(), 3u);

  CoTaskVector<char> bytes(4);
  bytes.Resize(6, '0');
  EXPECT_EQ(bytes.Size(), 6u);
  EXPECT_EQ(bytes.Capacity(), 6u);
  EXPECT_EQ(bytes[5], '0');
}

TEST(CoTaskVector, SizesAreGuarded) {
  // With elements of four bytes or more, 2^30 of them need at least 2^32 bytes, more than a 32-bit
  // byte count can hold.
  EXPECT_THROW(CoTaskVector<LocalString> v(0x40000000u), kx::pvl::exception::OutOfRange);
  CoTaskVector<LocalString> strings;
  EXPECT_THROW(strings.Resize(0x40000000u, LocalString()), kx::pvl::exception::OutOfRange);
  EXPECT_EQ(strings.Size(), 0u);
}

// Copies throw on a chosen copy, to prove the strong guarantee.
struct Fragile {
  static int copiesLeft;
  static int live;
  int value;
  explicit Fragile(int v) : value(v) { ++live; }
  Fragile(const Fragile& other) : value(other.value) {
    // The old value is tested, so 1 lets one copy pass and fails the next, while a start at -1
    // only counts further down. The throw must precede ++live, because a constructor that throws
    // gets no matching destructor call.
    if (copiesLeft-- == 0) throw std::runtime_error("copy failed");
    ++live;
  }
  ~Fragile() { --live; }
};
int Fragile::copiesLeft = -1;
int Fragile::live = 0;

TEST(CoTaskVector, FailedGrowthLeavesTheArrayAsItWas) {
  {
    CoTaskVector<Fragile> v;
    for (int i = 0; i < 3; ++i) v.PushBack(Fragile(i));
    ASSERT_EQ(v.Capacity(), 3u);
    Fragile::copiesLeft = 1;  // the second element's copy fails
    EXPECT_THROW(v.PushBack(Fragile(9)), std::runtime_error);
    // The failed copy left the counter at -1, which would let the next copies pass, so it is armed
    // again.
    Fragile::copiesLeft = 1;
    EXPECT_THROW(v.Resize(5, Fragile(7)), std::runtime_error);
    Fragile::copiesLeft = -1;
    EXPECT_EQ(v.Size(), 3u);
    EXPECT_EQ(v.Capacity(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(v[i].value, i);
    // A copy made before the throw and not destroyed would show up here as a fourth live object.
    EXPECT_EQ(Fragile::live, 3);
  }
  EXPECT_EQ(Fragile::live, 0);

  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  CoTaskVector<LocalString> strings;
  strings.PushBack(L("a"));
  // Built before allocations start to fail, so that the exception can only come from PushBack,
  // which must grow the full array of one.
  LocalString b("b");
  {
    support::FailingFrom failing(0);
    EXPECT_THROW(strings.PushBack(b), std::bad_alloc);
  }
  ASSERT_EQ(strings.Size(), 1u);
  EXPECT_STREQ(strings[0].CStr(), "a");
}

}  // namespace
