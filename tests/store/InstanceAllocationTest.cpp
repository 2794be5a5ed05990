// Allocation failure at every allocation of instance creation, value writes and the name maps: the
// model stays as it was, nothing leaks, and the next call succeeds.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/TaskAlloc.h"
#include "store/InstanceTestSupport.h"
#include "store/ToNameMapManager.h"
#include "support/TaskAllocFailure.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/ToValueCv.h"

using instance_test::NewInstance;
using model_test::Ascii;
using model_test::W;
using support::FailingFrom;

namespace {

// Runs one operation again and again with task allocations made to fail from number n on, raising
// n from 0 until the operation gets through. The failure lasts for one inner scope, so the setup
// of a round and its checks run with allocation working. A refused operation must leave counts,
// texts and references as they were, and where live blocks are counted, the number must match the
// one taken before the loop. The limit ends a loop whose operation does not get through.
constexpr int kMaxAllocations = 2000;

class InstanceAllocationTest : public model_test::ModelFixture {
 protected:
  // Attribute numbers follow the order of these calls: label is 1, level 2, links 3. A skip
  // returns from here at once, so thing_ stays null and the test body does not run.
  void SetUp() override {
    if (!FailingFrom(-1).Active()) GTEST_SKIP() << "the task allocator cannot be controlled here";
    support::UseTrackingHostAllocator();
    // Every instance grows the instance list.
    model_->SetOption(5, 1, 0.0, WideString());
    thing_ = Make("thing");
    ASSERT_EQ(thing_->AddTypedAttribute(W("label"), dtText, 0, 1, 1), cErrOk);
    ASSERT_EQ(thing_->AddTypedAttribute(W("level"), dtR64, 0, 1, 1), cErrOk);
    ASSERT_EQ(thing_->AddReferenceAttribute(W("links"), thing_, 1, 0, 0), cErrOk);
    const WideString text = W("default label");
    const ToValueCv value(dtText, 1, &text);
    // The default gives a refused write to label something to fall back to: it must still read
    // "default label".
    ASSERT_EQ(thing_->SetAttributeDefaultValue(1, &value), cErrOk);
  }
  void TearDown() override {
    // The model is destroyed while the host allocators are still bound; in the other order its
    // destructor would run without them.
    model_.reset();
    BindHostCvAllocators(nullptr, nullptr);
  }

