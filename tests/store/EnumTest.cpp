/*
 * Exercises a model's enumerations: how items get values, how they are found and ordered, and what
 * happens to an enumeration when its model is locked or destroyed. Failures arrive as thrown
 * status codes, which ThrownCode turns into numbers to compare. The fixture supplies a fresh model
 * with one enumeration per test. The lifetime tests create their own model instead, because they
 * destroy it themselves, which TearDown would otherwise repeat.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "ModelTestSupport.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ToIEnumImpCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

class EnumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = ToStructureCv::Create();
    // A fatal check, so SetUp returns here rather than calling CreateEnum through a null pointer.
    ASSERT_NE(model_, nullptr);
    enum_ = model_->CreateEnum(W("colour"));
  }
  void TearDown() override { ToStructureCv::Destroy(model_); }

  ToStructureCv* model_ = nullptr;
  // Borrowed from the model: the fixture takes no reference of its own and so releases none.
  Corvane::IEnumCv* enum_ = nullptr;
};

// An item without a value gets the largest value so far plus one, or 0 in an empty enumeration. In
// the last case 7 and 2 are followed by 8, not by 3 (the latest value plus one) or 2 (the count).
TEST_F(EnumTest, ItemsWithoutValueFollowTheLargestValue) {
  struct Step {
    const char* name;
    bool withValue;
    std::int32_t value;
    std::int32_t expected;
  };
  const struct {
    const char* what;
    Step steps[3];
  } cases[] = {
      {"first item is 0, then largest plus one",
       {{"a", false, 0, 0}, {"b", true, 10, 10}, {"c", false, 0, 11}}},
      {"negative start", {{"x", true, -5, -5}, {"y", false, 0, -4}, {"z", false, 0, -3}}},
      {"not the count", {{"p", true, 7, 7}, {"q", true, 2, 2}, {"r", false, 0, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own enumeration, so the largest value of one case cannot shift the next.
    Corvane::IEnumCv* e = model_->CreateEnum(W(c.what));
    for (const Step& s : c.steps) {
      // A null pointer, not a value of 0, stands for "no value given". The 0 in such steps is
      // never passed on.
      if (s.withValue) {
        e->AddItemOptional(W(s.name), &s.value);
      } else {
        e->AddItemOptional(W(s.name), nullptr);
      }
      EXPECT_EQ(e->GetItemValue(W(s.name)), s.expected) << s.name;
    }
    EXPECT_EQ(e->GetItemCount(), 3);
  }
}

// The first item gets 0. Both refused additions must leave that value, the spelling and the count
// untouched, and a lookup with "A" answers with the stored "a".
TEST_F(EnumTest, NamesIgnoreCaseAndKeepTheirFirstSpelling) {
  enum_->AddItem(W("a"));
  EXPECT_EQ(ThrownCode([&] { enum_->AddItem(W("A")); }), cErrEnumeration);
  EXPECT_EQ(ThrownCode([&] { enum_->AddItemWithValue(W("A"), 5); }), cErrEnumeration);
  EXPECT_EQ(Ascii(enum_->GetItemName(W("A"))), "a");
  EXPECT_TRUE(enum_->HasItem(W("A")));
  EXPECT_EQ(enum_->GetItemValue(W("A")), 0);
  EXPECT_EQ(enum_->GetItemCount(), 1);
}

TEST_F(EnumTest, LookupsThatFindNothingThrow) {
  enum_->AddItemWithValue(W("red"), 3);
  enum_->AddItemWithValue(W("blue"), 1);
  // A value already taken gives cErrOutOfRange, while a name, value or place that does not exist
  // gives cErrEnumeration. Places run from 0, so with two items place 2 is the first one beyond
  // the end.
  const struct {
    const char* what;
    std::function<void()> call;
    int code;
  } cases[] = {
      {"duplicate value", [&] { enum_->AddItemWithValue(W("green"), 3); }, cErrOutOfRange},
      {"name absent", [&] { enum_->GetItemName(W("green")); }, cErrEnumeration},
      {"value of absent name", [&] { enum_->GetItemValue(W("green")); }, cErrEnumeration},
      {"value absent", [&] { enum_->GetItemNameByValue(2); }, cErrEnumeration},
      {"index = count", [&] { enum_->GetItemNameAt(2); }, cErrEnumeration},
      {"index -1", [&] { enum_->GetItemValueAt(-1); }, cErrEnumeration},
  };
  for (const auto& c : cases) EXPECT_EQ(ThrownCode(c.call), c.code) << c.what;
  EXPECT_EQ(enum_->GetItemCount(), 2);
  EXPECT_FALSE(enum_->HasItem(W("green")));
}

// Places are sorted by value, not by order of addition: low is added second but sits at place 0.
// The item top has no value given and gets 40 + 1 = 41.
TEST_F(EnumTest, PlacesFollowAscendingValues) {
  enum_->AddItemWithValue(W("high"), 40);
  enum_->AddItemWithValue(W("low"), -2);
  enum_->AddItem(W("top"));
  const char* names[] = {"low", "high", "top"};
  const std::int32_t values[] = {-2, 40, 41};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Ascii(enum_->GetItemNameAt(i)), names[i]);
    EXPECT_EQ(enum_->GetItemValueAt(i), values[i]);
    EXPECT_EQ(Ascii(enum_->GetItemNameByValue(values[i])), names[i]);
    EXPECT_TRUE(enum_->HasValue(values[i]));
  }
  // 0 lies between -2 and 40 but belongs to no item; gaps are not filled.
  EXPECT_FALSE(enum_->HasValue(0));
}

// After INT_MAX there is no largest value plus one, so the addition throws before anything is
// stored.
TEST_F(EnumTest, NoValueBeyondTheLargestRepresentable) {
  enum_->AddItemWithValue(W("last"), INT_MAX);
  EXPECT_EQ(ThrownCode([&] { enum_->AddItem(W("after")); }), cErrOutOfRange);
  EXPECT_FALSE(enum_->HasItem(W("after")));
  EXPECT_EQ(enum_->GetItemCount(), 1);
}

TEST_F(EnumTest, LockedModelRefusesNewItems) {
  model_->SetLocked(1);
  EXPECT_EQ(ThrownCode([&] { enum_->AddItem(W("a")); }), cErrModelState);
  EXPECT_EQ(ThrownCode([&] { enum_->AddItemWithValue(W("a"), 1); }), cErrModelState);
  // Once unlocked, the same name is accepted, which shows that the refused attempts had not left
  // it behind.
  model_->SetLocked(0);
  enum_->AddItem(W("a"));
  EXPECT_EQ(enum_->GetItemCount(), 1);
}

// The answer compares the schema name at creation with the model's current one, so it can change
// during an enumeration's life: base is no base enumeration until the model's name is switched.
TEST_F(EnumTest, BaseEnumerationsWereMadeUnderAnotherSchemaName) {
  model_->SetSchemaName(W("ASAM19"));
  Corvane::IEnumCv* base = model_->CreateEnum(W("datatype_enum"));
  EXPECT_FALSE(base->IsBaseEnum());
  model_->SetSchemaName(W("Application_Model"));
  Corvane::IEnumCv* own = model_->CreateEnum(W("own"));
  EXPECT_TRUE(base->IsBaseEnum());
  EXPECT_FALSE(own->IsBaseEnum());
  EXPECT_EQ(base->GetModel(), static_cast<Corvane::IModelCv*>(model_));
  EXPECT_EQ(Ascii(base->GetName()), "datatype_enum");
}

TEST_F(EnumTest, QueryInterfaceAnswersOnlyItsOwnIdentifiers) {
  // Starts as a non-null dummy, so that a pointer left unwritten would show up in the checks.
  void* out = reinterpret_cast<void*>(1);
  EXPECT_EQ(enum_->QueryInterface(Corvane::IID_IEnumCv, &out), 0);
  EXPECT_EQ(out, static_cast<void*>(enum_));
  // Gives back the reference that the successful QueryInterface took. The failed query below hands
  // out none and must set the pointer to null.
  enum_->Release();
  EXPECT_EQ(enum_->QueryInterface(Corvane::IID_IModelCv, &out), Corvane::kNoInterface);
  EXPECT_EQ(out, nullptr);
}

TEST(EnumLifetime, AHolderOutlivingTheModelIsDetached) {
  ToStructureCv* model = ToStructureCv::Create();
  Corvane::IEnumCv* e = model->CreateEnum(W("kept"));
  e->AddItem(W("one"));
  // This extra reference keeps the enumeration alive when Destroy drops the model's own. Name and
  // items stay readable afterwards, but calls that need the model throw cErrNoModel.
  e->AddRef();
  ToStructureCv::Destroy(model);
  EXPECT_EQ(Ascii(e->GetName()), "kept");
  EXPECT_EQ(e->GetItemValue(W("one")), 0);
  EXPECT_EQ(ThrownCode([&] { e->AddItem(W("two")); }), cErrNoModel);
  EXPECT_EQ(ThrownCode([&] { e->GetModel(); }), cErrNoModel);
  EXPECT_EQ(ThrownCode([&] { e->IsBaseEnum(); }), cErrNoModel);
  // The holder's reference was the last one, so e must not be used after this.
  EXPECT_EQ(e->Release(), 0u);
}

TEST(EnumLifetime, DeletedEnumerationLivesOnWhileReferenced) {
  ToStructureCv* model = ToStructureCv::Create();
  Corvane::IEnumCv* e = model->CreateEnum(W("gone"));
  e->AddRef();
  model->DeleteEnum(W("gone"));
  EXPECT_EQ(model->GetEnumCount(), 0);
  // Deletion takes the enumeration out of the model's list but does not detach it: while the model
  // lives, items can still be added.
  e->AddItem(W("still"));
  EXPECT_EQ(e->Release(), 0u);
  ToStructureCv::Destroy(model);
}

// A deleted enumeration that is still held must also be detached when the model goes, so the model
// has to keep track of it after DeleteEnum. One whose last reference is released earlier has to
// drop out of that tracking, or Destroy would reach an object that no longer exists.
TEST(EnumLifetime, DeletedEnumerationHeldBeyondTheModelIsDetached) {
  ToStructureCv* model = ToStructureCv::Create();
  Corvane::IEnumCv* kept = model->CreateEnum(W("kept"));
  Corvane::IEnumCv* freed = model->CreateEnum(W("freed"));
  kept->AddRef();
  freed->AddRef();
  model->DeleteEnum(W("kept"));
  model->DeleteEnum(W("freed"));
  EXPECT_EQ(freed->Release(), 0u);  // gone while the model still lives
  ToStructureCv::Destroy(model);
  EXPECT_EQ(Ascii(kept->GetName()), "kept");
  EXPECT_EQ(ThrownCode([&] { kept->GetModel(); }), cErrNoModel);
  EXPECT_EQ(ThrownCode([&] { kept->AddItem(W("late")); }), cErrNoModel);
  EXPECT_EQ(kept->Release(), 0u);
}

}  // namespace
