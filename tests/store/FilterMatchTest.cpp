// Selection filters on instances: one condition on one instance, whole expressions, and the entity's
// counting and listing through the model's filter switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "FilterTestSupport.h"
#include "store/IEnumCv.h"
#include "store/InstanceTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"

namespace {

using filter_test::MakeCondition;
using instance_test::NewInstance;
using instance_test::SetText;
using model_test::W;

// part: name, size, weight, level (enumeration low = 0, high = 1), label (text), unit (references to
// unit), tags (texts); special derives from part; unit: name.
class FilterMatchTest : public filter_test::FilterFixture {
 protected:
  void SetUp() override {
    FilterFixture::SetUp();
    Corvane::IEnumCv* level = model_->CreateEnum(W("level"));
    level->AddItem(W("low"));
    level->AddItem(W("high"));
    unit_ = Make("unit");
    ASSERT_EQ(unit_->AddTypedAttribute(W("name"), dtText, 0, 1, 1), cErrOk);
    part_ = Make("part");
    ASSERT_EQ(part_->AddTypedAttribute(W("name"), dtText, 0, 1, 1), cErrOk);
    ASSERT_EQ(part_->AddTypedAttribute(W("size"), dtI32, 0, 1, 1), cErrOk);
    ASSERT_EQ(part_->AddTypedAttribute(W("weight"), dtR64, 0, 1, 1), cErrOk);
    ASSERT_EQ(part_->AddEnumAttribute(W("level"), level, 0, 1, 1), cErrOk);
    ASSERT_EQ(part_->AddTypedAttribute(W("label"), dtText, 0, 1, 1), cErrOk);
    ASSERT_EQ(part_->AddReferenceAttribute(W("unit"), unit_, 1, 0, 0), cErrOk);
    ASSERT_EQ(part_->AddTypedAttribute(W("tags"), dtText, 1, 0, 0), cErrOk);
    // Has no filter of its own in the tests, and its instances carry the attributes of part, so
    // Part can fill them too.
    special_ = model_->CreateDerivedEntity(W("special"), part_, 0);
    ASSERT_NE(special_, nullptr);
  }

  ToInstCv* Unit(const char* name) {
    ToInstCv* unit = NewInstance(unit_);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_EQ(SetText(unit, "name", name), cErrOk);
    return unit;
  }

  // A part of that name, size and weight, of level low, labelled with its size, without units.
  ToInstCv* Part(const char* name, std::int32_t size, double weight = 0.5, ToEntityCv* entity = nullptr) {
    // The entity defaults to part_; passing special_ gives an instance with the same values that
    // differs in its entity alone.
    ToInstCv* part = NewInstance(entity != nullptr ? entity : part_);
    EXPECT_EQ(SetText(part, "name", name), cErrOk);
    EXPECT_EQ(part->SetValueByName(W("size"), size, 1, 1), cErrOk);
    EXPECT_EQ(part->SetValueByName(W("weight"), weight, 1, 1), cErrOk);
    EXPECT_EQ(SetText(part, "level", "low"), cErrOk);
    // The text of the size, so that a number can be compared with a text attribute: size 5 gives
    // "5".
    EXPECT_EQ(SetText(part, "label", std::to_string(size).c_str()), cErrOk);
    return part;
  }

