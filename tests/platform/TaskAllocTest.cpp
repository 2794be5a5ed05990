/*
 * Checks the task allocator's contract for growing, refusing and counting blocks. FailingFrom
 * makes allocations fail after a given number of successes while it is in scope, and
 * TaskAllocLiveBlocks shows whether a block was leaked or lost. Counts are compared with a value
 * taken at the start of the test, since other blocks may already be live.
 */
#include "platform/TaskAlloc.h"
#include "support/TaskAllocFailure.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TaskAlloc, ReallocKeepsContents) {
  char* p = static_cast<char*>(CoTaskMemAlloc(4));
  ASSERT_NE(p, nullptr);
  // The four bytes include the terminator, so the text can be compared as a string after the move.
  std::memcpy(p, "abc", 4);
  p = static_cast<char*>(CoTaskMemRealloc(p, 64));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abc");
#if !defined(_WIN32)
  // Ours never hands a zero-byte request to realloc, which would free it.
  p = static_cast<char*>(CoTaskMemRealloc(p, 0));
  EXPECT_NE(p, nullptr);
#endif
  CoTaskMemFree(p);
  CoTaskMemFree(nullptr);
}

TEST(TaskAlloc, InjectedFailureCountsDownThenFails) {
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  void* first = nullptr;
  void* second = nullptr;
  {
    // One allocation succeeds and the next is refused.
    support::FailingFrom failing(1);
    first = CoTaskMemAlloc(8);
    second = CoTaskMemAlloc(8);
  }
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  CoTaskMemFree(first);
}

TEST(TaskAlloc, RefusedReallocLeavesTheBlockLiveAndIntact) {
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  const long before = platform::TaskAllocLiveBlocks();
  char* p = static_cast<char*>(CoTaskMemAlloc(8));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "abcdefg", 8);
  void* grown = nullptr;
  void* fresh = nullptr;
  {
    support::FailingFrom failing(0);
    // The result goes into a separate variable because a refused realloc returns null while the
    // old block stays owned; assigning it to p would leak that block.
    grown = CoTaskMemRealloc(p, 4096);
    // With a null block, realloc is a plain allocation, and it must be refused as well.
    fresh = CoTaskMemRealloc(nullptr, 16);
  }
  EXPECT_EQ(grown, nullptr);
  EXPECT_EQ(fresh, nullptr);
  EXPECT_STREQ(p, "abcdefg");
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before + 1);
  // The block is still the allocator's own: it can grow and be freed.
  p = static_cast<char*>(CoTaskMemRealloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "abcdefg");
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before + 1);
  CoTaskMemFree(p);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}

TEST(TaskAlloc, LiveBlocksFollowEveryWayOfAllocatingAndFreeing) {
  const long before = platform::TaskAllocLiveBlocks();
  // A negative count means that live blocks cannot be counted in this build.
  if (before < 0) GTEST_SKIP() << "the allocator cannot be watched here";
  void* a = CoTaskMemAlloc(8);
  void* b = CoTaskMemRealloc(nullptr, 8);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before + 2);
  // Growing may move the block, but it replaces one live block with another, so the count stays
  // the same.
  a = CoTaskMemRealloc(a, 1000);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before + 2);
  CoTaskMemFree(a);
  CoTaskMemFree(b);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}
