/*
 * Checks how OSException and WinError pair an operating-system error number with a status code and
 * a message. OSException takes what it is given and falls back on fixed defaults, while WinError
 * derives the status from the number through a table and, given no message, looks up the system's
 * text. Built with no arguments, WinError reads the thread's last error, so those tests set that
 * value right before constructing.
 */
#include "kx/pvl/osdep/OSException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/TextServices.h"

namespace {

using kx::pvl::osdep::OSException;
using kx::pvl::osdep::WinError;

TEST(OSException, DefaultAndGiven) {
  OSException unknown;
  EXPECT_STREQ(unknown.what(), "Unknown error");
  EXPECT_EQ(unknown.StatusCode(), 42);
  EXPECT_EQ(unknown.OsErrorCode(), 0u);
  OSException given("disk on fire", 1234);
  EXPECT_STREQ(given.what(), "disk on fire");
  EXPECT_EQ(given.OsErrorCode(), 1234u);
  EXPECT_EQ(given.StatusCode(), 42);
}

TEST(WinError, StatusTable) {
  // An error without a status of its own falls back to 42, as 1, 7 and 0x20000001 do. Error 5
  // instead yields the HRESULT 0x80070005, which read as a signed 32-bit number is -2147024891.
  struct Case {
    std::uint32_t error;
    std::int32_t status;
  } cases[] = {
      {0, 0},  {2, 7},    {3, 7},  {15, 7},  {4, 11},           {5, -2147024891},
      {6, 1},  {87, 1},   {8, 2},  {14, 2},  {11, 23},          {16, 8},
      {19, 8}, {32, 8},   {33, 8}, {20, 37}, {23, -508},        {38, 4},
      {39, 9}, {80, -98}, {1, 42}, {7, 42},  {0x20000001u, 42},
  };
  for (const Case& c : cases) {
    WinError e("x", c.error);
    EXPECT_EQ(e.StatusCode(), c.status) << c.error;
    EXPECT_EQ(e.OsErrorCode(), c.error);
  }
}

TEST(WinError, MessageIsTheSystemTextsFirstLine) {
  WinError notFound(2);
  std::string text = notFound.what();
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text, "Unknown error");
  // System texts may end in a line break, which must be cut off before the text is handed out.
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
#if !defined(_WIN32)
  // The exact wording is compared only off Windows, where it does not depend on the system's
  // language.
  EXPECT_EQ(text, "The system cannot find the file specified.");
#endif
  EXPECT_EQ(notFound.StatusCode(), 7);

  // The customer bit: no system has a text for it.
  WinError unknown(0x20000123u);
  EXPECT_STREQ(unknown.what(), "Unknown error");
  EXPECT_EQ(unknown.OsErrorCode(), 0x20000123u);
}

TEST(WinError, DefaultTakesTheThreadsLastError) {
  SetLastError(5);
  WinError denied;
  EXPECT_EQ(denied.OsErrorCode(), 5u);
  EXPECT_EQ(denied.StatusCode(), static_cast<std::int32_t>(0x80070005u));
  EXPECT_STRNE(denied.what(), "Unknown error");
  SetLastError(87);
  EXPECT_EQ(WinError().StatusCode(), 1);
  SetLastError(0);
}

TEST(WinError, GivenMessageMakesNoLookup) {
  WinError e("abc", 7);
  EXPECT_STREQ(e.what(), "abc");
  EXPECT_EQ(e.OsErrorCode(), 7u);
}

TEST(WinError, CopiesAndStandardHandlers) {
  WinError* original = new WinError(5);
  std::string text = original->what();
  // The copy is read after its original is deleted, so it must not point into the original's text.
  WinError copy(*original);
  delete original;
  EXPECT_EQ(copy.what(), text);
  EXPECT_EQ(copy.StatusCode(), static_cast<std::int32_t>(0x80070005u));
  try {
    // Locate must hand back the WinError type itself: thrown as a base class, the object would
    // fail the dynamic_cast below.
    throw kx::pvl::exception::Locate(WinError(87), "kx/pvl/osdep/Here", 9);
  } catch (const std::exception& e) {
    const auto* win = dynamic_cast<const WinError*>(&e);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->StatusCode(), 1);
    EXPECT_EQ(win->Line(), 9);
    EXPECT_STRNE(e.what(), "");
  }
}

}  // namespace
