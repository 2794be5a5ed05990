// The instances of an entity and of the model: creation, lookups after deletions, listing by mode,
// the removed list, the callback events, and the references that a deletion takes along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "store/InstanceTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

using instance_test::NewInstance;
using instance_test::References;
using model_test::Ascii;
using model_test::W;

// Puts instances into the removed list, which no operation of the system fills.
class ToEntityCvTestAccess {
 public:
  // Mirrors a removal from the instance list: the last instance fills the gap. With x, y, z,
  // moving x puts z in the first slot, lowers the count to 2 and gives z position 1. The entity
  // must hold the instance, and removedInstances_ needs a free slot, as nothing here makes room.
  static void MoveToRemoved(ToEntityCv* entity, ToInstCv* instance) {
    const std::int32_t position = entity->FindInstanceIndex(instance);
    ASSERT_NE(position, 0);
    entity->SetPosition(instance, 0);
    entity->instances_[position - 1] = entity->instances_[--entity->instanceCount_];
    // When the last instance itself is moved, its position is now above the lowered count and no
    // other has to be renumbered. Without this condition the instance would get back the position
    // that was just cleared.
    if (position <= entity->instanceCount_) entity->SetPosition(entity->instances_[position - 1], position);
    entity->removedInstances_[entity->removedCount_++] = instance;
  }
};

namespace {

// The instance pointer serves only for comparison. The object is often freed by the time a test
// looks at the event, so it must not be followed. The tests see event 1 for a restored, 2 for a
// purged and 3 for a deleted instance.
struct Event {
  ToInstCv* instance;
  std::int32_t event;
  bool operator==(const Event& other) const { return instance == other.instance && event == other.event; }
};

// The context is the vector handed to SetInstanceCallback. It has to outlive the model, because
// destroying the model reports its remaining instances through this function.
void CV_STDCALL Record(ToInstCv* instance, std::int32_t event, void* context) {
  static_cast<std::vector<Event>*>(context)->push_back(Event{instance, event});
}

class EntityInstancesTest : public model_test::ModelFixture {
 protected:
  void SetUp() override {
    // Default values live in value arrays, whose buffers come from the host's allocator.
    support::UseTrackingHostAllocator();
    thing_ = Make("thing");
    // The tests address these attributes by position: 1 is value, 2 the single reference link, 3
    // the list links and 4 the list chain. Adding another one before them would shift all those
    // numbers.
    ASSERT_EQ(thing_->AddTypedAttribute(W("value"), dtR64, 0, 1, 1), cErrOk);
    ASSERT_EQ(thing_->AddReferenceAttribute(W("link"), thing_, 0, 0, 1), cErrOk);
    ASSERT_EQ(thing_->AddReferenceAttribute(W("links"), thing_, 1, 0, 0), cErrOk);
    ASSERT_EQ(thing_->AddReferenceAttribute(W("chain"), thing_, 1, 0, -1), cErrOk);
    model_->SetInstanceCallback(&Record, &events_);
  }
  // The order matters: the model goes first, which releases the buffers of its default values,
  // then the live count can be checked, and only then is the allocator unbound. Unbinding earlier
  // would take away the allocator while buffers from it are still in use. The event vector is a
  // fixture member and still exists during the reset.
  void TearDown() override {
    model_.reset();
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    BindHostCvAllocators(nullptr, nullptr);
  }

  // This overload would hide the base fixture's Make, which creates an entity by name; the using
  // declaration further down keeps both callable.
  std::vector<ToInstCv*> Make(std::int32_t n) {
    std::vector<ToInstCv*> made;
    for (std::int32_t i = 0; i < n; ++i) made.push_back(NewInstance(thing_));
    return made;
  }

  // Reads by position from 1 to the count, so it shows the order in the list, which changes when a
  // deletion moves the last instance. Removed instances are not part of it.
  std::vector<ToInstCv*> Listed(ToEntityCv* entity) {
    std::vector<ToInstCv*> out;
    for (std::int32_t p = 1; p <= entity->CountInstances(3); ++p) out.push_back(entity->GetInstance(p));
    return out;
  }

  using model_test::ModelFixture::Make;

