/*
 * Checks a string class whose whole representation is one pointer to zero-terminated text. The
 * tests cover arguments that alias the string's own buffer, embedded zero bytes, moves and copies.
 * They also make the task allocator refuse memory, to show that a failed change throws and keeps
 * the old text.
 */
#include "platform/NarrowString.h"

#include <gtest/gtest.h>

#include <new>
#include <utility>

#include "platform/TaskAlloc.h"
#include "support/TaskAllocFailure.h"

namespace {

TEST(NarrowStringTest, IsOnePointerToItsTextAndNeverNull) {
  NarrowString empty;
  ASSERT_NE(empty.CStr(), nullptr);
  EXPECT_STREQ(empty.CStr(), "");
  EXPECT_TRUE(empty.IsEmpty());
  NarrowString text("abc");
  // Reading the object's own bytes as a pointer must give the text, so code that expects a plain
  // char pointer can be handed the object's address.
  EXPECT_EQ(*reinterpret_cast<const char* const*>(&text), text.CStr());
  EXPECT_EQ(text.Length(), 3u);
}

TEST(NarrowStringTest, AssignAppendClearAndMove) {
  NarrowString s;
  s.Append("ab");
  // The source lies in the buffer being grown, so freeing or overwriting it before the copy would
  // lose the text.
  s.Append(s.CStr());
  EXPECT_STREQ(s.CStr(), "abab") << "appending its own text";
  s.Assign(s.CStr() + 1);
  EXPECT_STREQ(s.CStr(), "bab") << "assigning part of its own text";
  s.Assign("x\0y", 3);
  EXPECT_STREQ(s.CStr(), "x") << "the text ends at its first zero byte";
  s.Assign("\0y", 2);
  EXPECT_TRUE(s.IsEmpty());
  s = "keep";
  s.Assign(nullptr);
  EXPECT_STREQ(s.CStr(), "");
  s = "moved";
  NarrowString t(std::move(s));
  EXPECT_STREQ(t.CStr(), "moved");
  EXPECT_STREQ(s.CStr(), "");
  NarrowString u;
  u = t;
  t.Clear();
  EXPECT_STREQ(u.CStr(), "moved");
  EXPECT_STREQ(t.CStr(), "");
}

TEST(NarrowStringTest, WithoutMemoryTheOldTextStays) {
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  NarrowString s("old");
  {
    // Refuses from the very first allocation until the scope ends.
    support::FailingFrom failing(0);
    EXPECT_THROW(s.Assign("new"), std::bad_alloc);
    EXPECT_THROW(s.Append("er"), std::bad_alloc);
    s.Assign("");  // an empty text needs no memory
  }
  EXPECT_STREQ(s.CStr(), "");
  s = "old";
  {
    support::FailingFrom failing(0);
    EXPECT_THROW(s.Assign("new"), std::bad_alloc);
  }
  EXPECT_STREQ(s.CStr(), "old");
}

}  // namespace
