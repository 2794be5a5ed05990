#include "platform/TaskAlloc.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TaskAlloc, ReallocKeepsContents) {
  char* p = static_cast<char*>(CoTaskMemAlloc(4));
  ASSERT_NE(p, nullptr);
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
  if (!platform::SetTaskAllocFailure(1)) GTEST_SKIP() << "the system allocator is not ours here";
  void* first = CoTaskMemAlloc(8);
  void* second = CoTaskMemAlloc(8);
  platform::SetTaskAllocFailure(-1);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  CoTaskMemFree(first);
}