  ToEntityCv* thing_ = nullptr;
};

TEST_F(InstanceAllocationTest, CreateInstance) {
  // This instance stays for the whole test, which is why a failed creation must leave a count of
  // 1.
  NewInstance(thing_);
  const long before = platform::TaskAllocLiveBlocks();
  int n = 0;
  ToInstCv* made = nullptr;
  for (; n < kMaxAllocations && made == nullptr; ++n) {
    std::int32_t status = -1;
    {
      // The failure ends with this block, before the checks, which may allocate themselves.
      FailingFrom failing(n);
      made = thing_->CreateInstance(status);
    }
    if (made != nullptr) break;
    EXPECT_TRUE(status == cErrInstanceNotFound || status == cErrOutOfMemory) << n << ": " << status;
    ASSERT_EQ(thing_->CountInstances(3), 1) << "failure at allocation " << n;
    ASSERT_EQ(platform::TaskAllocLiveBlocks(), before) << "failure at allocation " << n;
  }
  // The loop breaks before raising n, so n is also the number of failed rounds: above 2 means that
  // rounds 0, 1 and 2 at least were refused.
  EXPECT_GT(n, 2) << "creation made too few task allocations to fail";
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(instance_test::GetText(made, "label"), "default label");
  EXPECT_EQ(thing_->FindInstanceById(made->GetId()), made);
  ASSERT_EQ(thing_->DeleteInstance(made), cErrOk);
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}

TEST_F(InstanceAllocationTest, ConvertingAndReferenceWrites) {
  const std::int32_t number = 12345;
  const WideString half = W("0.5");
  // The entity's index of ids has its storage from the first instance on.
  NewInstance(thing_);
  const long before = platform::TaskAllocLiveBlocks();
  int n = 0;
  for (; n < kMaxAllocations; ++n) {
    // Both instances are made before the failure starts, so n counts the allocations of the three
    // writes and not those of creation.
    ToInstCv* instance = NewInstance(thing_);
    ToInstCv* target = NewInstance(thing_);
    std::int32_t codes[3] = {};
    {
      FailingFrom failing(n);
      codes[0] = instance->SetValues(1, 1, 1, &number, dtI32);
      codes[1] = instance->SetValues(2, 1, 1, &half, dtText);
      // The three writes share one failure, yet each is judged by its own code, since a write that
      // needs no allocation can succeed after a refused one.
      codes[2] = instance->SetValues(3, 1, 1, &target, dtReference);
    }
    for (std::int32_t code : codes) EXPECT_TRUE(code == cErrOk || code == cErrOutOfMemory) << n << ": " << code;
    // A refused write leaves the value as it was.
    EXPECT_EQ(instance_test::GetText(instance, "label"), codes[0] == cErrOk ? "12345" : "default label") << n;
    EXPECT_EQ(instance->IsValid(2, 1), codes[1] == cErrOk ? 1 : 0) << n;
    EXPECT_EQ(instance->IsValid(3, 1), codes[2] == cErrOk ? 1 : 0) << n;
    EXPECT_EQ(model_->GetReferenceIndex().Count(target, instance, 3), codes[2] == cErrOk ? 1 : 0) << n;
    const bool done = codes[0] == cErrOk && codes[1] == cErrOk && codes[2] == cErrOk;
    if (done) {
      double level = 0.0;
      EXPECT_EQ(instance->GetValues(2, 1, 1, &level, dtR64), cErrOk);
      EXPECT_EQ(level, 0.5);
    }
    // The target goes first, while the instance may still refer to it: deletion has to unset that
    // reference. With both gone, the block count must be back at its start.
    ASSERT_EQ(thing_->DeleteInstance(target), cErrOk);
    EXPECT_EQ(instance->IsValid(3, 1), 0);
    ASSERT_EQ(thing_->DeleteInstance(instance), cErrOk);
    ASSERT_EQ(platform::TaskAllocLiveBlocks(), before) << "failure at allocation " << n;
    if (done) break;
  }
  EXPECT_GT(n, 0);
  EXPECT_LT(n, kMaxAllocations);
  EXPECT_TRUE(model_->GetReferenceIndex().IsEmpty());
}

// Moving text values copies them first: a copy that fails changes no position.
TEST_F(InstanceAllocationTest, InsertingAndDeletingTexts) {
  ASSERT_EQ(thing_->AddTypedAttribute(W("texts"), dtText, 1, 0, 0), cErrOk);
  ToInstCv* instance = NewInstance(thing_);
  // The attribute just added is the last one, so the count is its number, here 4.
  const std::int32_t texts = thing_->CountAttributes();
  const WideString values[4] = {W("first value"), W("second value"), W("third value"), W("fourth value")};
  // Puts length, set positions and texts into one string, with "-" for an unset position, so a
  // single comparison covers all three.
  const auto read = [&] {
    std::string out;
    for (std::int32_t p = 1; p <= instance->GetLength(texts); ++p) {
      out += instance->IsValid(texts, p) ? instance_test::GetText(instance, "texts", p) : std::string("-");
      out += "|";
    }
    return out;
  };
  // Inserting one position at 2 moves the second to fourth values up by one, and the new position
  // 2 still reads "second value". Deleting two from position 1 leaves the third and fourth.
  const struct {
    const char* what;
    std::function<std::int32_t()> call;
    const char* after;
  } cases[] = {
      {"insert", [&] { return instance->InsertValues(texts, 2, 1); },
       "first value|second value|second value|third value|fourth value|"},
      {"delete", [&] { return instance->DeleteValues(texts, 1, 2); }, "third value|fourth value|"},
  };
  for (const auto& c : cases) {
    int n = 0;
    for (; n < kMaxAllocations; ++n) {
      // Each round starts from the same four values, whatever the round or the case before it left
      // behind.
      ASSERT_EQ(instance->SetValueCount(texts, 0, 0), cErrOk);
      ASSERT_EQ(instance->SetValues(texts, 1, 4, values, dtText), cErrOk);
      const std::string before = read();
      std::int32_t code = -1;
      {
        FailingFrom failing(n);
        code = c.call();
      }
      if (code == cErrOk) break;
      ASSERT_EQ(code, cErrOutOfMemory) << c.what << " " << n;
      ASSERT_EQ(read(), before) << c.what << " failure at allocation " << n;
    }
    EXPECT_GT(n, 0) << c.what;
    // This also catches a loop that ran out: the texts would then still be the four starting
    // values.
    EXPECT_EQ(read(), c.after) << c.what;
  }
}

TEST_F(InstanceAllocationTest, BuildingTheNameMaps) {
  const instance_test::MappingEntities m = instance_test::MakeMappingEntities(*model_);
  ToInstCv* mapping = instance_test::MapEntity(m, "thing", "Thing");
  instance_test::MapAttribute(m, mapping, "label", "Label");
  instance_test::MapAttribute(m, mapping, "level", "Level");
  ToNameMapManager* maps = model_->GetNameMaps();
  // Drops what may have been built so far, so that the block count is taken without maps and the
  // first lookup has to build them.
  maps->Reset();
  const WideString entity = W("thing");
  const WideString attribute = W("level");
  const WideString label = W("Label");
  const long before = platform::TaskAllocLiveBlocks();
  int n = 0;
  for (; n < kMaxAllocations; ++n) {
    std::string answers[2];
    {
      FailingFrom failing(n);
      // Direction 1 goes from the stored name to the alias, 0 back again. A lookup whose map could
      // not be built answers with the name it was given.
      answers[0] = Ascii(maps->LookupEntityName(entity, 1));
      answers[1] = Ascii(maps->LookupAttributeName(thing_, attribute, 1));
    }
    EXPECT_TRUE(answers[0] == "Thing" || answers[0] == "thing") << n << ": " << answers[0];
    EXPECT_TRUE(answers[1] == "Level" || answers[1] == "level") << n << ": " << answers[1];
    // A map that could not be built is built at the next use.
    EXPECT_EQ(Ascii(maps->LookupEntityName(entity, 1)), "Thing") << n;
    EXPECT_EQ(Ascii(maps->LookupAttributeName(thing_, attribute, 1)), "Level") << n;
    EXPECT_EQ(Ascii(maps->LookupAttributeName(thing_, label, 0)), "label") << n;
    // Without this the next round would find the maps built and have no allocation of the building
    // left to fail.
    maps->Reset();
    ASSERT_EQ(platform::TaskAllocLiveBlocks(), before) << "failure at allocation " << n;
    if (answers[0] == "Thing" && answers[1] == "Level") break;
  }
  EXPECT_GT(n, 2) << "building made too few task allocations to fail";
  EXPECT_LT(n, kMaxAllocations);
}

TEST_F(InstanceAllocationTest, AddAttributeMapping) {
  const instance_test::MappingEntities m = instance_test::MakeMappingEntities(*model_);
  instance_test::MapEntity(m, "thing", "Thing");
  ToNameMapManager* maps = model_->GetNameMaps();
  const WideString application = W("Level");
  const WideString stored = W("level");
  int n = 0;
  for (; n < kMaxAllocations; ++n) {
    std::int32_t code = -1;
    {
      FailingFrom failing(n);
      code = maps->AddAttributeMapping(thing_, application, stored);
    }
    if (code == cErrOk) break;
    EXPECT_TRUE(code == cErrOutOfMemory || code == cErrInstanceNotFound) << n << ": " << code;
    // No half-made mapping is kept.
    ASSERT_EQ(m.attributeMap->CountInstances(3), 0) << "failure at allocation " << n;
    // With no mapping kept, the lookup gives the stored name back. It runs between the attempts,
    // so the mapping added in the end must show up even after earlier lookups.
    EXPECT_EQ(Ascii(maps->LookupAttributeName(thing_, stored, 1)), "level") << n;
  }
  EXPECT_GT(n, 2);
  EXPECT_EQ(m.attributeMap->CountInstances(3), 1);
  EXPECT_EQ(Ascii(maps->LookupAttributeName(thing_, stored, 1)), "Level");
}

}  // namespace
