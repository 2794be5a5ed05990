/*
 * Lets task allocations fail one position later in each round of a loop, until the operation under
 * test succeeds, and checks after each failure that nothing was leaked or left half made. The
 * three tests cover creating a model, creating an entity in a model and renaming an entity that is
 * then deleted. In the two creation tests the count of live task blocks, taken before the loop, is
 * the baseline for every later comparison. The failure guard lives in an inner scope, so lookups,
 * expectations and clean-up run with allocation working again.
 */
#include <gtest/gtest.h>

#include <new>

#include "platform/TaskAlloc.h"
#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/TaskAllocFailure.h"

using model_test::W;

namespace {

using support::FailingFrom;

// Bounds the loops, so that an operation that never succeeds ends in a failed expectation on n and
// not in an endless loop.
constexpr int kMaxAllocations = 1000;

TEST(ModelAllocationTest, CreateFreesEverythingItMadeWhenAnAllocationFails) {
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  const long before = platform::TaskAllocLiveBlocks();
  int n = 0;
  for (; n < kMaxAllocations; ++n) {
    ToStructureCv* model = nullptr;
    {
      FailingFrom failing(n);
      model = ToStructureCv::Create();
    }
    if (model == nullptr) {
      EXPECT_EQ(platform::TaskAllocLiveBlocks(), before) << "failure at allocation " << n;
      continue;
    }
    // The model made under a late failure is whole.
    EXPECT_EQ(model_test::Ascii(model->GetVersion()), "4.1");
    EXPECT_EQ(model_test::Ascii(model->GetOptionText(36)), "TEMP");
    EXPECT_NE(model->CreateEntity(W("a"), 0), nullptr);
    ToStructureCv::Destroy(model);
    break;
  }
  // If n were still 0, the first round would have succeeded and no failure path would have been
  // tried.
  EXPECT_GT(n, 0) << "creation made no task allocation to fail";
  EXPECT_LT(n, kMaxAllocations);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}

TEST(ModelAllocationTest, CreateEntityLeavesTheModelAsItWasWhenAnAllocationFails) {
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  model_test::ModelPtr model = model_test::NewModel();
  ASSERT_NE(model, nullptr);
  ASSERT_NE(model->CreateEntity(W("first"), 1), nullptr);
  // Built before the baseline count and outside the failing scope, so that only the allocations of
  // CreateEntity are counted and made to fail.
  const WideString name = W("second");
  const long before = platform::TaskAllocLiveBlocks();
  int n = 0;
  for (; n < kMaxAllocations; ++n) {
    ToEntityCv* entity = nullptr;
    {
      FailingFrom failing(n);
      entity = model->CreateEntity(name, 2);
    }
    if (entity != nullptr) break;
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before) << "failure at allocation " << n;
    EXPECT_EQ(model->CountEntities(), 1);
    EXPECT_EQ(model->FindEntityByStoredName(name), nullptr);
  }
  EXPECT_GT(n, 0);
  ASSERT_LT(n, kMaxAllocations);
  EXPECT_EQ(model->CountEntities(), 2);
  EXPECT_EQ(model->FindEntityByStoredName(name), model->EntityAt(2));
  // Deleting the second entity must bring the count back to the baseline, which was taken with
  // "first" already in the model.
  EXPECT_EQ(model->DeleteEntity(model->EntityAt(2)), 0);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}

TEST(ModelAllocationTest, DeletingAnEntityWhoseRenameFailedLeavesNoEntryBehind) {
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  int n = 0;
  for (; n < kMaxAllocations; ++n) {
    // Each round needs a new model, because the round before has deleted the entity and may have
    // failed in the middle of a rename.
    model_test::ModelPtr model = model_test::NewModel();
    ASSERT_NE(model, nullptr);
    ToEntityCv* entity = model->CreateEntity(W("a"), 0);
    ASSERT_NE(entity, nullptr);
    const WideString renamed = W("renamed-entity");
    bool failed = false;
    {
      FailingFrom failing(n);
      try {
        entity->SetStoredName(renamed);
      } catch (const std::bad_alloc&) {
        failed = true;
      }
    }
    ASSERT_EQ(model->DeleteEntity(entity), cErrOk);
    // The name lookup is tried under both case flags, so that an entry left under either the old
    // or the new name is found whichever way names are compared.
    for (int flag : {0, 1}) {
      model->SetCaseFlag(flag);
      EXPECT_EQ(model->FindEntityByStoredName(W("a")), nullptr) << "failure at allocation " << n;
      EXPECT_EQ(model->FindEntityByStoredName(renamed), nullptr) << "failure at allocation " << n;
    }
    // The round without a failure runs the same checks before it ends the loop, so a completed
    // rename is covered too.
    if (!failed) break;
  }
  EXPECT_GT(n, 0);
  EXPECT_LT(n, kMaxAllocations);
}

}  // namespace
