/*
 * Tests the two name indexes on their own: one finds an entity pointer by name, the other an
 * attribute position. A case flag tells each lookup whether spelling counts; where entries are
 * equal ignoring case, the tests expect the one inserted first. They fill the indexes by hand,
 * since creating or renaming an entity changes nothing in them until Insert, Remove or Reindex is
 * called.
 */
#include <gtest/gtest.h>

#include "store/ModelTestSupport.h"
#include "store/ToAttributeNameIndexCv.h"
#include "store/ToEntityCv.h"
#include "store/ToEntityNameIndexCv.h"

using model_test::W;

namespace {

class EntityNameIndexTest : public model_test::ModelFixture {
 protected:
  // Separate from the model's own lookups, so Make does not fill it. model_ belongs to the base
  // class and therefore exists before index_ is built on it.
  ToEntityNameIndexCv index_{model_.get()};
};

TEST_F(EntityNameIndexTest, FindFollowsTheCaseFlag) {
  ToEntityCv* entity = Make("AoTest");
  index_.Insert(entity->StoredName(), entity);
  struct Case {
    const char* name;
    int caseFlag;
    bool found;
  } cases[] = {
      {"AoTest", 0, true},  {"AOTEST", 0, true}, {"aotest", 0, true},   {"AoTest", 1, true},
      {"AOTEST", 1, false}, {"AoTes", 0, false}, {"AoTestX", 1, false}, {"", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index_.Find(W(c.name), c.caseFlag), c.found ? entity : nullptr)
        << c.name << " flag " << c.caseFlag;
    EXPECT_EQ(index_.Contains(W(c.name), c.caseFlag), c.found) << c.name << " flag " << c.caseFlag;
  }
}

TEST_F(EntityNameIndexTest, NamesDifferingInCaseCoexistAndRemoveTakesOnlyTheirOwnEntry) {
  model_->SetCaseFlag(1);
  ToEntityCv* upper = Make("AB");
  ToEntityCv* mixed = Make("Ab");
  // "AB" comes first among the entries equal ignoring case.
  index_.Insert(upper->StoredName(), upper);
  index_.Insert(mixed->StoredName(), mixed);
  EXPECT_EQ(index_.Find(W("ab"), 0), upper);

  index_.Remove(upper);
  EXPECT_EQ(index_.Find(W("Ab"), 1), mixed);
  EXPECT_EQ(index_.Find(W("ab"), 0), mixed);
  EXPECT_FALSE(index_.Contains(W("AB"), 1));
  EXPECT_TRUE(index_.Contains(W("AB"), 0));
}

TEST_F(EntityNameIndexTest, RemoveOfTheSecondOfTwoEqualNamesKeepsTheFirst) {
  ToEntityCv* first = Make("x1");
  ToEntityCv* second = Make("x2");
  index_.Insert(W("X"), first);
  index_.Insert(W("X"), second);
  // Both entities carry the name under which they were registered.
  model_->SetCaseFlag(1);
  // Remove is given only the entity, so its stored name has to lead to the entry. The two entries
  // under "X" then differ only by pointer, and taking the first match would drop the wrong one.
  first->SetStoredName(W("X"));
  second->SetStoredName(W("X"));

  index_.Remove(second);
  EXPECT_EQ(index_.Find(W("X"), 1), first);
  EXPECT_EQ(index_.Find(W("x"), 0), first);
  index_.Remove(first);
  EXPECT_FALSE(index_.Contains(W("X"), 1));
  EXPECT_FALSE(index_.Contains(W("X"), 0));
}

TEST_F(EntityNameIndexTest, ReindexMovesTheEntryToTheCurrentName) {
  ToEntityCv* other = Make("c");
  ToEntityCv* entity = Make("a");
  index_.Insert(W("c"), other);
  index_.Insert(W("a"), entity);
  entity->SetStoredName(W("b"));
  EXPECT_EQ(index_.Find(W("a"), 0), entity);  // not yet told
  // The old entry under "a" must go although the entity no longer carries that name. An entity
  // never inserted, as "u" below, is not added.
  index_.Reindex(entity);
  for (int flag : {0, 1}) {
    EXPECT_EQ(index_.Find(W("b"), flag), entity);
    EXPECT_EQ(index_.Find(W("a"), flag), nullptr);
    EXPECT_EQ(index_.Find(W("c"), flag), other);
  }
  ToEntityCv* unknown = Make("u");
  index_.Reindex(unknown);
  EXPECT_FALSE(index_.Contains(W("u"), 0));
}

TEST(AttributeNameIndexTest, FindRemoveAndClear) {
  ToAttributeNameIndexCv index;
  index.Insert(W("Name"), 1);
  index.Insert(W("NAME"), 2);
  index.Insert(W("Other"), 3);
  struct Case {
    const char* name;
    int caseFlag;
    // Positions count from 1, so 0 means not found.
    std::int32_t position;
  } cases[] = {
      {"Name", 1, 1}, {"NAME", 1, 2}, {"name", 1, 0}, {"name", 0, 1}, {"other", 0, 3}, {"Oth", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index.Find(W(c.name), c.caseFlag), c.position) << c.name << " flag " << c.caseFlag;
    EXPECT_EQ(index.Contains(W(c.name), c.caseFlag), c.position != 0) << c.name;
  }

  // Only the entry of that name and position goes, in both maps.
  index.Remove(W("NAME"), 1);
  EXPECT_EQ(index.Find(W("NAME"), 1), 2);
  EXPECT_EQ(index.Find(W("Name"), 1), 1);
  index.Remove(W("Name"), 1);
  // With "Name" gone, the lookup ignoring case falls to "NAME" at 2.
  EXPECT_EQ(index.Find(W("name"), 0), 2);
  EXPECT_EQ(index.Find(W("Name"), 1), 0);

  index.Clear();
  EXPECT_FALSE(index.Contains(W("Other"), 0));
  EXPECT_FALSE(index.Contains(W("Other"), 1));
}

}  // namespace
