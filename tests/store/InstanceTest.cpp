// Instances: the forwarders' answers outside the range and for unknown names, identity and kind
// tests, flags, free positions, appending and removing references.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "store/InstanceTestSupport.h"
#include "store/ToChaHolderCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

using instance_test::NewInstance;
using instance_test::References;
using model_test::Ascii;
using model_test::W;

namespace {

// Checks how an instance answers by attribute number and by name, in range and out of it, and how
// it keeps values, flags and references. The fixture builds one entity with eight attributes,
// covering single values, bounded and unbounded sequences and references, and then one instance of
// it. It is set up anew for each test, so a test starts with no channel made and no attribute
// flagged. Tables of calls with their expected answers cover the many forwarders; the other tests
// write values and read back codes, positions and flags.
class InstanceTest : public model_test::ModelFixture {
 protected:
  // The order of these calls fixes the numbers that the tests use. The last three arguments are
  // the sequence flag and the lower and upper bounds: series takes up to 5 values and triple 3,
  // while log, with -1, has no limit.
  void SetUp() override {
    thing_ = Make("thing");
    ASSERT_EQ(thing_->AddTypedAttribute(W("count"), dtI32, 0, 1, 1), cErrOk);       // 1
    ASSERT_EQ(thing_->AddTypedAttribute(W("level"), dtR64, 0, 1, 1), cErrOk);       // 2
    ASSERT_EQ(thing_->AddTypedAttribute(W("label"), dtText, 0, 1, 1), cErrOk);      // 3
    ASSERT_EQ(thing_->AddTypedAttribute(W("series"), dtR64, 1, 0, 5), cErrOk);      // 4
    ASSERT_EQ(thing_->AddTypedAttribute(W("log"), dtR64, 1, 0, -1), cErrOk);        // 5
    ASSERT_EQ(thing_->AddReferenceAttribute(W("link"), thing_, 0, 0, 1), cErrOk);   // 6
    ASSERT_EQ(thing_->AddReferenceAttribute(W("links"), thing_, 1, 0, 0), cErrOk);  // 7
    ASSERT_EQ(thing_->AddTypedAttribute(W("triple"), dtR64, 1, 0, 3), cErrOk);      // 8
    // The instance comes after all the attributes, since it gets no channel for one that is added
    // later.
    instance_ = NewInstance(thing_);
  }

