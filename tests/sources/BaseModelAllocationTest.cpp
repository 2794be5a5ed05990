#include <gtest/gtest.h>

#include "platform/TaskAlloc.h"
#include "sources/BaseModelTestSupport.h"
#include "support/TaskAllocFailure.h"

namespace {

using base_model_test::DumpModel;
using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;
using support::FailingFrom;

class BaseModelAllocationTest : public base_model_test::SourcesFixture {};

// Every allocation of an import fails in turn, on one model: each failure throws 81 and leaves the
// model as empty as before, so that the next import starts over, until one builds the whole model.
TEST_F(BaseModelAllocationTest, AFailedBuildIsReportedAndTakenBackAtEveryAllocation) {
  if (!FailingFrom(-1).Active()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  model_test::ModelPtr reference = model_test::NewModel();
  reference->Import(W("ASAM"), W("29"));
  const std::vector<std::string> built = DumpModel(*reference);

  model_test::ModelPtr model = model_test::NewModel();
  ASSERT_NE(model, nullptr);
  model->SetSchemaName(W("before"));
  const WideString kind = W("ASAM");
  const WideString version = W("29");
  const long before = platform::TaskAllocLiveBlocks();
  int n = 0;
  for (;; ++n) {
    std::int32_t code = 0;
    {
      FailingFrom failing(n);
      code = ThrownCode([&] { model->Import(kind, version); });
    }
    if (code == 0) break;
    ASSERT_EQ(code, cErrOutOfMemory) << "failure at allocation " << n;
    ASSERT_EQ(model->CountEntities(), 0) << "failure at allocation " << n;
    ASSERT_EQ(model->GetEnumCount(), 0) << "failure at allocation " << n;
    ASSERT_EQ(model->GetNamespaceCount(), 0) << "failure at allocation " << n;
    ASSERT_EQ(Ascii(model->GetSchemaName()), "before") << "failure at allocation " << n;
    ASSERT_EQ(platform::TaskAllocLiveBlocks(), before) << "failure at allocation " << n;
  }
  EXPECT_GT(n, 0) << "the build made no allocation to fail";
  EXPECT_TRUE(base_model_test::Difference(built, DumpModel(*model)).empty());
}

}  // namespace
