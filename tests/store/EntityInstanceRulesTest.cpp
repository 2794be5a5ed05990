// Rules that protect the attributes and the entity while instances exist.
#include <gtest/gtest.h>

#include <functional>

#include "store/IEntityCv.h"
#include "store/IModelCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

using model_test::ThrownCode;
using model_test::W;

// Stands in for the instance store: the counts alone decide the rules, and the lists behind them are
// never read while the counts are set here.
class ToEntityCvTestAccess {
 public:
  // Writes the two counts alone, without touching the instance lists. While they are not zero, a
  // test may call only operations that look at the counts.
  static void SetCounts(ToEntityCv* entity, std::int32_t instances, std::int32_t removed) {
    entity->instanceCount_ = instances;
    entity->removedCount_ = removed;
  }
};

namespace {

// Gives the entity instances (in its instance list, its removed list, or both) for the guard's life.
class PretendInstances {
 public:
  PretendInstances(ToEntityCv* entity, std::int32_t instances, std::int32_t removed) : entity_(entity) {
    ToEntityCvTestAccess::SetCounts(entity_, instances, removed);
  }
  // The counts go back to 0, not to earlier values, so the guard suits only entities without real
  // instances, and two guards must not overlap on one entity. As a local of the test body it ends
  // before the fixture's model is destroyed, so the model never goes down with made-up counts. A
  // copied guard would end the pretence early, hence the deleted copy operations.
  ~PretendInstances() { ToEntityCvTestAccess::SetCounts(entity_, 0, 0); }
  PretendInstances(const PretendInstances&) = delete;
  PretendInstances& operator=(const PretendInstances&) = delete;

 private:
  ToEntityCv* entity_;
};

class EntityInstanceRulesTest : public ::testing::Test {
 protected:
  // Holder and source both have an attribute "a", of type dtI32 and dtText. The type found at
  // position 1 afterwards therefore tells whether the attribute was left alone, redefined as dtR64
  // or replaced by the copy.
  void SetUp() override {
    holder_ = model_->CreateEntity(W("holder"), 0);
    source_ = model_->CreateEntity(W("source"), 0);
    ASSERT_NE(holder_, nullptr);
    ASSERT_NE(source_, nullptr);
    ASSERT_EQ(holder_->AddTypedAttribute(W("a"), dtI32, 0, 1, 1), cErrOk);
    ASSERT_EQ(holder_->AddTypedAttribute(W("b"), dtI32, 0, 1, 1), cErrOk);
    ASSERT_EQ(source_->AddTypedAttribute(W("a"), dtText, 0, 1, 1), cErrOk);
    // Allows an existing name to be added again as a replacement. The redefinition and the
    // replacing copy below depend on it, so that a refusal comes from the instances and not from
    // the duplicate name.
    holder_->SetRedefineAttributes(1);
  }

