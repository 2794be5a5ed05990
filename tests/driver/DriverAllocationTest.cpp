/*
 * Repeats the creation of a driver with task allocations failing from number 0, then 1, then 2 and
 * on until it succeeds, and checks after each failure that the status says out of memory and no
 * block is left over.
 */
#include <gtest/gtest.h>

#include "driver/ToDriver.h"
#include "platform/TaskAlloc.h"
#include "store/ToStructureCv.h"
#include "support/TaskAllocFailure.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"

namespace {

using support::FailingFrom;

using Corvane::ToIntMsgCv;

TEST(DriverAllocationTest, CreateDriverObjectAnswers81AndLeavesNothingWhenMemoryRunsOut) {
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  constexpr int kMaxAllocations = 1000;
  const long outside = platform::TaskAllocLiveBlocks();
  int n = 0;
  for (; n < kMaxAllocations; ++n) {
    ToIntMsgCv status(cErrFailed);
    // Taken after `status` is built, so that its own blocks do not count as a leak.
    const long before = platform::TaskAllocLiveBlocks();
    ToDriver* driver = nullptr;
    {
      FailingFrom failing(n);
      driver = ToDriver::CreateDriverObject(&status);
    }
    if (driver == nullptr) {
      EXPECT_EQ(status.GetCode(), cErrOutOfMemory) << "failure at allocation " << n;
      EXPECT_EQ(platform::TaskAllocLiveBlocks(), before) << "failure at allocation " << n;
      continue;
    }
    EXPECT_EQ(status.GetCode(), cErrOk);
    EXPECT_NE(driver->Model(), nullptr);
    driver->DestroyDriverObject();
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
    break;
  }
  // n is the number of failed attempts; 0 would mean that no failure was tested.
  EXPECT_GT(n, 0) << "creation made no task allocation to fail";
  EXPECT_LT(n, kMaxAllocations);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), outside);
}

}  // namespace
