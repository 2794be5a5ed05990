/*
 * Checks the exception classes by what a catcher can read from them: text, status number and throw
 * position. The first tests build exceptions directly, where line and file stay 0 and null until
 * Locate or the setters fill them. Later ones let a string operation throw, and take away the
 * memory for the message itself, which must surface as std::bad_alloc and not as a half-built
 * exception.
 */
#include "kx/pvl/Exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/TaskAlloc.h"
#include "support/TaskAllocFailure.h"

namespace {

using namespace kx::pvl::exception;

TEST(Exception, TextsAndStatusNumbers) {
  struct Case {
    std::shared_ptr<Exception> e;
    const char* what;
    std::int32_t status;
  } cases[] = {
      {std::make_shared<Exception>(), "unspecified exception", -1},
      {std::make_shared<OutOfRange>(), "Out of range", -1967362041},
      {std::make_shared<OutOfRange2>("String offset out of range"),
       "Out of range: String offset out of range", -1967362041},
      {std::make_shared<BoundExceeded>(), "A request was made that would exceed the bounds", -1967362041},
      {std::make_shared<BoundExceeded2>("Resulting string too large"),
       "A request was made that would exceed the bounds: Resulting string too large", -1967362041},
      {std::make_shared<BufferOverflow>(), "Buffer overflowed", -1967362025},
      {std::make_shared<DeserializationError>(), "Failed to deserialize", -1967362028},
      {std::make_shared<InvalidArgument>(), "Invalid argument(s)", -1967362033},
      {std::make_shared<InvalidArgument2>("bad index"), "Invalid argument(s): bad index", -1967362033},
      {std::make_shared<InvalidSequence>(), "Invalid UTF8 encoding sequence", -1967362000},
      {std::make_shared<InvalidLocale>(), "Invalid locale", -1967362012},
  };
  for (const Case& c : cases) {
    // Reading the text through std::exception shows that what() is overridden virtually, so a
    // handler for the standard base gets the full message.
    const std::exception& standard = *c.e;
    EXPECT_STREQ(standard.what(), c.what);
    EXPECT_EQ(c.e->StatusCode(), c.status) << c.what;
    EXPECT_EQ(c.e->Line(), 0) << c.what;
    EXPECT_EQ(c.e->File(), nullptr) << c.what;
  }
  // The same number in both notations: 0x8ABC7007 is 2327605255 unsigned, and less 2^32 that gives
  // the -1967362041 of the table.
  EXPECT_EQ(kStatusOutOfRange, static_cast<std::int32_t>(0x8ABC7007u));
}

TEST(Exception, CopiesOwnTheirMessage) {
  auto first = std::make_unique<OutOfRange2>("String offset out of range");
  OutOfRange2 copy(*first);
  // The original is destroyed before the copy is read, so a copy that shared its message buffer
  // would be caught here.
  first.reset();
  EXPECT_STREQ(copy.what(), "Out of range: String offset out of range");
  EXPECT_EQ(copy.StatusCode(), -1967362041);

  BoundExceeded2 assigned("x");
  {
    BoundExceeded2 source("Resulting string too large");
    assigned = source;
  }
  EXPECT_STREQ(assigned.what(),
               "A request was made that would exceed the bounds: Resulting string too large");
}

TEST(Exception, LocateCarriesTheThrowPosition) {
  try {
    // Locate has to hand back the concrete type: were the exception sliced to its base, the
    // dynamic_cast below would give null.
    throw Locate(InvalidArgument2("no"), "kx/pvl/Somewhere", 77);
  } catch (const std::exception& e) {
    const auto* located = dynamic_cast<const InvalidArgument2*>(&e);
    ASSERT_NE(located, nullptr);
    EXPECT_STREQ(located->File(), "kx/pvl/Somewhere");
    EXPECT_EQ(located->Line(), 77);
    EXPECT_STREQ(e.what(), "Invalid argument(s): no");
  }
  Exception plain;
  plain.SetLine(5);
  plain.SetFile("f");
  Exception copy(plain);
  EXPECT_EQ(copy.Line(), 5);
  EXPECT_STREQ(copy.File(), "f");
}

TEST(Exception, ThrowsFromStringsArePositioned) {
  LocalString s("ab");
  try {
    // Offset 3 lies one behind the end of a two-character string; offset 2 would still be a valid
    // place to insert.
    s.Replace(3, 0, s);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    const auto* x = dynamic_cast<const OutOfRange2*>(&e);
    ASSERT_NE(x, nullptr);
    EXPECT_NE(x->File(), nullptr);
    EXPECT_GT(x->Line(), 0);
  }
}

TEST(Exception, MessageAllocationFailureIsBadAllocation) {
  // Built while allocation still works, so that the failure below can only hit what the exception
  // allocates for its own message.
  LocalString detail("String offset out of range");
  if (!support::FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  support::FailingFrom failing(0);
  try {
    OutOfRange2 never(detail);
    ADD_FAILURE() << "built without memory";
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ(e.what(), "bad allocation");
  }
}

}  // namespace