  model_test::ModelPtr model_ = model_test::NewModel();
  ToEntityCv* holder_ = nullptr;
  ToEntityCv* source_ = nullptr;
};

TEST_F(EntityInstanceRulesTest, AttributesInUseAreNeitherRemovedNorReplaced) {
  struct Operation {
    const char* name;
    std::function<std::int32_t(ToEntityCv*, ToEntityCv*)> run;
  };
  // Each operation answers a status, so one loop can check them all. The interface method reports
  // by throwing, and ThrownCode turns that into the same kind of value. "A" in the first entry
  // finds the stored "a", because names ignore case.
  const Operation operations[] = {
      {"RemoveAttribute", [](ToEntityCv* e, ToEntityCv*) { return e->RemoveAttribute(W("A")); }},
      {"redefinition",
       [](ToEntityCv* e, ToEntityCv*) { return e->AddTypedAttribute(W("a"), dtR64, 0, 1, 1); }},
      {"replacing AddAttributeCopy",
       [](ToEntityCv* e, ToEntityCv* s) { return e->AddAttributeCopy(s->AttributeAt(1)); }},
      {"interface DeleteAttribute",
       [](ToEntityCv* e, ToEntityCv*) {
         return ThrownCode([e] { static_cast<Corvane::IEntityCv*>(e)->DeleteAttribute(W("a")); });
       }},
  };
  // Instances alone, removed instances alone, and both: a non-zero count in either list is enough
  // to block the change.
  const struct {
    std::int32_t instances;
    std::int32_t removed;
  } holdings[] = {{1, 0}, {0, 1}, {3, 2}};
  for (const auto& held : holdings) {
    for (const Operation& op : operations) {
      // Taken anew in each round, before the attempt. The same pointer afterwards proves that the
      // attribute object was not swapped for an equal one. The guard's block ends first, so the
      // checks below run with the real counts of zero.
      ToAttributeCv* before = holder_->AttributeAt(1);
      {
        PretendInstances pretend(holder_, held.instances, held.removed);
        EXPECT_EQ(op.run(holder_, source_), cErrHasInstances)
            << op.name << " with " << held.instances << " instances, " << held.removed << " removed";
      }
      EXPECT_EQ(holder_->CountAttributes(), 2) << op.name;
      EXPECT_EQ(holder_->AttributeAt(1), before) << op.name;
      EXPECT_EQ(holder_->AttributeAt(1)->DataType(), dtI32) << op.name;
      EXPECT_EQ(holder_->FindAttributeIndex(W("a")), 1) << op.name;
    }
  }
  // A new attribute is outside the stores of existing instances, so it may still be added.
  {
    PretendInstances pretend(holder_, 1, 0);
    EXPECT_EQ(holder_->AddTypedAttribute(W("c"), dtI32, 0, 1, 1), cErrOk);
  }
  // Without instances the same operations go through.
  EXPECT_EQ(holder_->AddTypedAttribute(W("a"), dtR64, 0, 1, 1), cErrOk);
  // The three steps build on each other at position 1: dtI32 becomes dtR64 by redefinition, then
  // dtText by the copy from source, and then the attribute is removed, after which its lookup
  // answers 0.
  EXPECT_EQ(holder_->AttributeAt(1)->DataType(), dtR64);
  EXPECT_EQ(holder_->AddAttributeCopy(source_->AttributeAt(1)), cErrOk);
  EXPECT_EQ(holder_->AttributeAt(1)->DataType(), dtText);
  EXPECT_EQ(holder_->RemoveAttribute(W("a")), cErrOk);
  EXPECT_EQ(holder_->FindAttributeIndex(W("a")), 0);
}

TEST_F(EntityInstanceRulesTest, EntityWithInstancesIsNotDeleted) {
  ToEntityCv* sub = model_->CreateSubEntity(W("sub"), holder_, 0);
  ASSERT_NE(sub, nullptr);
  {
    PretendInstances pretend(holder_, 2, 0);
    // Deletion is tried by pointer, by name in another case and through the interface, which
    // throws. The three ways have to apply the same rule, or one of them could destroy an entity
    // whose instances still exist.
    EXPECT_EQ(model_->DeleteEntity(holder_), cErrHasInstances);
    EXPECT_EQ(model_->DeleteEntityByName(W("HOLDER")), cErrHasInstances);
    EXPECT_EQ(
        ThrownCode([this] { static_cast<Corvane::IModelCv*>(model_.get())->DeleteEntity(W("holder")); }),
        cErrHasInstances);
    // A filter must not hide the instances from the count; the switch is kept.
    model_->SetFilterSwitch(1);
    EXPECT_EQ(model_->DeleteEntity(holder_), cErrHasInstances);
    EXPECT_EQ(model_->GetFilterSwitch(), 1);
    model_->SetFilterSwitch(0);
  }
  // Nothing changed: position, name, links and attributes.
  EXPECT_EQ(model_->CountEntities(), 3);
  EXPECT_EQ(model_->EntityAt(1), holder_);
  EXPECT_EQ(model_->FindEntityByStoredName(W("holder")), holder_);
  EXPECT_EQ(holder_->SubEntityAt(1), sub);
  EXPECT_EQ(sub->LastSuperEntity(), holder_);
  EXPECT_EQ(holder_->CountAttributes(), 2);

  // The guard has ended, so the deletion goes through. The sub-entity is not deleted along with
  // its super-entity; it stays in the model with its link upwards removed.
  EXPECT_EQ(model_->DeleteEntity(holder_), cErrOk);
  EXPECT_EQ(model_->CountEntities(), 2);
  EXPECT_EQ(sub->GetSuperEntityCount(), 0);
}

TEST_F(EntityInstanceRulesTest, DeleteEntitiesUnlinksThemAllAndKeepsThoseWithInstances) {
  ToEntityCv* a = model_->CreateEntity(W("a"), 0);
  ToEntityCv* b = model_->CreateEntity(W("b"), 0);
  ToEntityCv* kept = model_->CreateEntity(W("kept"), 0);
  ASSERT_EQ(holder_->AddSubEntity(a), cErrOk);
  ASSERT_EQ(holder_->AddSubEntity(kept), cErrOk);
  ASSERT_EQ(holder_->AddSubEntity(b), cErrOk);
  ASSERT_EQ(holder_->AddSuperEntity(source_), cErrOk);
  // The list names a twice, so unlinking has to remove all entries of a deleted entity, not just
  // the first: a, kept, b, a shrinks to kept alone.
  ToEntityCv* const targets[] = {a, kept, b, a};
  ASSERT_EQ(source_->AddReferenceAttributeMulti(W("any"), targets, 4, 0, 0, 1), cErrOk);
  // A reference between two entities that are deleted in the same call: whichever is freed first,
  // handling the other must not follow a pointer to it.
  ASSERT_EQ(a->AddReferenceAttribute(W("toB"), b, 0, 0, 1), cErrOk);

  PretendInstances pretend(kept, 1, 0);
  // Four entries give a result of 2: a and b are deleted, kept is refused because of its instance,
  // and the second a must be recognised as already dealt with instead of being freed again. The
  // rest close up, so kept moves from position 5 to 3 behind holder and source.
  ToEntityCv* const doomed[] = {a, b, kept, a};
  EXPECT_EQ(model_->DeleteEntities(doomed, 4), 2);
  ASSERT_EQ(model_->CountEntities(), 3);
  EXPECT_EQ(model_->EntityAt(3), kept);
  EXPECT_EQ(model_->FindEntityByStoredName(W("a")), nullptr);
  ASSERT_EQ(holder_->CountSubEntities(), 1);
  EXPECT_EQ(holder_->SubEntityAt(1), kept);
  // Links between surviving entities stay: holder keeps source above it and kept below it.
  EXPECT_EQ(holder_->LastSuperEntity(), source_);
  ToAttributeCv* any = source_->AttributeAt(source_->FindAttributeIndex(W("any")));
  ASSERT_EQ(any->CountTargets(), 1);
  EXPECT_EQ(any->TargetAt(1), kept);
}

}  // namespace