  ToEntityCv* unit_ = nullptr;
  ToEntityCv* part_ = nullptr;
  ToEntityCv* special_ = nullptr;
};

// Matches conditions straight on the instance, without a filter's expression around them. Texts
// and item names compare without regard to case here: "m*1?" fits "Motor12", with "otor" for the
// star and "2" for the question mark, and "LOW" finds the item low. A pattern is not applied to an
// item name, so "l*" fails on level.
TEST_F(FilterMatchTest, OneConditionOnOneInstance) {
  ToInstCv* mm = Unit("mm");
  ToInstCv* kg = Unit("kg");
  ToInstCv* part = Part("Motor12", 5);
  ASSERT_EQ(part->AddReference(W("unit"), mm), cErrOk);
  ASSERT_EQ(part->AddReference(W("unit"), kg), cErrOk);
  ASSERT_EQ(SetText(part, "tags", "a"), cErrOk);
  ASSERT_EQ(SetText(part, "tags", "b", 2), cErrOk);
  // Listed in another order than stored, and with a third text the part does not have; the count
  // passed to Set decides whether that one takes part.
  const WideString tags[] = {W("b"), W("a"), W("c")};
  ToInstCv* mmOnly[] = {mm};
  const struct Row {
    const char* what;
    ToFilterCv::Condition condition;
    bool match;
    // The code expected beside the result; a mismatch that is no error has false with 0.
    std::int32_t status;
  } rows[] = {
      {"equal", MakeCondition("size", 0, dtI32, std::int32_t(5)), true, 0},
      {"a number for a text", MakeCondition("label", 0, dtI32, std::int32_t(5)), true, 0},
      {"a text for a number", MakeCondition("size", 4, dtText, W("4")), true, 0},
      {"an item name", MakeCondition("level", 0, dtText, W("LOW")), true, 0},
      {"an item value", MakeCondition("level", 0, dtI32, std::int32_t(0)), true, 0},
      {"a pattern on a text", MakeCondition("name", 10, dtText, W("m*1?")), true, 0},
      {"a pattern given as a number", MakeCondition("size", 10, dtI32, std::int32_t(5)), true, 0},
      {"a pattern on the item name", MakeCondition("level", 10, dtText, W("l*")), false, 0},
      {"the units include mm", MakeCondition("unit", 8, dtReference, mm), true, 0},
      {"the units are mm only", MakeCondition("unit", 6, dtReference, mm), false, 0},
      {"not equal: one unit of two given", MakeCondition("unit", 1, dtReference, mmOnly[0]), true, 0},
      {"a step through the units", MakeCondition("unit.name", 0, dtText, W("KG")), true, 0},
      {"no unit so named", MakeCondition("unit.name", 0, dtText, W("g")), false, 0},
      {"not through a number", MakeCondition("size.name", 0, dtText, W("x")), false, cErrDataType},
      {"an attribute the entity lacks", MakeCondition("colour", 0, dtI32, std::int32_t(1)), false,
       cErrAttributeNotFound},
      {"operator 13", MakeCondition("size", 13, dtI32, std::int32_t(5)), false, cErrUnknownSelector},
      {"operator 16", MakeCondition("size", 16, dtI32, std::int32_t(5)), false, cErrUnknownSelector},
      {"operator -1", MakeCondition("size", -1, dtI32, std::int32_t(5)), false, cErrUnknownSelector},
      {"a type without typed arrays", MakeCondition("size", 7, dtU32, std::uint32_t(5)), false, cErrDataType},
      {"an unknown item name", MakeCondition("level", 2, dtText, W("medium")), false, cErrEnumeration},
  };
  for (const Row& row : rows) {
    // Compiling splits the path into its steps, and leaves them split when it fails.
    ToFilterCv filter;
    ASSERT_EQ(filter.AddCondition(row.condition), cErrOk);
    // The answer is ignored on purpose: rows such as "colour" and "size.name" do not compile, and
    // their codes must come from MatchesCondition itself.
    filter.Compile(part_);
    ToFilterCv::Condition* condition = nullptr;
    ASSERT_EQ(filter.GetOperandCondition(1, condition), cErrOk);
    // Preset to a value no row expects, so a status left unwritten would show.
    std::int32_t status = -1;
    EXPECT_EQ(part->MatchesCondition(condition, status), row.match) << row.what;
    EXPECT_EQ(status, row.status) << row.what;
  }
  ToFilterCv::Condition all;
  // Operator 8 asks that the given values are all present, in whatever order: b and a are found
  // among a and b.
  ASSERT_EQ(all.Set(W("tags"), 8, dtText, tags, 2), cErrOk);
  std::int32_t status = -1;
  EXPECT_TRUE(part->MatchesCondition(&all, status));
  // With the third value "c", which the part lacks, the same condition fails.
  ASSERT_EQ(all.Set(W("tags"), 8, dtText, tags, 3), cErrOk);
  EXPECT_FALSE(part->MatchesCondition(&all, status));
  // The counts differ before the type is looked at.
  const std::uint32_t twoValues[] = {5, 6};
  // Two values are given against one stored, so operator 1 is decided by the counts and cErrOk
  // stays, although dtU32 with a single value and operator 7 answers cErrDataType above.
  ASSERT_EQ(all.Set(W("size"), 1, dtU32, twoValues, 2), cErrOk);
  EXPECT_TRUE(part->MatchesCondition(&all, status));
  EXPECT_EQ(status, cErrOk);
  // A null condition is answered with a code and does not match.
  EXPECT_FALSE(part->MatchesCondition(nullptr, status));
  EXPECT_EQ(status, cErrFilterCondition);
}

TEST_F(FilterMatchTest, ReferencesAreTestedInPositionOrderAcrossBatches) {
  // Unset positions refer to nothing and match nothing.
  const struct {
    // The rows cover both ends of the list and the positions next to multiples of 100, where a
    // search that reads the references in portions could drop or repeat one.
    std::int32_t bolt;  // the 1-based position of the only unit named Bolt, 0 for none
    bool match;
  } cases[] = {{1, true}, {100, true}, {101, true}, {200, true}, {250, true}, {0, false}};
  for (const auto& c : cases) {
    ToInstCv* part = Part("p", 1);
    for (std::int32_t p = 1; p <= 250; ++p) {
      // Leaves gaps at 3, 10, 17 and so on. Position 101 would be one of them, as 101 = 14 * 7 +
      // 3, so the position of the Bolt is exempt.
      if (p % 7 == 3 && p != c.bolt) continue;
      ToInstCv* unit = Unit(p == c.bolt ? "Bolt" : "Nut");
      // Writes straight to position p, so the skipped positions stay unset between the set ones.
      ASSERT_EQ(part->SetValuesByName(W("unit"), &unit, p, 1), cErrOk);
    }
    ToFilterCv filter;
    ASSERT_EQ(filter.AddCondition(MakeCondition("unit.name", 0, dtText, W("Bolt"))), cErrOk);
    ASSERT_EQ(filter.Compile(part_), cErrOk);
    std::int32_t status = -1;
    EXPECT_EQ(filter.Matches(part, status), c.match) << c.bolt;
    // Passing over unset positions is no error, with or without a match.
    EXPECT_EQ(status, cErrOk) << c.bolt;
  }
}

TEST_F(FilterMatchTest, ExpressionsOverInstances) {
  // a: size = 1; b: weight = 0.5; c: name = "c*".
  const auto filterOf = [&](const std::string& items) {
    // Returned by value, which is possible because a copied filter is compiled again against the
    // same entity.
    ToFilterCv filter;
    std::istringstream words(items);
    std::string word;
    while (words >> word) {
      if (word == "a") {
        EXPECT_EQ(filter.AddCondition(MakeCondition("size", 0, dtI32, std::int32_t(1))), cErrOk);
      } else if (word == "b") {
        EXPECT_EQ(filter.AddCondition(MakeCondition("weight", 0, dtR64, 0.5)), cErrOk);
      } else if (word == "c") {
        EXPECT_EQ(filter.AddCondition(MakeCondition("name", 10, dtText, W("c*"))), cErrOk);
      } else if (word == "bad") {
        // Operator 13 passes both AddCondition and Compile and fails only when evaluated, so the
        // status tells whether the evaluation reached this operand.
        EXPECT_EQ(filter.AddCondition(MakeCondition("size", 13, dtI32, std::int32_t(1))), cErrOk);
      } else {
        // What remains is operators and parentheses, handed on one word at a time.
        filter_test::AddItems(filter, word);
      }
    }
    EXPECT_EQ(filter.Compile(part_), cErrOk) << items;
    return filter;
  };
  // Instances by which of a, b and c hold.
  ToInstCv* none = Part("x", 0, 0.0);
  // Size 1 makes a hold, weight 0.5 makes b hold and a name beginning with c makes c hold; the
  // other values are chosen to fail.
  ToInstCv* onlyA = Part("x", 1, 0.0);
  ToInstCv* onlyB = Part("x", 0, 0.5);
  ToInstCv* onlyC = Part("cat", 0, 0.0);
  ToInstCv* aAndB = Part("x", 1, 0.5);
  const struct {
    const char* items;
    ToInstCv* instance;
    bool match;
    std::int32_t status;
  } cases[] = {
      {"a AND b OR c", onlyC, false, 0},  // a AND (b OR c)
      {"a AND b OR c", aAndB, true, 0},
      {"a OR b AND c", onlyA, true, 0},
      {"NOT ( a OR b )", none, true, 0},
      {"NOT ( a OR b )", onlyA, false, 0},
      {"NOT ( a OR b )", onlyB, false, 0},
      {"NOT NOT a", onlyA, true, 0},
      {"NOT a AND NOT b", onlyC, true, 0},
      {"( a AND b ) OR c", onlyC, true, 0},
      // The right side is evaluated only when the left one does not decide.
      {"a AND bad", none, false, 0},
      {"a AND bad", onlyA, false, cErrUnknownSelector},
      {"a OR bad", onlyA, true, 0},
      {"a OR bad", none, false, cErrUnknownSelector},
      {"NOT bad", none, false, cErrUnknownSelector},
  };
  // The first row tells the grouping apart: for onlyC, a is false and decides a AND (b OR c),
  // whereas (a AND b) OR c would be true, as the row with the parentheses shows.
  for (const auto& c : cases) {
    ToFilterCv filter = filterOf(c.items);
    std::int32_t status = -1;
    // An error ends the evaluation with false and is not turned round: "NOT bad" answers false
    // with the operator's code, not true.
    EXPECT_EQ(filter.Matches(c.instance, status), c.match) << c.items;
    EXPECT_EQ(status, c.status) << c.items;
  }
}

TEST_F(FilterMatchTest, OnlyInstancesOfTheCompiledEntityAreMatched) {
  ToFilterCv filter;
  ASSERT_EQ(filter.AddCondition(MakeCondition("size", 0, dtI32, std::int32_t(1))), cErrOk);
  ToInstCv* part = Part("x", 1);
  ToInstCv* special = Part("x", 1, 0.5, special_);
  std::int32_t status = -1;
  // Before Compile the filter has no entity, so no instance can belong to it.
  EXPECT_FALSE(filter.Matches(part, status));
  EXPECT_EQ(status, cErrEntityNotFound);
  ASSERT_EQ(filter.Compile(part_), cErrOk);
  EXPECT_TRUE(filter.Matches(part, status));
  EXPECT_EQ(status, cErrOk);
  // The derived instance has size 1 and would satisfy the condition; it is refused because its
  // entity is not exactly the compiled one.
  EXPECT_FALSE(filter.Matches(special, status));
  EXPECT_EQ(status, cErrEntityNotFound);
  // A missing instance has a code different from that of an instance of the wrong entity.
  EXPECT_FALSE(filter.Matches(nullptr, status));
  EXPECT_EQ(status, cErrInstanceNotFound);
}

TEST_F(FilterMatchTest, LongChainsAndPathsMatchWithoutRecursion) {
  ToInstCv* part = Part("x", 1);
  {
    ToFilterCv filter;
    // AddItems compares with 1, and the part has size 1, so the operands all hold. No AND is
    // decided by its left side, and the evaluation has to go through the whole chain.
    std::string items = "size";
    for (int i = 0; i < 100000; ++i) items += " AND size";
    ASSERT_EQ(filter_test::AddItems(filter, items), cErrOk);
    ASSERT_EQ(filter.Compile(part_), cErrOk);
    std::int32_t status = -1;
    EXPECT_TRUE(filter.Matches(part, status));
    EXPECT_EQ(status, cErrOk);
  }
  {
    ToFilterCv filter;
    std::string items;
    // The same depth to the right, but written with explicit groups, so that 50,000 parentheses
    // are open at once when the last operand is added.
    for (int i = 0; i < 50000; ++i) items += "( size AND ";
    items += "size";
    for (int i = 0; i < 50000; ++i) items += " )";
    ASSERT_EQ(filter_test::AddItems(filter, items), cErrOk);
    ASSERT_EQ(filter.Compile(part_), cErrOk);
    std::int32_t status = -1;
    EXPECT_TRUE(filter.Matches(part, status));
  }
  // A path of 20,000 steps through a self-reference.
  ToEntityCv* node = Make("node");
  ASSERT_EQ(node->AddReferenceAttribute(W("up"), node, 0, 1, 1), cErrOk);
  ASSERT_EQ(node->AddTypedAttribute(W("depth"), dtI32, 0, 1, 1), cErrOk);
  ToInstCv* self = NewInstance(node);
  // One instance that refers to itself serves all the steps, so the length of the path and not the
  // number of instances is tested.
  ASSERT_EQ(self->AddReference(W("up"), self), cErrOk);
  ASSERT_EQ(self->SetValueByName(W("depth"), std::int32_t(3), 1, 1), cErrOk);
  std::string path = "up";
  for (int i = 0; i < 20000; ++i) path += ".up";
  // The last step leaves the loop of references and reads the number that is compared.
  path += ".depth";
  ToFilterCv filter;
  ASSERT_EQ(filter.AddCondition(MakeCondition(path.c_str(), 0, dtI32, std::int32_t(3))), cErrOk);
  ASSERT_EQ(filter.Compile(node), cErrOk);
  std::int32_t status = -1;
  // True only if the walk gets through the 20,001 references and still compares depth with 3.
  EXPECT_TRUE(filter.Matches(self, status));
  EXPECT_EQ(status, cErrOk);
}

TEST_F(FilterMatchTest, CountingAndListingFollowTheFilterWhileTheSwitchIsOn) {
  std::vector<ToInstCv*> parts;
  // parts[i] has size i + 1, so the filter below keeps parts[2] to parts[4].
  for (std::int32_t size = 1; size <= 5; ++size) parts.push_back(Part("x", size));
  // size >= 3
  ToFilterCv filter;
  ASSERT_EQ(filter.AddCondition(MakeCondition("size", 5, dtI32, std::int32_t(3))), cErrOk);
  // Installed while the switch still has its initial setting; the rows below show that the switch,
  // not the installation, decides whether the filter applies.
  ASSERT_EQ(part_->SetFilter(&filter), cErrOk);
  const struct {
    // Only 1 turns the filter on; 2 gives the same numbers as 0.
    std::int32_t filterSwitch;
    std::int32_t all, internal, external;
    // What remains after leaving out the first instance that counts. With the filter on, that is
    // the first one kept, parts[2], so the list starts at parts[3].
    std::vector<ToInstCv*> listedAfterOne;
  } cases[] = {
      {0, 5, 5, 0, {parts[1], parts[2], parts[3], parts[4]}},
      {1, 3, 3, 0, {parts[3], parts[4]}},
      {2, 5, 5, 0, {parts[1], parts[2], parts[3], parts[4]}},
  };
  for (const auto& c : cases) {
    model_->SetFilterSwitch(c.filterSwitch);
    EXPECT_EQ(part_->CountInstances(3), c.all) << c.filterSwitch;
    // Selectors 0 and 4 give the same number here, 1 counts the external instances, of which there
    // are none, and 3 counts all.
    EXPECT_EQ(part_->CountInstances(0), c.internal) << c.filterSwitch;
    EXPECT_EQ(part_->CountInstances(4), c.internal) << c.filterSwitch;
    EXPECT_EQ(part_->CountInstances(1), c.external) << c.filterSwitch;
    EXPECT_EQ(part_->CountInstances(2), 0) << c.filterSwitch;
    ToInstCv* listed[8] = {};
    std::int32_t count = -1;
    ASSERT_EQ(part_->GetInstances(3, 1, 8, listed, count), cErrOk);
    // The count can be negative, and listed + count would then lie before the array, so it is held
    // at 0.
    EXPECT_EQ(std::vector<ToInstCv*>(listed, listed + std::max(count, 0)), c.listedAfterOne) << c.filterSwitch;
    ASSERT_EQ(part_->GetInstances(0, 9, 8, listed, count), cErrOk);
    // Starting past the end answers how far past as a negative count: 5 - 9 = -4 without the
    // filter and 3 - 9 = -6 with it.
    EXPECT_EQ(count, c.internal - 9) << c.filterSwitch;
  }
  // A filter whose condition ends with a status keeps nothing; the entity without filter keeps all.
  model_->SetFilterSwitch(1);
  ToFilterCv failing;
  ASSERT_EQ(failing.AddCondition(MakeCondition("size", 14, dtI32, std::int32_t(3))), cErrOk);
  // Accepted although operator 14 is unknown, because compiling does not check operators; it takes
  // the place of the filter used above.
  ASSERT_EQ(part_->SetFilter(&failing), cErrOk);
  // The error is not reported by the count: the instances concerned simply do not count.
  EXPECT_EQ(part_->CountInstances(3), 0);
  Part("x", 1, 0.5, special_);
  // The filter of part is not inherited: special has none, so its instance counts while the switch
  // is on.
  EXPECT_EQ(special_->CountInstances(3), 1);
  // A filter does not hide instances from the deletion of their entity.
  EXPECT_EQ(model_->DeleteEntity(part_), cErrHasInstances);
  // The refused deletion leaves the entity and its filter in place, so the count is still 0
  // although instances exist.
  EXPECT_EQ(part_->CountInstances(3), 0);
}

}  // namespace