  ToEntityCv* thing_ = nullptr;
  std::vector<Event> events_;
};

TEST_F(EntityInstancesTest, CreationHandsOutIdsAndWritesDefaults) {
  const double half = 2.5;
  {
    // The block ends the array's life before any instance is made, so the 2.5 read later has to
    // come from what the entity kept for itself.
    const ToValueCv r64Default(dtR64, 1, &half);
    ASSERT_EQ(thing_->SetAttributeDefaultValue(1, &r64Default), cErrOk);
  }
  const std::vector<ToInstCv*> made = Make(2);
  // The first id handed out is 2, the next 3. After the instance with id 3 is deleted, the new one
  // gets 4, so an id held by a caller never leads to a different instance.
  EXPECT_EQ(made[0]->GetId(), 2);
  EXPECT_EQ(made[1]->GetId(), 3);
  double value = 0.0;
  EXPECT_EQ(made[0]->GetValues(1, 1, 1, &value, dtR64), cErrOk);
  EXPECT_EQ(value, 2.5);
  EXPECT_EQ(made[0]->IsModified(), 1);
  EXPECT_EQ(made[0]->IsAttributeModified(1), 1);
  // Ids are never reused.
  ASSERT_EQ(thing_->DeleteInstance(made[1]), cErrOk);
  EXPECT_EQ(NewInstance(thing_)->GetId(), 4);

  std::int32_t status = -1;
  // Making the entity abstract after instances exist blocks creation and also hides those
  // instances: the count becomes 0 and the listing fails, although none of them was deleted.
  thing_->SetAbstract(1);
  EXPECT_EQ(thing_->CreateInstance(status), nullptr);
  EXPECT_EQ(status, cErrInstanceNotFound);
  EXPECT_EQ(thing_->CountInstances(3), 0);
  std::int32_t count = -1;
  ToInstCv* out[4] = {};
  EXPECT_EQ(thing_->GetInstances(3, 0, 4, out, count), cErrInstanceNotFound);
  EXPECT_EQ(count, 0);
}

// Deleting in the middle, at the end and the only instance: every lookup agrees afterwards.
TEST_F(EntityInstancesTest, DeleteInstanceAtKeepsEveryLookupRight) {
  // The last instance takes the deleted one's place. For count 4 and position 2, the instances 0,
  // 1, 2, 3 become 0, 3, 2; for position 1 of 3, they become 2, 1. Deleting at the end moves
  // nothing.
  const struct {
    std::int32_t count;
    std::int32_t position;
    std::vector<std::int32_t> order;  // indexes of the made instances after the deletion
  } cases[] = {
      {3, 1, {2, 1}},
      {4, 2, {0, 3, 2}},
      {3, 3, {0, 1}},
      {1, 1, {}},
  };
  for (const auto& c : cases) {
    // Declared before the model and so destroyed after it: the model still reports its remaining
    // instances into this vector at the end of the round.
    std::vector<Event> events;
    model_test::ModelPtr model = model_test::NewModel();
    ToEntityCv* entity = model->CreateEntity(W("e"), 0);
    std::vector<ToInstCv*> made;
    for (std::int32_t i = 0; i < c.count; ++i) made.push_back(NewInstance(entity));
    model->SetInstanceCallback(&Record, &events);
    ToInstCv* deleted = made[c.position - 1];
    // The id is read while the instance still exists; after the deletion its pointer is good for
    // comparison only.
    const std::int32_t deletedId = deleted->GetId();
    ASSERT_EQ(entity->DeleteInstanceAt(c.position), cErrOk);
    EXPECT_EQ(events, (std::vector<Event>{{deleted, 3}}));
    std::vector<ToInstCv*> expected;
    for (std::int32_t index : c.order) expected.push_back(made[index]);
    EXPECT_EQ(Listed(entity), expected) << c.count << "/" << c.position;
    EXPECT_EQ(entity->CountInstances(0), c.count - 1);
    EXPECT_EQ(entity->GetInstance(c.count), nullptr);
    EXPECT_EQ(entity->FindInstanceById(deletedId), nullptr);
    EXPECT_EQ(entity->DeleteInstanceById(deletedId), cErrInstanceNotFound);
    // The moved instance is the critical one: its stored position and the lookup by id both have
    // to follow it to its new slot.
    for (std::size_t p = 0; p < expected.size(); ++p) {
      EXPECT_EQ(entity->FindInstanceIndex(expected[p]), static_cast<std::int32_t>(p + 1));
      EXPECT_EQ(entity->FindInstanceById(expected[p]->GetId()), expected[p]);
    }
    std::int32_t listed = -1;
    std::vector<ToInstCv*> out(4, nullptr);
    ASSERT_EQ(entity->GetInstances(0, 0, 4, out.data(), listed), cErrOk);
    EXPECT_EQ(listed, c.count - 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_EQ(entity->GetModifiedFlag(), 1);
    // The caller owns the copied array and frees it with delete[]. An entity without instances
    // gives a null pointer, which delete[] accepts.
    ToInstCv** copy = entity->CopyInstanceArray();
    if (expected.empty()) {
      EXPECT_EQ(copy, nullptr);
    } else {
      EXPECT_TRUE(std::equal(expected.begin(), expected.end(), copy));
    }
    delete[] copy;
  }
}

TEST_F(EntityInstancesTest, DeletionByPointerIdAndMode) {
  const std::vector<ToInstCv*> made = Make(4);
  // Positions run from 1 to 4 here, so 0 and 5 are the nearest values outside on either side.
  EXPECT_EQ(thing_->DeleteInstanceAt(0), cErrOutOfRange);
  EXPECT_EQ(thing_->DeleteInstanceAt(5), cErrOutOfRange);
  EXPECT_EQ(thing_->DeleteInstance(nullptr), cErrInstanceNotFound);
  EXPECT_EQ(thing_->DeleteInstanceById(made[2]->GetId()), cErrOk);
  EXPECT_EQ(thing_->DeleteExternalInstance(nullptr), cErrInstanceNotFound);
  EXPECT_EQ(thing_->DeleteExternalInstance(made[0]), cErrNotExternal);
  // Mode 2 is refused, whereas mode 1 is accepted but deletes nothing: the three instances left by
  // the deletion by id are still counted afterwards.
  EXPECT_EQ(thing_->DeleteInstances(2), cErrInvalidMode);
  EXPECT_EQ(thing_->DeleteInstances(1), cErrOk);
  EXPECT_EQ(thing_->CountInstances(3), 3);
  // Drops the event of the deletion by id, so that the list below shows the order of
  // DeleteInstances alone.
  events_.clear();
  EXPECT_EQ(thing_->DeleteInstances(0), cErrOk);
  EXPECT_EQ(thing_->CountInstances(3), 0);
  // From the last position to the first; the last instance took the place of the one deleted by id.
  EXPECT_EQ(events_, (std::vector<Event>{{made[3], 3}, {made[1], 3}, {made[0], 3}}));
  EXPECT_EQ(model_->DeleteEntity(thing_), cErrOk);
}

TEST_F(EntityInstancesTest, ListingByModeWithSkipAndMaximum) {
  const std::vector<ToInstCv*> made = Make(3);
  // The count is what remains after the skip, limited by the maximum. Skipping 5 of 3 gives 3 - 5
  // = -2 with nothing stored, so a caller must check the sign before using it as a length. A
  // negative skip acts like 0, and a maximum of 0 is an error. Modes 1, 2 and 5 succeed but list
  // nothing here.
  const struct {
    std::int32_t mode, skip, maximum, code, count;
    std::vector<std::int32_t> stored;
  } cases[] = {
      {0, 5, 10, cErrOk, -2, {}},     {0, 0, 10, cErrOk, 3, {0, 1, 2}}, {4, 1, 10, cErrOk, 2, {1, 2}},
      {3, 0, 2, cErrOk, 2, {0, 1}},   {3, -4, 1, cErrOk, 1, {0}},       {1, 0, 10, cErrOk, 0, {}},
      {2, 0, 10, cErrOk, 0, {}},      {5, 0, 10, cErrOk, 0, {}},        {0, 0, 0, cErrOutOfRange, 0, {}},
  };
  for (const auto& c : cases) {
    // The array starts out null and the count at 99, which shows what the call wrote: slots past
    // the listed instances must stay untouched, and the count must be set even when the call
    // fails.
    std::vector<ToInstCv*> out(4, nullptr);
    std::int32_t count = 99;
    EXPECT_EQ(thing_->GetInstances(c.mode, c.skip, c.maximum, out.data(), count), c.code) << c.mode << c.skip;
    EXPECT_EQ(count, c.count) << c.mode << " " << c.skip << " " << c.maximum;
    for (std::size_t i = 0; i < 4; ++i) {
      ToInstCv* expected = i < c.stored.size() ? made[c.stored[i]] : nullptr;
      EXPECT_EQ(out[i], expected) << c.mode << " " << c.skip << " " << i;
    }
  }
  // Modes 0, 3 and 4 count these instances; the others answer 0 without an error, even the unknown
  // mode -1.
  const struct {
    std::int32_t mode, count;
  } counts[] = {{0, 3}, {4, 3}, {1, 0}, {3, 3}, {2, 0}, {-1, 0}};
  for (const auto& c : counts) EXPECT_EQ(thing_->CountInstances(c.mode), c.count) << c.mode;
  // A model counts every mode with the filter switch off while it decides on a deletion.
  model_->SetFilterSwitch(1);
  EXPECT_EQ(model_->DeleteEntity(thing_), cErrHasInstances);
  EXPECT_EQ(model_->GetFilterSwitch(), 1);
}

TEST_F(EntityInstancesTest, TheRemovedList) {
  const std::vector<ToInstCv*> made = Make(3);
  // Creating the instances marked the entity as modified. Clearing that first means the answer
  // below can come only from the removed list.
  thing_->ClearModified();
  ToEntityCvTestAccess::MoveToRemoved(thing_, made[0]);
  ToEntityCvTestAccess::MoveToRemoved(thing_, made[1]);
  EXPECT_EQ(thing_->IsModified(), 1);
  EXPECT_EQ(thing_->RestoreInstance(made[2]), cErrInstanceNotFound);
  EXPECT_EQ(thing_->PurgeRemovedInstance(made[2], 0), cErrInstanceNotFound);
  // An instance in the removed list still exists but cannot be found by id until it is restored.
  EXPECT_EQ(thing_->FindInstanceById(made[1]->GetId()), nullptr);
  // A restored instance goes to the end of the list, not back to its old place. Moving made[0] and
  // made[1] out left made[2] alone, so the order becomes made[2], made[0].
  EXPECT_EQ(thing_->RestoreInstance(made[0]), cErrOk);
  EXPECT_EQ(Listed(thing_), (std::vector<ToInstCv*>{made[2], made[0]}));
  EXPECT_EQ(thing_->FindInstanceById(made[0]->GetId()), made[0]);
  EXPECT_EQ(thing_->FindInstanceById(made[2]->GetId()), made[2]);
  EXPECT_EQ(thing_->FindInstanceById(1), nullptr);
  EXPECT_EQ(thing_->FindInstanceById(-7), nullptr);
  EXPECT_EQ(thing_->CountRemovedInstances(), 1);
  // The removed list now holds made[1] and extra. Purging the first must keep the second, and
  // made[2] then joins it for PurgeRemovedInstances to empty the list.
  ToInstCv* extra = NewInstance(thing_);
  ToEntityCvTestAccess::MoveToRemoved(thing_, extra);
  EXPECT_EQ(thing_->PurgeRemovedInstance(made[1], 0), cErrOk);
  EXPECT_EQ(thing_->CountRemovedInstances(), 1);
  ToEntityCvTestAccess::MoveToRemoved(thing_, made[2]);
  EXPECT_EQ(thing_->PurgeRemovedInstances(), cErrOk);
  // Every purged entry is gone from the list, so nothing is freed twice.
  EXPECT_EQ(thing_->CountRemovedInstances(), 0);
  EXPECT_EQ(thing_->RestoreInstance(extra), cErrInstanceNotFound);
  EXPECT_EQ(events_, (std::vector<Event>{{made[0], 1}, {made[1], 2}, {extra, 2}, {made[2], 2}}));
  // The removed list goes with its entity.
  ToInstCv* last = NewInstance(thing_);
  // The fixture destroys the model while this instance is still in the removed list; the count of
  // 1 is made[0], the only one in the instance list.
  ToEntityCvTestAccess::MoveToRemoved(thing_, last);
  EXPECT_EQ(thing_->CountInstances(3), 1);
}

TEST_F(EntityInstancesTest, ModifiedStateOfEntitiesAndModel) {
  ToEntityCv* other = Make("other");
  EXPECT_EQ(model_->IsModified(), 0);
  std::vector<ToInstCv*> modified;
  // New instances count as modified from the start. They are collected entity by entity in the
  // model's order, and within an entity by position.
  const std::vector<ToInstCv*> made = Make(2);
  ToInstCv* elsewhere = NewInstance(other);
  EXPECT_EQ(model_->IsModified(), 1);
  EXPECT_EQ(model_->CollectModifiedInstances(modified), cErrOk);
  EXPECT_EQ(modified, (std::vector<ToInstCv*>{made[0], made[1], elsewhere}));
  model_->ClearModified();
  EXPECT_EQ(model_->IsModified(), 0);
  EXPECT_EQ(thing_->GetModifiedFlag(), 0);
  const double v = 1.0;
  // A single written value marks its instance and the entity thing. The second instance of thing
  // stays out of the collection, and so does everything in other.
  ASSERT_EQ(made[1]->SetValues(1, 1, 1, &v, dtR64), cErrOk);
  EXPECT_EQ(thing_->IsModified(), 1);
  EXPECT_EQ(other->IsModified(), 0);
  modified.clear();
  EXPECT_EQ(model_->CollectModifiedInstances(modified), cErrOk);
  EXPECT_EQ(modified, (std::vector<ToInstCv*>{made[1]}));
  model_->SetModified();
  // No attribute was added to other, so its instance can carry only the instance flag and has no
  // attribute flag to set. Instances of thing get a flag for each attribute, including the
  // reference list at position 4.
  EXPECT_EQ(elsewhere->IsAttributeModified(1), 0);
  EXPECT_EQ(elsewhere->GetModifiedFlag(), 1);
  EXPECT_EQ(made[0]->IsAttributeModified(4), 1);
  EXPECT_EQ(model_->DeleteAllInstances(), cErrOk);
  EXPECT_EQ(thing_->CountInstances(3) + other->CountInstances(3), 0);
  model_test::ModelPtr empty = model_test::NewModel();
  // A model without entities answers an error here, not success with nothing collected.
  EXPECT_EQ(empty->CollectModifiedInstances(modified), cErrEntityNotFound);
}

TEST_F(EntityInstancesTest, TheModelReportsEveryInstanceItDestroys) {
  // Vector and pointers are declared outside the block because they are compared after the model
  // is gone; x and y are no longer valid objects then.
  std::vector<Event> events;
  ToInstCv* x = nullptr;
  ToInstCv* y = nullptr;
  {
    model_test::ModelPtr model = model_test::NewModel();
    ToEntityCv* a = model->CreateEntity(W("a"), 0);
    ToEntityCv* b = model->CreateEntity(W("b"), 0);
    ASSERT_EQ(a->AddReferenceAttribute(W("to"), b, 1, 0, 0), cErrOk);
    ASSERT_EQ(b->AddReferenceAttribute(W("to"), a, 1, 0, 0), cErrOk);
    x = NewInstance(a);
    y = NewInstance(b);
    // x and y refer to each other, so whichever is destroyed first is still a target of the other.
    // Each must nevertheless be reported exactly once, in the order of their entities.
    ASSERT_EQ(x->AddReference(W("to"), y), cErrOk);
    ASSERT_EQ(y->AddReference(W("to"), x), cErrOk);
    // The attribute "to" of b accepts instances of a. y belongs to b, so its reference to itself
    // is refused and the circle of x and y stays the only link.
    ASSERT_EQ(y->AddReference(W("to"), y), cErrBaseModelEntity);
    model->SetInstanceCallback(&Record, &events);
  }
  EXPECT_EQ(events, (std::vector<Event>{{x, 3}, {y, 3}}));
}

// A deleted instance leaves no pointer behind: every value that held it is unset and none, whatever
// kind of channel holds it, and nothing brings it back.
TEST_F(EntityInstancesTest, DeletingAnInstanceTakesItOutOfEveryChannel) {
  const std::vector<ToInstCv*> made = Make(4);
  ToInstCv* holder = made[0];
  ToInstCv* target = made[1];
  ToInstCv* kept = made[2];
  ASSERT_EQ(holder->SetValues(2, 1, 1, &target, dtReference), cErrOk);
  for (ToInstCv* t : {kept, target, kept, target}) ASSERT_EQ(holder->AddReference(W("links"), t), cErrOk);
  for (ToInstCv* t : {target, kept}) ASSERT_EQ(holder->AddReference(W("chain"), t), cErrOk);
  // The target also has references of its own, to itself and to holder. They must leave the index
  // along with it, or deleting holder later would lead back to the freed target.
  ASSERT_EQ(target->AddReference(W("links"), target), cErrOk);
  ASSERT_EQ(target->AddReference(W("links"), holder), cErrOk);
  ASSERT_EQ(made[3]->AddReference(W("link"), target), cErrOk);
  // An unset position that once held the target.
  holder->SetInvalid(3, 4);
  ASSERT_EQ(thing_->DeleteInstance(target), cErrOk);

  std::string set;
  EXPECT_EQ(References(holder, 2, &set), (std::vector<ToInstCv*>{nullptr}));
  EXPECT_EQ(set, "-");
  // The positions stay and only their contents go: kept, target, kept, target becomes kept, null,
  // kept, null, so the other values keep their numbers. In the text of flags "1" is a set value
  // and "-" an unset one.
  EXPECT_EQ(References(holder, 3, &set), (std::vector<ToInstCv*>{kept, nullptr, kept, nullptr}));
  EXPECT_EQ(set, "1-1-");
  EXPECT_EQ(References(holder, 4, &set), (std::vector<ToInstCv*>{nullptr, kept}));
  EXPECT_EQ(set, "-1");
  EXPECT_EQ(References(made[3], 2, &set), (std::vector<ToInstCv*>{nullptr}));
  // Marking the positions as valid again brings back nulls. This shows that the pointers
  // themselves were cleared, not merely hidden behind the unset flag, and that covers position 4,
  // which was already unset before the deletion.
  holder->SetValidFrom(3, 1);
  holder->SetValid(2, 1);
  EXPECT_EQ(References(holder, 3), (std::vector<ToInstCv*>{kept, nullptr, kept, nullptr}));
  EXPECT_EQ(References(holder, 2), (std::vector<ToInstCv*>{nullptr}));
  EXPECT_EQ(holder->GetValueCount(4), 2);
  EXPECT_TRUE(model_->GetReferenceIndex().Count(target, holder, 3) == 0);

  // The referrer goes first, then its former target: nothing touches the freed referrer.
  ASSERT_EQ(thing_->DeleteInstance(holder), cErrOk);
  EXPECT_EQ(model_->GetReferenceIndex().Count(kept, holder, 3), 0);
  ASSERT_EQ(thing_->DeleteInstance(kept), cErrOk);
  ASSERT_EQ(thing_->DeleteInstance(made[3]), cErrOk);
  EXPECT_TRUE(model_->GetReferenceIndex().IsEmpty());
}

TEST_F(EntityInstancesTest, EveryChangeOfAReferenceChannelKeepsTheIndexExact) {
  const std::vector<ToInstCv*> made = Make(4);
  ToInstCv* holder = made[0];
  ToInstCv* a = made[1];
  ToInstCv* b = made[2];
  ToReferenceIndexCv& index = model_->GetReferenceIndex();
  ToInstCv* const three[3] = {a, b, a};
  // The index counts occurrences, not distinct referrers: a, b, a gives 2 for a. Overwriting
  // position 1 with b must take back one entry of a and add one of b, leaving b, b, a.
  ASSERT_EQ(holder->SetValues(3, 1, 3, three, dtReference), cErrOk);
  EXPECT_EQ(index.Count(a, holder, 3), 2);
  ASSERT_EQ(holder->SetValues(3, 1, 1, &b, dtReference), cErrOk);
  EXPECT_EQ(index.Count(a, holder, 3), 1);
  EXPECT_EQ(index.Count(b, holder, 3), 2);
  // The room keeps what it held, so b, b, a becomes b, b, b, b, a.
  ASSERT_EQ(holder->InsertValues(3, 1, 2), cErrOk);
  EXPECT_EQ(References(holder, 3), (std::vector<ToInstCv*>{b, b, b, b, a}));
  EXPECT_EQ(index.Count(b, holder, 3), 4);
  // Removes positions 2 and 3 of b, b, b, b, a, so the count of b falls from 4 to 2 and a moves up
  // to position 3.
  ASSERT_EQ(holder->DeleteValues(3, 2, 2), cErrOk);
  EXPECT_EQ(References(holder, 3), (std::vector<ToInstCv*>{b, b, a}));
  EXPECT_EQ(index.Count(b, holder, 3), 2);
  // Unsetting everything behind position 2 releases the only a at position 3; the two values of b
  // before it stay counted.
  holder->SetInvalidAfter(3, 2);
  EXPECT_EQ(index.Count(a, holder, 3), 0);
  ASSERT_EQ(holder->SetValueCount(3, 1, 0), cErrOk);
  EXPECT_EQ(index.Count(b, holder, 3), 1);
  ASSERT_EQ(holder->AddReference(W("chain"), a), cErrOk);
  // The chain holds one value and cannot shrink to none this way, nor can DeleteValues take its
  // last one further down. A refused call must leave the index as it was; ClearChannel is what
  // empties the chain.
  EXPECT_EQ(holder->SetValueCount(4, 0, 0), cErrOutOfRange);
  EXPECT_EQ(index.Count(a, holder, 4), 1);
  ASSERT_EQ(holder->AddReference(W("chain"), b), cErrOk);
  ASSERT_EQ(holder->SetValueCount(4, 1, 0), cErrOk);
  EXPECT_EQ(index.Count(b, holder, 4), 0);
  EXPECT_EQ(holder->DeleteValues(4, 1, 1), cErrOutOfRange);
  EXPECT_EQ(index.Count(a, holder, 4), 1);
  ASSERT_EQ(holder->ClearChannel(4), cErrOk);
  EXPECT_EQ(index.Count(a, holder, 4), 0);
  ASSERT_EQ(holder->SetValues(2, 1, 1, &a, dtReference), cErrOk);
  // The single reference is given up by setting its count to 0. The null found after SetValid
  // proves that the pointer went as well, since an uncounted pointer could become visible again
  // after its target is deleted.
  ASSERT_EQ(holder->SetValueCount(2, 0, 0), cErrOk);
  EXPECT_EQ(index.Count(a, holder, 2), 0);
  holder->SetValid(2, 1);
  EXPECT_EQ(References(holder, 2), (std::vector<ToInstCv*>{nullptr}));
  ASSERT_EQ(holder->SetValues(2, 1, 1, &a, dtReference), cErrOk);
  // Position 7 does not exist in a single reference, yet the call unsets the value, so the index
  // has to drop a here too.
  holder->SetInvalid(2, 7);
  EXPECT_EQ(index.Count(a, holder, 2), 0);
  ASSERT_EQ(holder->RemoveReference(b, 3), cErrOk);
  EXPECT_EQ(index.Count(b, holder, 3), 0);
  model_->DeleteAllInstances();
  EXPECT_TRUE(index.IsEmpty());
}

TEST_F(EntityInstancesTest, ReferencesBetweenModels) {
  ToInstCv* here = NewInstance(thing_);
  ToInstCv* kept = nullptr;
  {
    model_test::ModelPtr other = model_test::NewModel();
    ToEntityCv* free = other->CreateEntity(W("free"), 0);
    // A reference attribute without a target entity, so it can take instances of another model,
    // which the references to here and kept need.
    ASSERT_EQ(free->AddTypedAttribute(W("refs"), dtReference, 1, 0, 0), cErrOk);
    ToInstCv* there = NewInstance(free);
    ASSERT_EQ(there->AddReference(W("refs"), here), cErrOk);
    // The entry is kept in the index of the target's model, not in that of the referrer. This is
    // how deleting a target finds its referrers in other models.
    EXPECT_EQ(model_->GetReferenceIndex().Count(here, there, 1), 1);
    kept = NewInstance(thing_);
    ASSERT_EQ(kept->AddReference(W("links"), NewInstance(thing_)), cErrOk);
    ToInstCv* into = NewInstance(free);
    ASSERT_EQ(into->AddReference(W("refs"), kept), cErrOk);
    // kept is a referrer within this model and a target from the other one. Its deletion has to
    // withdraw its own entry and also clear the value in the other model.
    ASSERT_EQ(thing_->DeleteInstance(kept), cErrOk);
    EXPECT_EQ(References(into, 1), (std::vector<ToInstCv*>{nullptr}));
  }
  // The other model went with its references to this one.
  EXPECT_EQ(model_->GetReferenceIndex().Count(here, nullptr, 1), 0);
  // This comes after the other model is gone. An entry left behind would make the deletion of here
  // write into the freed instance that referred to it.
  ASSERT_EQ(thing_->DeleteInstances(3), cErrOk);
  EXPECT_TRUE(model_->GetReferenceIndex().IsEmpty());
}

TEST_F(EntityInstancesTest, DeleteInstanceAndReferencesRemovesThePositions) {
  instance_test::MappingEntities mapping = instance_test::MakeMappingEntities(*model_);
  ToEntityCv* values = Make("values_holder");
  // With base kind 3, the attribute VALUES keeps its position when a target is deleted and is
  // merely unset. The second attribute, others, has the same owner and the same target but loses
  // the position, so the exception depends on the attribute as well as on the kind.
  values->SetBaseKind(3);
  ASSERT_EQ(values->AddReferenceAttribute(W("VALUES"), thing_, 1, 0, 0), cErrOk);
  ASSERT_EQ(values->AddReferenceAttribute(W("others"), thing_, 1, 0, 0), cErrOk);
  const std::vector<ToInstCv*> made = Make(3);
  ToInstCv* target = made[1];
  // The target appears twice, at positions 2 and 4. Removing the first shifts the second to
  // position 3, and both have to go, leaving made[0] and made[2]. The reference of made[0] to
  // itself is not affected.
  for (ToInstCv* t : {made[0], target, made[2], target}) ASSERT_EQ(made[0]->AddReference(W("links"), t), cErrOk);
  ToInstCv* bag = NewInstance(values);
  ASSERT_EQ(bag->AddReference(W("values"), target), cErrOk);
  ASSERT_EQ(bag->AddReference(W("others"), target), cErrOk);
  // An entity of the mapping kind keeps the position, unset.
  mapping.attributeMap->SetBaseKind(0);
  ToEntityCv* mapped = model_->CreateDerivedEntity(W("mapped"), mapping.nameMap, 0);
  ASSERT_NE(mapped, nullptr);
  ASSERT_EQ(mapped->GetBaseKind(), ToEntityCv::kMappingBaseKind);
  ASSERT_EQ(mapped->AddReferenceAttribute(W("refs"), thing_, 1, 0, 0), cErrOk);
  ToInstCv* map = NewInstance(mapped);
  ASSERT_EQ(map->AddReference(W("refs"), target), cErrOk);

  EXPECT_EQ(thing_->DeleteInstanceAndReferences(target), cErrOk);
  EXPECT_EQ(thing_->FindInstanceIndex(target), 0);
  EXPECT_EQ(References(made[0], 3), (std::vector<ToInstCv*>{made[0], made[2]}));
  std::string set;
  EXPECT_EQ(References(bag, 1, &set), (std::vector<ToInstCv*>{nullptr}));
  EXPECT_EQ(set, "-");
  EXPECT_EQ(bag->GetLength(2), 0);
  // mapped is derived from another entity, so the position of refs is looked up and not assumed to
  // be 1.
  const std::int32_t refs = mapped->FindAttributeIndex(W("refs"));
  EXPECT_EQ(References(map, refs, &set), (std::vector<ToInstCv*>{nullptr}));
  EXPECT_EQ(set, "-");

  ToInstCv* const sorted[1] = {made[2]};
  // Takes out the references to made[2] without deleting made[2] itself. With no targets at all,
  // the null pointer and the count of 0 are accepted as nothing to do.
  EXPECT_EQ(thing_->RemoveReferencesTo(sorted, 1), cErrOk);
  EXPECT_EQ(References(made[0], 3), (std::vector<ToInstCv*>{made[0]}));
  EXPECT_EQ(thing_->RemoveReferencesTo(nullptr, 0), cErrOk);
}

}  // namespace
