/*
 * Tests 32-bit unsigned arithmetic that refuses to wrap, together with the allocation functions
 * and owning pointers. The arithmetic comes in two forms: one throws OutOfRange, the other reports
 * through a flag, and both leave the operand as it was on overflow. The allocation tests make the
 * task allocator fail inside a scope and compare the throwing calls with those that return null.
 */
#include "kx/pvl/SafeInteger.h"

#include <gtest/gtest.h>

#include "kx/pvl/Allocation.h"
#include "kx/pvl/Exception.h"
#include "platform/TaskAlloc.h"
#include "support/TaskAllocFailure.h"

namespace {

using kx::pvl::SafeInteger;
using kx::pvl::exception::OutOfRange;

// Each operand is chosen so that the true result is exactly 2^32, the smallest value that no
// longer fits: 0xFFFFFFFF + 1, 0x80000000 * 2 and 0x10000 * 0x10000.
TEST(SafeInteger, OverflowThrowsAndKeepsTheValue) {
  struct Case {
    const char* name;
    std::uint32_t value;
    void (*op)(SafeInteger&);
  } cases[] = {
      {"add", 0xFFFFFFFFu, [](SafeInteger& s) { s.Add(1); }},
      {"times two", 0x80000000u, [](SafeInteger& s) { s.TimesTwo(); }},
      {"mul", 0x10000u, [](SafeInteger& s) { s.Mul(0x10000u); }},
  };
  for (const Case& c : cases) {
    SafeInteger s(c.value);
    try {
      c.op(s);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const OutOfRange& e) {
      EXPECT_STREQ(e.what(), "Out of range") << c.name;
      EXPECT_EQ(e.StatusCode(), -1967362041) << c.name;
      EXPECT_NE(e.File(), nullptr) << c.name;
      EXPECT_GT(e.Line(), 0) << c.name;
    }
    EXPECT_EQ(s.Value(), c.value) << c.name;
  }
}

TEST(SafeInteger, ResultsWithinRange) {
  EXPECT_EQ(SafeInteger(0xFFFFFFFEu).Add(1).Value(), 0xFFFFFFFFu);
  EXPECT_EQ(SafeInteger(0x7FFFFFFFu).TimesTwo().Value(), 0xFFFFFFFEu);
  // 65535 * 65537 is 2^32 - 1, so the largest 32-bit value must still pass as a product.
  EXPECT_EQ(SafeInteger(0xFFFFu).Mul(0x10001u).Value(), 0xFFFFFFFFu);
  EXPECT_EQ(SafeInteger(3).Add(4).Mul(5).TimesTwo().Value(), 70u);
}

TEST(SafeInteger, FlaggedFormsReportOverflow) {
  // Starts as true so that the first call has to clear it; a form that only ever sets the flag
  // would fail here.
  bool flag = true;
  SafeInteger s(5);
  s.AddFlagged(6, flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(s.Value(), 11u);
  SafeInteger big(0xFFFFFFFFu);
  big.AddFlagged(1, flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(big.Value(), 0xFFFFFFFFu);
  SafeInteger m(0x10000u);
  m.MulFlagged(0x10000u, flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(m.Value(), 0x10000u);
  SafeInteger t(0x80000000u);
  t.TimesTwoFlagged(flag);
  EXPECT_TRUE(flag);
  EXPECT_EQ(t.Value(), 0x80000000u);
  t = SafeInteger(2);
  t.TimesTwoFlagged(flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(t.Value(), 4u);

  // Unlike the member form, the free function returns the wrapped product: 0x10000 * 0x10001 is
  // 2^32 + 0x10000, of which the low 32 bits remain.
  EXPECT_EQ(kx::pvl::MulFlagged(0x10000u, 0x10001u, flag), 0x10000u);
  EXPECT_TRUE(flag);
  EXPECT_EQ(kx::pvl::MulFlagged(6, 7, flag), 42u);
  EXPECT_FALSE(flag);
}

TEST(Allocation, FailureIsTheLibrarysBadAllocation) {
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  void* block = nullptr;
  {
    support::FailingFrom failing(0);
    try {
      block = kx::pvl::Allocate(16);
      ADD_FAILURE() << "no exception";
    } catch (const std::bad_alloc& e) {
      EXPECT_STREQ(e.what(), "bad allocation");
    }
    EXPECT_EQ(kx::pvl::AllocateNoThrow(16), nullptr);
  }
  block = kx::pvl::Allocate(4);
  {
    support::FailingFrom failing(0);
    // A failed call must not free or move the block, since block is still used for the next
    // attempts and for the final Free.
    EXPECT_THROW(kx::pvl::Reallocate(block, 64), kx::pvl::BadAllocation);
    EXPECT_EQ(kx::pvl::ReallocateNoThrow(block, 64), nullptr);
  }
  // The old block is still valid after the failures.
  block = kx::pvl::Reallocate(block, 64);
  ASSERT_NE(block, nullptr);
  kx::pvl::Free(block);
  kx::pvl::Free(nullptr);
}

// Counts its living objects, so a test can tell whether an owner ran the destructors, for arrays
// once per element.
struct Counted {
  static int live;
  Counted() { ++live; }
  ~Counted() { --live; }
};
int Counted::live = 0;

TEST(Allocation, OwnersFreeUnlessReleased) {
  {
    kx::pvl::AutoPtr<Counted> one(new Counted);
    kx::pvl::AutoArray<Counted> many(new Counted[3]);
    EXPECT_EQ(Counted::live, 4);
  }
  EXPECT_EQ(Counted::live, 0);
  Counted* kept;
  {
    kx::pvl::AutoArray<Counted> many(new Counted[2]);
    kept = many.Release();
    // Release empties the owner, so its destructor leaves the two objects alone and the caller
    // must delete them, with delete[] as they came from new[].
    EXPECT_EQ(many.Get(), nullptr);
  }
  EXPECT_EQ(Counted::live, 2);
  delete[] kept;
  Counted* single;
  {
    kx::pvl::AutoPtr<Counted> one(new Counted);
    single = one.Release();
  }
  EXPECT_EQ(Counted::live, 1);
  delete single;
}

}  // namespace