  ToEntityCv* thing_ = nullptr;
  ToInstCv* instance_ = nullptr;
};

// Has to match the number of attributes added in SetUp. One more than this is the first number out
// of range, and also the number that an attribute added inside a test receives.
constexpr std::int32_t kAttributes = 8;

TEST_F(InstanceTest, ForwardersByNumberAnswerOutsideTheRangeWithoutMakingChannels) {
  double value = 0.0;
  // The call returns an integer for every row, so pointers are turned into 1 or 0 and calls
  // without a result return a fixed 0.
  struct Row {
    const char* name;
    std::function<std::int32_t(ToInstCv&, std::int32_t)> call;
    std::int32_t expected;
  };
  // Lengths, counts, types and flags answer 0 for a number out of range, while reading or writing
  // values gives cErrAttributeIndex. ClearChannel differs and gives cErrNoChannel.
  const Row rows[] = {
      {"GetAttributeDataType", [](ToInstCv& i, std::int32_t n) { return i.GetAttributeDataType(n); }, 0},
      {"GetChannelLength", [](ToInstCv& i, std::int32_t n) { return i.GetChannelLength(n); }, 0},
      {"GetChannelIfExists", [](ToInstCv& i, std::int32_t n) { return i.GetChannelIfExists(n); }, 0},
      {"GetLength", [](ToInstCv& i, std::int32_t n) { return i.GetLength(n); }, 0},
      {"SetValueCount", [](ToInstCv& i, std::int32_t n) { return i.SetValueCount(n, 2, 0); }, cErrAttributeIndex},
      {"Fill", [&](ToInstCv& i, std::int32_t n) { return i.Fill(n, 2, &value, dtR64); }, cErrAttributeIndex},
      {"InsertValues", [](ToInstCv& i, std::int32_t n) { return i.InsertValues(n, 1, 1); }, cErrAttributeIndex},
      {"DeleteValues", [](ToInstCv& i, std::int32_t n) { return i.DeleteValues(n, 1, 1); }, cErrAttributeIndex},
      {"GetValues", [&](ToInstCv& i, std::int32_t n) { return i.GetValues(n, 1, 1, &value, dtR64); },
       cErrAttributeIndex},
      {"SetValues", [&](ToInstCv& i, std::int32_t n) { return i.SetValues(n, 1, 1, &value, dtR64); },
       cErrAttributeIndex},
      {"GetChannel", [](ToInstCv& i, std::int32_t n) { return i.GetChannel(n) != nullptr ? 1 : 0; }, 0},
      {"ClearChannel", [](ToInstCv& i, std::int32_t n) { return i.ClearChannel(n); }, cErrNoChannel},
      {"IsValid", [](ToInstCv& i, std::int32_t n) { return i.IsValid(n, 1); }, 0},
      {"CountValid", [](ToInstCv& i, std::int32_t n) { return i.CountValid(n); }, 0},
      {"IsAttributeModified", [](ToInstCv& i, std::int32_t n) { return i.IsAttributeModified(n); }, 0},
      {"GetValueCount", [](ToInstCv& i, std::int32_t n) { return i.GetValueCount(n); }, 0},
      {"GetDouble", [&](ToInstCv& i, std::int32_t n) { return i.GetDouble(value, 1, n); }, cErrAttributeIndex},
      {"SetInvalid and the other setters",
       [](ToInstCv& i, std::int32_t n) {
         // These calls report nothing, so the 0 of this row proves little; the loop over the valid
         // numbers at the end shows that no attribute was flagged and no channel made.
         i.SetInvalid(n, 1);
         i.SetInvalidAfter(n, 0);
         i.SetValid(n, 1);
         i.SetValidFrom(n, 1);
         i.SetAttributeModified(n);
         i.ClearAttributeModified(n);
         return 0;
       },
       0},
  };
  // Tries the numbers just below and just above the range, 0 and 9, and a negative one.
  for (std::int32_t number : {0, kAttributes + 1, -5}) {
    for (const Row& row : rows) EXPECT_EQ(row.call(*instance_, number), row.expected) << row.name << " " << number;
    EXPECT_EQ(Ascii(instance_->GetDataTypeName(number)), "undefined");
  }
  // A wrong number must not be mapped onto a valid one: all eight attributes are still without a
  // channel and unflagged.
  for (std::int32_t number = 1; number <= kAttributes; ++number) {
    EXPECT_EQ(instance_->GetChannelIfExists(number), 0) << number;
    EXPECT_EQ(instance_->IsAttributeModified(number), 0) << number;
  }
}

TEST_F(InstanceTest, ForwardersByNameAnswerForAnUnknownName) {
  const WideString missing = W("missing");
  double value = 1.0;
  // Starting values that the call would have to overwrite, so that a refused GetMinMaxByName can
  // be seen to leave low alone.
  double low = 7.0;
  double high = 8.0;
  struct Row {
    const char* name;
    std::function<std::int32_t(ToInstCv&)> call;
    std::int32_t expected;
  };
  // An unknown name is not always answered like a number out of range: GetChannelLengthByName
  // gives cErrAttributeNotFound, where GetChannelLength gives 0.
  const Row rows[] = {
      {"GetAttributeDataTypeByName", [&](ToInstCv& i) { return i.GetAttributeDataTypeByName(missing); }, 0},
      {"GetChannelLengthByName", [&](ToInstCv& i) { return i.GetChannelLengthByName(missing); },
       cErrAttributeNotFound},
      {"GetLengthByName", [&](ToInstCv& i) { return i.GetLengthByName(missing); }, 0},
      {"SetValueCountByName", [&](ToInstCv& i) { return i.SetValueCountByName(missing, 3, 0); },
       cErrAttributeNotFound},
      {"InsertValuesByName", [&](ToInstCv& i) { return i.InsertValuesByName(missing, 1, 1); }, cErrAttributeNotFound},
      {"DeleteValuesByName", [&](ToInstCv& i) { return i.DeleteValuesByName(missing, 1, 1); }, cErrAttributeNotFound},
      {"GetValuesByName", [&](ToInstCv& i) { return i.GetValuesByName(missing, 1, 1, &value, dtR64); },
       cErrAttributeNotFound},
      {"SetValuesByName", [&](ToInstCv& i) { return i.SetValuesByName(missing, 1, 1, &value, dtR64); },
       cErrAttributeNotFound},
      {"GetChannelByName", [&](ToInstCv& i) { return i.GetChannelByName(missing) != nullptr ? 1 : 0; }, 0},
      {"ClearChannelByName", [&](ToInstCv& i) { return i.ClearChannelByName(missing); }, cErrAttributeNotFound},
      {"GetMinMaxByName", [&](ToInstCv& i) { return i.GetMinMaxByName(missing, 1, 2, low, high); },
       cErrAttributeNotFound},
      {"IsValidByName", [&](ToInstCv& i) { return i.IsValidByName(missing, 1); }, 0},
      {"CountValidByName", [&](ToInstCv& i) { return i.CountValidByName(missing); }, 0},
      {"IsAttributeModifiedByName", [&](ToInstCv& i) { return i.IsAttributeModifiedByName(missing); }, 0},
      {"GetValueCountByName", [&](ToInstCv& i) { return i.GetValueCountByName(missing); }, 0},
      {"GetDoubleByName", [&](ToInstCv& i) { return i.GetDoubleByName(value, 1, missing); }, cErrAttributeNotFound},
      {"AddValue", [&](ToInstCv& i) { return i.AddValue(missing, 2.5); }, cErrAttributeNotFound},
      {"AddReference", [&](ToInstCv& i) { return i.AddReference(missing, &i); }, cErrAttributeNotFound},
      {"SetTextValuesByName", [&](ToInstCv& i) { return i.SetTextValuesByName(missing, W("x"), 1, 1); },
       cErrAttributeNotFound},
  };
  for (const Row& row : rows) EXPECT_EQ(row.call(*instance_), row.expected) << row.name;
  EXPECT_EQ(low, 7.0);
  // The minimum and maximum have no status to return, so an unknown name is answered with the
  // model's R64 marker.
  EXPECT_EQ(instance_->GetMinimumByName(missing), *model_->GetR64Marker());
  EXPECT_EQ(instance_->GetMaximumByName(missing), *model_->GetR64Marker());
  // An unknown name gives an empty type name, whereas a number out of range gives "undefined".
  EXPECT_EQ(Ascii(instance_->GetDataTypeNameByName(missing)), "");
  // The typed forms of every element type.
  std::int32_t typed = 0;
  for (std::int32_t code : {1, 2, 3, 5, 6, 9, 8, 7, 4, 11}) {
    // The dispatcher passes a pointer whose type carries the element type, and the lambda takes T
    // from it, so one body covers the typed overloads.
    DispatchChannelType(code, [&](auto* tag) {
      typedef typename std::remove_pointer<decltype(tag)>::type T;
      T element{};
      EXPECT_EQ(instance_->GetValuesByName(missing, &element, 1, 1), cErrAttributeNotFound) << code;
      EXPECT_EQ(instance_->SetValuesByName(missing, &element, 1, 1), cErrAttributeNotFound) << code;
      EXPECT_EQ(instance_->SetValueByName(missing, element, 1, 1), cErrAttributeNotFound) << code;
      ++typed;
    });
  }
  // Without this count, a code that the dispatcher did not pass on would go unnoticed, as its
  // checks would simply not run.
  EXPECT_EQ(typed, 10);
  // A new instance already counts as modified, and the refused calls leave it so.
  EXPECT_EQ(instance_->IsModified(), 1);
  for (std::int32_t number = 1; number <= kAttributes; ++number) EXPECT_EQ(instance_->GetChannelIfExists(number), 0);
}

TEST_F(InstanceTest, IdentityAndKinds) {
  ToInstCv* second = NewInstance(thing_);
  // Ids rise by one in order of creation, and the fixture's instance has 2, not 1.
  EXPECT_EQ(instance_->GetId(), 2);
  EXPECT_EQ(second->GetId(), 3);
  EXPECT_EQ(instance_->GetEntity(), thing_);
  EXPECT_EQ(instance_->GetModel(), model_.get());
  EXPECT_EQ(instance_->CountAttributes(), kAttributes);
  EXPECT_EQ(instance_->GetAttribute(3), thing_->AttributeAt(3));
  EXPECT_EQ(Ascii(instance_->GetAttributeName(3)), "label");
  EXPECT_EQ(Ascii(instance_->GetAttributeName(kAttributes + 1)), "");
  // The search ignores case. A name that is not found gives 0, which is no valid number because
  // attributes count from 1.
  EXPECT_EQ(instance_->FindAttribute(W("LEVEL")), 2);
  EXPECT_EQ(instance_->FindAttribute(W("nope")), 0);
  EXPECT_EQ(instance_->IsExternal(), 0);
  EXPECT_EQ(instance_->GetState(), 0);
  instance_->SetState(-4);
  EXPECT_EQ(instance_->GetState(), -4);

  // The tree is thing, then sub, then subsub, with sibling beside sub. IsOfEntity accepts the
  // instance's own entity and not its ancestor, while IsKindOf also accepts the ancestors: an
  // instance of subsub is a thing but not a sibling.
  ToEntityCv* sub = model_->CreateDerivedEntity(W("sub"), thing_, 0);
  ToEntityCv* subsub = model_->CreateDerivedEntity(W("subsub"), sub, 0);
  ToEntityCv* sibling = model_->CreateDerivedEntity(W("sibling"), thing_, 0);
  ToInstCv* deep = NewInstance(subsub);
  EXPECT_TRUE(deep->IsOfEntity(subsub));
  EXPECT_FALSE(deep->IsOfEntity(thing_));
  EXPECT_TRUE(deep->IsKindOf(subsub));
  EXPECT_TRUE(deep->IsKindOf(sub));
  EXPECT_TRUE(deep->IsKindOf(thing_));
  EXPECT_FALSE(deep->IsKindOf(sibling));
  EXPECT_FALSE(instance_->IsKindOf(sub));

  // Name, type and sequence switch must all agree. The switch is read as zero or not zero, so 7
  // matches the sequence links just as 1 matches series.
  const struct {
    const char* name;
    std::int32_t type;
    std::int32_t sequenceSwitch;
    bool expected;
  } attributes[] = {
      {"count", dtI32, 0, true}, {"count", dtI32, 1, false}, {"count", dtR64, 0, false},
      {"series", dtR64, 1, true}, {"series", dtR64, 0, false}, {"links", dtReference, 7, true},
      {"nope", dtI32, 0, false},
  };
  for (const auto& a : attributes) {
    EXPECT_EQ(instance_->HasAttribute(W(a.name), a.type, a.sequenceSwitch), a.expected) << a.name;
  }
}

TEST_F(InstanceTest, DescribeAttributeAndHolderIndex) {
  std::int32_t type = -1;
  std::int32_t sequence = -1;
  std::int32_t number = -1;
  // A pointer that is not null and is never followed. It is there to show that a failed call sets
  // the holder to null.
  ToChaHolderCv* holder = reinterpret_cast<ToChaHolderCv*>(this);
  EXPECT_FALSE(instance_->DescribeAttribute(W("nope"), type, sequence, number, holder));
  EXPECT_EQ(type, 0);
  // For an unknown name the sequence answer is 2, which neither a single value (0) nor a sequence
  // (1) gives.
  EXPECT_EQ(sequence, 2);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(holder, nullptr);
  // Describing a known attribute also makes its channel, as the existence check further down
  // shows; asking for the description is therefore not a pure read.
  EXPECT_TRUE(instance_->DescribeAttribute(W("series"), type, sequence, number, holder));
  EXPECT_EQ(type, dtR64);
  EXPECT_EQ(sequence, 1);
  EXPECT_EQ(number, 4);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(instance_->GetChannelIfExists(4), 1);
  // Goes the other way, from the holder to its attribute number, with 0 for null.
  EXPECT_EQ(instance_->FindHolderIndex(holder), 4);
  EXPECT_EQ(instance_->FindHolderIndex(nullptr), 0);
  EXPECT_EQ(instance_->GetChannel(4), holder);
}

TEST_F(InstanceTest, ModifiedFlagsOfTheInstanceAndItsAttributes) {
  EXPECT_EQ(instance_->IsModified(), 1);
  instance_->ClearModified();
  EXPECT_EQ(instance_->IsModified(), 0);
  const double value = 1.5;
  // The write flags attribute 2 and not the instance's own flag. IsModified combines the two, so
  // it answers 1 while GetModifiedFlag stays 0.
  EXPECT_EQ(instance_->SetValues(2, 1, 1, &value, dtR64), cErrOk);
  EXPECT_EQ(instance_->IsAttributeModified(2), 1);
  EXPECT_EQ(instance_->GetModifiedFlag(), 0);
  EXPECT_EQ(instance_->IsModified(), 1);
  // A refused write changes no flag.
  instance_->ClearModified();
  // Two values do not fit a single-value attribute. IsModified is 0 afterwards, which also shows
  // that ClearModified had cleared the flag of attribute 2 and not just the instance's own.
  EXPECT_EQ(instance_->SetValues(2, 1, 2, &value, dtR64), cErrOutOfRange);
  EXPECT_EQ(instance_->IsModified(), 0);
  // Flags attributes that were never written as well: a flag does not depend on a value having
  // been set.
  instance_->SetAllModified();
  for (std::int32_t number = 1; number <= kAttributes; ++number) EXPECT_EQ(instance_->IsAttributeModified(number), 1);
  instance_->ClearAttributeModifiedByName(W("label"));
  EXPECT_EQ(instance_->IsAttributeModified(3), 0);
  instance_->SetAttributeModifiedByName(W("label"));
  EXPECT_EQ(instance_->IsAttributeModified(3), 1);
}

TEST_F(InstanceTest, FlagWord) {
  std::int32_t status = -1;
  // Flag k is bit k - 1, so 3 gives 0x0004 and 16 gives 0x8000. Numbers below 1 are taken as 1,
  // and numbers above 16 set nothing.
  const struct {
    std::int32_t k;
    std::uint16_t word;
  } rows[] = {{3, 0x0004}, {1, 0x0001}, {0, 0x0001}, {-7, 0x0001}, {16, 0x8000}, {17, 0}, {40, 0}};
  for (const auto& row : rows) {
    // Clears the word left by the row before, so each expected word holds the one flag of its own
    // row.
    ASSERT_EQ(instance_->SetFlags(0), cErrOk);
    EXPECT_EQ(instance_->SetFlag(row.k), cErrOk);
    EXPECT_EQ(instance_->GetFlags(status), row.word) << row.k;
    EXPECT_EQ(status, cErrOk);
    EXPECT_EQ(instance_->TestFlag(row.k, status), row.word != 0 ? 1 : 0) << row.k;
    EXPECT_EQ(instance_->ClearFlag(row.k), cErrOk);
    EXPECT_EQ(instance_->TestFlag(row.k, status), 0) << row.k;
  }
  // A number above 16 leaves every flag as it was.
  ASSERT_EQ(instance_->SetFlags(0xFFFF), cErrOk);
  EXPECT_EQ(instance_->ClearFlag(17), cErrOk);
  EXPECT_EQ(instance_->GetFlags(status), 0xFFFF);
}

TEST_F(InstanceTest, ValueCountAndFreePositions) {
  const double v = 2.0;
  // Positions 1 and 3 of a length of 5.
  ASSERT_EQ(instance_->SetValueCount(4, 5, 0), cErrOk);
  // Setting the length makes five positions, but none of them holds a value yet.
  EXPECT_EQ(instance_->GetValueCount(4), 0);
  ASSERT_EQ(instance_->SetValues(4, 1, 1, &v, dtR64), cErrOk);
  ASSERT_EQ(instance_->SetValues(4, 3, 1, &v, dtR64), cErrOk);
  EXPECT_EQ(instance_->GetLength(4), 5);
  // The value count is the highest set position, so here it is 3: neither the length of 5 nor the
  // 2 values actually set.
  EXPECT_EQ(instance_->GetValueCount(4), 3);
  EXPECT_EQ(instance_->GetValueCountByName(W("series")), 3);

  std::int32_t position = -1;
  EXPECT_EQ(instance_->FindFreePosition(2, position), cErrOk);
  EXPECT_EQ(position, 1);
  ASSERT_EQ(instance_->SetValues(2, 1, 1, &v, dtR64), cErrOk);
  // A single value has one position. Once it is set, the search fails and puts 0 into position.
  EXPECT_EQ(instance_->FindFreePosition(2, position), cErrOutOfRange);
  EXPECT_EQ(position, 0);
  // Upper bound 3 with positions 1 and 3 set, then all three.
  ASSERT_EQ(instance_->SetValues(8, 1, 1, &v, dtR64), cErrOk);
  ASSERT_EQ(instance_->SetValues(8, 3, 1, &v, dtR64), cErrOk);
  // With an upper bound the first gap is taken, even when later positions are set.
  EXPECT_EQ(instance_->FindFreePosition(8, position), cErrOk);
  EXPECT_EQ(position, 2);
  // AddValue fills that gap at position 2, which leaves triple full, so a further value is
  // refused.
  ASSERT_EQ(instance_->AddValue(W("triple"), 4.0), cErrOk);
  EXPECT_EQ(instance_->FindFreePosition(8, position), cErrOutOfRange);
  EXPECT_EQ(instance_->AddValue(W("triple"), 4.0), cErrOutOfRange);
  // Unbounded with 1 to 4 set: one past the last set value.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(instance_->AddValue(W("log"), 1.0 + i), cErrOk);
  EXPECT_EQ(instance_->FindFreePosition(5, position), cErrOk);
  EXPECT_EQ(position, 5);
  double read[4] = {};
  ASSERT_EQ(instance_->GetValues(5, 1, 4, read, dtR64), cErrOk);
  // The values went in as 1.0, 2.0, 3.0 and 4.0, so the fourth position shows that they were
  // appended in order.
  EXPECT_EQ(read[3], 4.0);
  // A sequence flag outside 0 and 1.
  ASSERT_EQ(thing_->AddTypedAttribute(W("odd"), dtR64, 2, 0, 1), cErrOk);
  // Needs an instance made after "odd" was added; the fixture's instance has no channel for it.
  ToInstCv* later = NewInstance(thing_);
  EXPECT_EQ(later->FindFreePosition(kAttributes + 1, position), cErrNotSupported);
}

TEST_F(InstanceTest, ReferencesAreAppendedAndRemoved) {
  ToInstCv* p = NewInstance(thing_);
  ToInstCv* q = NewInstance(thing_);
  ToInstCv* r = NewInstance(thing_);
  // p is put in twice on purpose, to show below that removing it takes out both entries.
  for (ToInstCv* target : {p, q, p, r}) ASSERT_EQ(instance_->AddReference(W("links"), target), cErrOk);
  EXPECT_EQ(instance_->AddReference(W("nolinks"), p), cErrAttributeNotFound);
  EXPECT_EQ(References(instance_, 7), (std::vector<ToInstCv*>{p, q, p, r}));

  ToInstCv* unrelated = NewInstance(thing_);
  // Removing a reference that is not held counts as success and changes nothing.
  EXPECT_EQ(instance_->RemoveReference(unrelated, 7), cErrOk);
  EXPECT_EQ(References(instance_, 7), (std::vector<ToInstCv*>{p, q, p, r}));
  EXPECT_EQ(instance_->RemoveReference(p, 7), cErrOk);
  // Both entries of p are gone and the rest move up in their old order: p, q, p, r becomes q, r.
  EXPECT_EQ(References(instance_, 7), (std::vector<ToInstCv*>{q, r}));
  EXPECT_EQ(instance_->RemoveReference(p, kAttributes + 1), cErrNoChannel);
  // Not a reference attribute, or nothing held.
  EXPECT_EQ(instance_->RemoveReference(p, 2), cErrOk);
  EXPECT_EQ(p->RemoveReference(p, 7), cErrOk);

  // An unset position stays unset where the kept values close up.
  ASSERT_EQ(instance_->SetValueCount(7, 0, 0), cErrOk);
  ToInstCv* const values[3] = {p, nullptr, q};
  ASSERT_EQ(instance_->SetValues(7, 1, 3, values, dtReference), cErrOk);
  // Position 2 is unset explicitly, so the test does not depend on how a written null is marked.
  instance_->SetInvalid(7, 2);
  EXPECT_EQ(instance_->RemoveReference(p, 7), cErrOk);
  std::string set;
  EXPECT_EQ(References(instance_, 7, &set), (std::vector<ToInstCv*>{nullptr, q}));
  // One character for each position, not a number: "-" for the unset first position and "1" for q
  // in the second.
  EXPECT_EQ(set, "-1");

  // The single value.
  ASSERT_EQ(instance_->SetValues(6, 1, 1, &p, dtReference), cErrOk);
  EXPECT_EQ(instance_->RemoveReference(p, 6), cErrOk);
  EXPECT_EQ(instance_->IsValid(6, 1), 0);
  // The single value keeps its one position after the removal; it is just unset and reads as null.
  EXPECT_EQ(References(instance_, 6), (std::vector<ToInstCv*>{nullptr}));
}

TEST_F(InstanceTest, OneValueWritersTakeExactlyOneValue) {
  // The last argument is the number of values, and these writers accept just 1. Both 2 and 0 are
  // refused, as is -1 for the text, and level stays unset.
  EXPECT_EQ(instance_->SetValueByName(W("level"), 2.5, 1, 2), cErrOutOfRange);
  EXPECT_EQ(instance_->SetValueByName(W("level"), 2.5, 1, 0), cErrOutOfRange);
  EXPECT_EQ(instance_->SetTextValuesByName(W("label"), W("t"), 1, -1), cErrOutOfRange);
  EXPECT_EQ(instance_->IsValid(2, 1), 0);
  EXPECT_EQ(instance_->SetValueByName(W("level"), 2.5, 1, 1), cErrOk);
  EXPECT_EQ(instance_->SetTextValuesByName(W("label"), W("tag"), 1, 1), cErrOk);
  EXPECT_EQ(instance_test::GetText(instance_, "label"), "tag");
  const Corvane::ToTimeCv time(63000000000.0);
  // A time can be written to an R64 attribute and read back as a double. Writing at position 2
  // leaves position 1 there but unset.
  EXPECT_EQ(instance_->SetValueByName(W("series"), time, 2, 1), cErrOk);
  double seconds = 0.0;
  EXPECT_EQ(instance_->GetDoubleByName(seconds, 2, W("series")), cErrOk);
  EXPECT_EQ(instance_->IsValid(4, 1), 0);
}

TEST_F(InstanceTest, DoublesAndTypeNames) {
  const std::int32_t seven = 7;
  ASSERT_EQ(instance_->SetValues(1, 1, 1, &seven, dtI32), cErrOk);
  double result = 0.0;
  EXPECT_EQ(instance_->GetDouble(result, 1, 1), cErrOk);
  EXPECT_EQ(result, 7.0);
  // Attribute 6 holds a reference, which has no conversion to a double.
  EXPECT_EQ(instance_->GetDouble(result, 1, 6), cErrDataType);
  // A bulk read of a value that is not set does not fail.
  EXPECT_EQ(instance_->GetDoubleByName(result, 1, W("level")), cErrOk);

  // Reference attributes have no type name of their own and answer "undefined", the same as number
  // 0.
  const struct {
    std::int32_t number;
    const char* name;
  } names[] = {{1, "I32"}, {2, "R64"}, {3, "Text"}, {6, "undefined"}, {0, "undefined"}};
  for (const auto& n : names) EXPECT_EQ(Ascii(instance_->GetDataTypeName(n.number)), n.name) << n.number;
  EXPECT_EQ(Ascii(instance_->GetDataTypeNameByName(W("links"))), "undefined");
  EXPECT_EQ(Ascii(instance_->GetDataTypeNameByName(W("count"))), "I32");
}

// The entity knows the new attribute, but the older instance has no place for its values.
// Questions about the definition, such as the data type, are answered, while reading and writing
// values gives cErrNoChannel.
TEST_F(InstanceTest, AnAttributeAddedAfterTheInstanceIsMissingFromItsStore) {
  ASSERT_EQ(thing_->AddTypedAttribute(W("late"), dtR64, 0, 1, 1), cErrOk);
  const std::int32_t late = kAttributes + 1;
  const double value = 3.0;
  double read = 0.0;
  EXPECT_EQ(instance_->GetAttributeDataType(late), dtR64);
  EXPECT_EQ(instance_->SetValues(late, 1, 1, &value, dtR64), cErrNoChannel);
  EXPECT_EQ(instance_->GetValuesByName(W("late"), &read, 1, 1), cErrNoChannel);
  // Here the error code comes back in place of a length, whereas a number out of range gives 0.
  EXPECT_EQ(instance_->GetChannelLength(late), cErrNoChannel);
  // Clearing succeeds because there is nothing to clear; a number out of range would give
  // cErrNoChannel.
  EXPECT_EQ(instance_->ClearChannel(late), cErrOk);
  EXPECT_EQ(instance_->GetLength(late), 0);
  EXPECT_EQ(instance_->GetChannel(late), nullptr);
  instance_->SetAttributeModified(late);
  // The flag has nowhere to be kept, so setting it has no effect and reports nothing.
  EXPECT_EQ(instance_->IsAttributeModified(late), 0);
  std::int32_t position = -1;
  // Finding a position succeeds although there is no channel, so success here does not promise
  // that a write will work: AddValue is still refused.
  EXPECT_EQ(instance_->FindFreePosition(late, position), cErrOk);
  EXPECT_EQ(instance_->AddValue(W("late"), 1.0), cErrNoChannel);
  // A new instance has it.
  ToInstCv* fresh = NewInstance(thing_);
  EXPECT_EQ(fresh->SetValues(late, 1, 1, &value, dtR64), cErrOk);
}

}  // namespace
