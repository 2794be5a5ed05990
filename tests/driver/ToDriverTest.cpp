/*
 * Creates a driver object with a status that starts as failed, and checks that creation resets it
 * to 0 and yields an empty model without plug-in.
 */
#include <gtest/gtest.h>

#include "driver/ToDriver.h"
#include "store/ToStructureCv.h"

namespace {

using Corvane::ToIntMsgCv;

TEST(ToDriverTest, NewDriverObjectOwnsAnEmptyModelAndNoPlugin) {
  ToIntMsgCv status(cErrFailed);
  ToDriver* driver = ToDriver::CreateDriverObject(&status);
  ASSERT_NE(driver, nullptr);
  EXPECT_EQ(status.GetCode(), 0);
  ASSERT_NE(driver->Model(), nullptr);
  EXPECT_EQ(driver->Model()->CountEntities(), 0);
  EXPECT_FALSE(driver->PluginHolder().HasBinding());
  driver->DestroyDriverObject();
}

}  // namespace
