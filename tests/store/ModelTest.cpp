/*
 * Checks the model, ToStructureCv, through its public calls: options, the life of entities from
 * creation to deletion, the flag word, the type table and the static text routines. Fixture tests
 * fill a model of their own through CreateEntity and read it back by position, name or id. The
 * case flag steers them: at 0 names compare ignoring case, at 1 exactly, so a test sets it to 1
 * before adding names that differ only in case. Entity, attribute and type positions count from 1,
 * the text routines from 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::W;

namespace {

class ModelTest : public ::testing::Test {
 protected:
  // Stored names in model order. The loop runs from 1 to the count inclusive because EntityAt
  // answers null for 0 and past the end, which would break the dereference.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (std::int32_t p = 1; p <= model_->CountEntities(); ++p)
      names.push_back(Ascii(model_->EntityAt(p)->StoredName()));
    return names;
  }

  model_test::ModelPtr model_ = model_test::NewModel();
};

TEST_F(ModelTest, StartsEmptyWithTheOptionDefaults) {
  ASSERT_NE(model_, nullptr);
  EXPECT_EQ(model_->CountEntities(), 0);
  EXPECT_EQ(Ascii(model_->GetVersion()), "4.1");
  EXPECT_EQ(Ascii(model_->GetSchemaName()), "");
  EXPECT_EQ(model_->GetCaseFlag(), 0);
  EXPECT_EQ(model_->GetFilterSwitch(), 0);
  EXPECT_EQ(model_->GetFlagWord(), 0);
  EXPECT_EQ(model_->TypeCount(), 0);
  EXPECT_EQ(model_->GetInstanceCallback(), nullptr);
  EXPECT_NE(model_->GetNameMaps(), nullptr);
  EXPECT_EQ(Ascii(model_->GetOptionText(1)), "4.1");
  EXPECT_EQ(Ascii(model_->GetOptionText(10)), "read.log");
  EXPECT_EQ(Ascii(model_->GetOptionText(36)), "TEMP");
  const struct {
    std::int32_t index;
    std::int64_t value;
  } defaults[] = {{2, 20}, {3, 100}, {4, 20},        {5, 200}, {6, 100},   {7, 100000}, {8, 1000},
                  {31, 1}, {33, -1}, {34, 50000000}, {35, 20}, {37, 4096}, {39, 524288}};
  for (const auto& d : defaults) EXPECT_EQ(model_->GetOptionValue(d.index), d.value) << "option " << d.index;
}

// SetOption carries an integer, a double and a text, and an index reads the one it needs. Ranges
// differ: 34 takes -5, while 37 keeps its 4096 when given 0.
TEST_F(ModelTest, SetOptionTakesTheValueEachIndexNeeds) {
  model_->SetOption(3, 7, 0.0, WideString());
  model_->SetOption(34, -5, 0.0, WideString());
  model_->SetOption(10, 0, 0.0, W("other.log"));
  model_->SetOption(36, 0, 0.0, W("TMP2"));
  model_->SetOption(37, 0, 0.0, WideString());  // below 1: ignored
  model_->SetOption(33, 9, 0.0, WideString());
  model_->SetOption(9, 1, 0.0, W("x"));  // no effect
  EXPECT_EQ(model_->EntityGrowthStep(), 7);
  EXPECT_EQ(model_->GetOptionValue(34), -5);
  EXPECT_EQ(Ascii(model_->GetOptionText(10)), "other.log");
  EXPECT_EQ(model_->GetOptionValue(37), 4096);

  // The defaults of index 0 leave options 33 to 37 alone.
  model_->SetOption(0, 0, 0.0, WideString());
  EXPECT_EQ(model_->EntityGrowthStep(), 100);
  EXPECT_EQ(Ascii(model_->GetOptionText(10)), "read.log");
  EXPECT_EQ(model_->GetOptionValue(33), 9);
  EXPECT_EQ(model_->GetOptionValue(34), -5);
  EXPECT_EQ(Ascii(model_->GetOptionText(36)), "TMP2");

  model_test::ModelPtr copy = model_test::NewModel();
  copy->CopyOptions(*model_);
  EXPECT_EQ(copy->GetOptionValue(33), 9);
  EXPECT_EQ(copy->GetOptionValue(34), -5);
  EXPECT_EQ(Ascii(copy->GetOptionText(36)), "TMP2");
  EXPECT_EQ(Ascii(copy->GetVersion()), "4.1");
}

TEST_F(ModelTest, CreateEntityRefusesEmptyAndExistingNames) {
  ToEntityCv* first = model_->CreateEntity(W("Unit"), 42);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetEntityId(), 42);
  // Refusal is a null result and adds nothing: the count stays 1. At flag 0 "UNIT" equals "Unit",
  // so another spelling does not get past the check.
  EXPECT_EQ(model_->CreateEntity(W(""), 1), nullptr);
  EXPECT_EQ(model_->CreateEntity(W("Unit"), 1), nullptr);
  EXPECT_EQ(model_->CreateEntity(W("UNIT"), 1), nullptr);
  EXPECT_EQ(model_->CountEntities(), 1);
  EXPECT_EQ(model_->FindEntityByStoredName(W("uNiT")), first);
  EXPECT_TRUE(model_->HasEntity(W("unit")));

  // From here names compare exactly, so "UNIT" is free beside "Unit". The entity made under flag 0
  // is still found by its exact name, while "unit" matches neither spelling.
  model_->SetCaseFlag(1);
  ToEntityCv* second = model_->CreateEntity(W("UNIT"), 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(model_->FindEntityByStoredName(W("UNIT")), second);
  EXPECT_EQ(model_->FindEntityByStoredName(W("Unit")), first);
  EXPECT_EQ(model_->FindEntityByStoredName(W("unit")), nullptr);
  EXPECT_TRUE(model_->NamesEqual(W("a"), W("a")));
  EXPECT_FALSE(model_->NamesEqual(W("a"), W("A")));
  model_->SetCaseFlag(0);
  EXPECT_TRUE(model_->NamesEqual(W("a"), W("A")));
}

TEST_F(ModelTest, TheHundredAndFirstEntityGrowsTheArrayAndKeepsTheOrder) {
  std::vector<ToEntityCv*> made;
  // The default growth step of option 3 is 100, so 101 entities are one more than a single step
  // provides.
  for (int i = 0; i < 101; ++i) {
    made.push_back(model_->CreateEntity(W(("E" + std::to_string(i)).c_str()), i));
    ASSERT_NE(made.back(), nullptr) << i;
  }
  EXPECT_EQ(model_->CountEntities(), 101);
  for (int i = 0; i < 101; ++i) {
    // Two ways of counting meet here: EntityAt and IndexOfEntity start at 1, GetEntityArray at 0.
    // For i = 100 that is position 101 and array slot 100.
    EXPECT_EQ(model_->EntityAt(i + 1), made[i]);
    EXPECT_EQ(model_->GetEntityArray()[i], made[i]);
    EXPECT_EQ(model_->IndexOfEntity(made[i]), i + 1);
  }
  EXPECT_EQ(model_->EntityAt(0), nullptr);
  EXPECT_EQ(model_->EntityAt(102), nullptr);
  EXPECT_EQ(model_->FindEntityById(100), made[100]);
  EXPECT_EQ(model_->FindEntityById(1000), nullptr);
}

TEST_F(ModelTest, GrowthStepBelowOneStillGrows) {
  model_->SetOption(3, 0, 0.0, WideString());
  model_->SetOption(4, -5, 0.0, WideString());
  for (const char* name : {"a", "b", "c"}) ASSERT_NE(model_->CreateEntity(W(name), 0), nullptr) << name;
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c"}));
  // Option 4 grows attribute, target and type arrays alike.
  ToEntityCv* a = model_->EntityAt(1);
  // "x", "y" and "z" take positions 1 to 3, which puts the reference attribute "r" at 4 below.
  for (const char* name : {"x", "y", "z"}) ASSERT_EQ(a->AddTypedAttribute(W(name), dtI32, 0, 1, 1), 0) << name;
  ToEntityCv* const targets[] = {model_->EntityAt(1), model_->EntityAt(2), model_->EntityAt(3)};
  ASSERT_EQ(a->AddReferenceAttributeMulti(W("r"), targets, 3, 1, 0, 0), 0);
  EXPECT_EQ(a->GetAttributeTargetCount(4), 3);
  EXPECT_EQ(a->GetAttributeTarget(4, 3), targets[2]);
  for (std::int32_t entry = 1; entry <= 3; ++entry) EXPECT_EQ(model_->AddType(0), entry);
}

TEST(ModelGrowthTest, GrownCapacity) {
  // The expected value is min(capacity + max(step, 1), INT32_MAX). INT32_MAX - 10 plus 20 does not
  // fit 32 bits, and signed overflow is undefined, so the limit cannot be checked on the finished
  // 32-bit sum.
  struct Row {
    std::int32_t capacity, step, grown;
  };
  const Row rows[] = {
      {0, 20, 20},                    // the usual step
      {5, 0, 6},                      // a step below 1 counts as 1
      {5, -7, 6},                     //
      {INT32_MAX - 10, 20, INT32_MAX},  // the sum stops at the largest count
      {INT32_MAX, 1, INT32_MAX},      // nothing more fits
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ToStructureCv::GrownCapacity(row.capacity, row.step), row.grown)
        << row.capacity << " + " << row.step;
  }
}

TEST_F(ModelTest, SortEntities) {
  // Mode 0 sorts by name ignoring case, mode 1 by id, and the order of equal keys follows from
  // swapping. Second row: the smallest of b, B, a is "a", which trades places with "b" and gives
  // a, B, b; "B" then stays, as "b" is not smaller. A stable sort would give a, b, B.
  struct Case {
    const char* what;
    std::vector<const char*> names;
    std::vector<std::int32_t> ids;
    std::int32_t mode;
    std::vector<std::string> expected;
  } cases[] = {
      {"the first of equal names wins", {"b", "A", "a"}, {0, 0, 0}, 0, {"A", "a", "b"}},
      {"unstable: a swap moves b behind B", {"b", "B", "a"}, {0, 0, 0}, 0, {"a", "B", "b"}},
      {"digits and letters", {"x2", "X1", "a10"}, {0, 0, 0}, 0, {"a10", "X1", "x2"}},
      {"by id, the first of equal ids wins", {"p", "q", "r", "s"}, {3, 1, 2, 1}, 1, {"q", "s", "r", "p"}},
      {"another mode changes nothing", {"b", "a"}, {2, 1}, 2, {"b", "a"}},
  };
  for (const Case& c : cases) {
    model_ = model_test::NewModel();
    model_->SetCaseFlag(1);  // lets «b» and «B» coexist
    for (std::size_t i = 0; i < c.names.size(); ++i)
      ASSERT_NE(model_->CreateEntity(W(c.names[i]), c.ids[i]), nullptr);
    // Back to ignoring case, as the expected orders do: by character code "X1" would come before
    // "a10".
    model_->SetCaseFlag(0);
    EXPECT_EQ(model_->SortEntities(c.mode), 0);
    EXPECT_EQ(Names(), c.expected) << c.what;
  }
}

TEST_F(ModelTest, SortEntitiesOrdersLikeASelectionSortOnManyEqualKeys) {
  // Keys drawn with many repeats, so that the swaps move equal entities about: ids, and names that
  // differ only in case.
  std::vector<std::int32_t> keys;
  std::uint32_t seed = 12345;
  for (int i = 0; i < 400; ++i) {
    seed = seed * 1103515245u + 12345u;
    // The remainder is 0 to 22, so keys run from -11 to 11, negative ids included. 400 draws over
    // 23 values force repeats.
    keys.push_back(static_cast<std::int32_t>((seed >> 16) % 23) - 11);
  }
  std::vector<std::string> names;
  std::vector<int> variants(23, 0);
  for (std::int32_t key : keys) {
    std::string name = std::string("ab") + static_cast<char>('a' + key + 11) + "xy";
    // Occurrence number of this key, whose five low bits choose the letters to turn into upper
    // case: for key -11, number 5 (bits 0 and 2) makes "AbAxy" of "abaxy". Number 32 would repeat
    // the spelling of number 0, which CreateEntity refuses, so the seed and the 400 draws must
    // keep each key to 32 occurrences.
    const int variant = variants[static_cast<std::size_t>(key + 11)]++;
    for (int bit = 0; bit < 5; ++bit) {
      if (variant & (1 << bit)) name[static_cast<std::size_t>(bit)] = static_cast<char>(name[static_cast<std::size_t>(bit)] - 32);
    }
    names.push_back(name);
  }
  for (std::int32_t mode : {0, 1}) {
    model_ = model_test::NewModel();
    model_->SetCaseFlag(1);
    for (std::size_t i = 0; i < names.size(); ++i) ASSERT_NE(model_->CreateEntity(W(names[i].c_str()), keys[i]), nullptr);
    model_->SetCaseFlag(0);
    std::vector<std::string> expected = names;
    std::vector<std::int32_t> ids = keys;
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
      std::size_t smallest = i;
      for (std::size_t j = i + 1; j < expected.size(); ++j) {
        // Strictly smaller, so the first of several equal keys is chosen; accepting equal ones
        // would pick the last and change the order.
        const bool smaller = mode == 0 ? W(expected[j].c_str()).CompareNoCase(W(expected[smallest].c_str())) < 0
                                       : ids[j] < ids[smallest];
        if (smaller) smallest = j;
      }
      std::swap(expected[i], expected[smallest]);
      std::swap(ids[i], ids[smallest]);
    }
    EXPECT_EQ(model_->SortEntities(mode), 0);
    // The spellings are unique, so this comparison also catches equal keys in the wrong order.
    EXPECT_EQ(Names(), expected) << "mode " << mode;
  }
}

TEST_F(ModelTest, SubAndDerivedEntitiesAreLinkedBothWays) {
  ToEntityCv* parent = model_->CreateEntity(W("Parent"), 1);
  parent->SetBaseKind(5);
  ToEntityCv* sub = model_->CreateSubEntity(W("Sub"), parent, 2);
  ToEntityCv* derived = model_->CreateDerivedEntity(W("Derived"), parent, 3);
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(derived, nullptr);
  for (ToEntityCv* child : {sub, derived}) {
    EXPECT_EQ(child->GetSuperEntityCount(), 1);
    EXPECT_EQ(child->LastSuperEntity(), parent);
    EXPECT_EQ(child->GetBaseKind(), 5);
    EXPECT_TRUE(child->IsDerivedFrom(parent));
    EXPECT_FALSE(parent->IsDerivedFrom(child));
  }
  EXPECT_EQ(derived->GetEntityId(), 3);
  EXPECT_EQ(parent->CountSubEntities(), 2);
  EXPECT_EQ(parent->SubEntityAt(1), sub);
  EXPECT_EQ(parent->SubEntityAt(2), derived);
  EXPECT_EQ(model_->CreateSubEntity(W("Orphan"), nullptr, 0), nullptr);
  EXPECT_EQ(model_->CreateDerivedEntity(W("Orphan"), nullptr, 0), nullptr);
  // Refused because "sub" equals "Sub" at flag 0. The parent's count must stay 2, so a failed
  // creation may not leave a link behind.
  EXPECT_EQ(model_->CreateSubEntity(W("sub"), parent, 0), nullptr);
  EXPECT_EQ(parent->CountSubEntities(), 2);
}

TEST_F(ModelTest, DeleteEntityAnswersItsCodes) {
  EXPECT_EQ(model_->DeleteEntity(static_cast<ToEntityCv*>(nullptr)), cErrEntityNotFound);
  EXPECT_EQ(model_->DeleteEntityByName(W("a")), cErrEntityNotFound);
  model_test::ModelPtr other = model_test::NewModel();
  // Same name as an entity of model_, but made in another model: DeleteEntity must go by the
  // pointer and not by the name.
  ToEntityCv* foreign = other->CreateEntity(W("a"), 0);
  ToEntityCv* a = model_->CreateEntity(W("a"), 0);
  ToEntityCv* b = model_->CreateEntity(W("b"), 0);
  ToEntityCv* c = model_->CreateEntity(W("c"), 0);
  EXPECT_EQ(model_->DeleteEntity(foreign), cErrEntityNotFound);
  // Deleting closes the gap: "c" moves from position 3 to 2, so positions held across a deletion
  // go stale.
  EXPECT_EQ(model_->DeleteEntity(b), cErrOk);
  EXPECT_EQ(model_->EntityAt(1), a);
  EXPECT_EQ(model_->EntityAt(2), c);
  EXPECT_EQ(model_->FindEntityByStoredName(W("b")), nullptr);
  EXPECT_EQ(model_->DeleteEntityByName(W("C")), cErrOk);
  EXPECT_EQ(model_->CountEntities(), 1);
  // The name is free again.
  EXPECT_NE(model_->CreateEntity(W("b"), 0), nullptr);
}

TEST_F(ModelTest, DeletingTheLastEntityEmptiesTheTypeTable) {
  ToEntityCv* only = model_->CreateEntity(W("only"), 0);
  model_->AddType(3);
  model_->AddType(4);
  ASSERT_EQ(model_->DeleteEntity(only), cErrOk);
  EXPECT_EQ(model_->TypeCount(), 0);
}

TEST_F(ModelTest, DeletedEntityIsUnlinkedFromEveryOtherEntity) {
  ToEntityCv* top = model_->CreateEntity(W("top"), 0);
  ToEntityCv* middle = model_->CreateSubEntity(W("middle"), top, 0);
  ToEntityCv* other = model_->CreateEntity(W("other"), 0);
  ToEntityCv* bottom = model_->CreateSubEntity(W("bottom"), middle, 0);
  // Both directions of this link are entered by hand, one call each. "bottom" now has two super
  // entities, "middle" first and "other" last.
  ASSERT_EQ(bottom->AddSuperEntity(other), cErrOk);
  ASSERT_EQ(other->AddSubEntity(bottom), cErrOk);

  ASSERT_EQ(model_->DeleteEntity(middle), cErrOk);
  EXPECT_EQ(top->CountSubEntities(), 0);
  EXPECT_EQ(bottom->GetSuperEntityCount(), 1);
  EXPECT_EQ(bottom->LastSuperEntity(), other);
  EXPECT_EQ(top->CountDescendants(), 0);

  ASSERT_EQ(model_->DeleteEntity(bottom), cErrOk);
  EXPECT_EQ(other->CountSubEntities(), 0);
  EXPECT_EQ(other->GetBaseEntity(), nullptr);
}

TEST_F(ModelTest, FlagWord) {
  // Bits count from 1: k stands for 1 << (k - 1), so 16 gives 0x8000. Anything below 1 counts as
  // 1, anything above 16 touches no bit.
  struct Case {
    std::int32_t k;
    std::uint16_t word;
  } cases[] = {{1, 0x0001}, {0, 0x0001}, {-3, 0x0001}, {2, 0x0002}, {16, 0x8000}, {17, 0}, {100, 0}};
  for (const Case& c : cases) {
    model_->SetFlagWord(0);
    model_->SetFlagBit(c.k);
    EXPECT_EQ(model_->GetFlagWord(), c.word) << "k " << c.k;
    EXPECT_EQ(model_->TestFlagBit(c.k), c.word != 0 ? 1 : 0) << "k " << c.k;
    model_->SetFlagWord(0xFFFF);
    model_->ClearFlagBit(c.k);
    EXPECT_EQ(model_->GetFlagWord(), static_cast<std::uint16_t>(0xFFFF & ~c.word)) << "k " << c.k;
  }
  model_->SetFlagWord(0xFFFF);
  EXPECT_EQ(model_->TestFlagBit(17), 0);
  // A 0 ends the list, so the 5 after it is not read and bits 1 and 3 give 0b101. In the next call
  // 17 and -1 are skipped and reading goes on, so 2 and 16 give 0x8002. SetFlagBit differs: it
  // takes 0 and negatives as bit 1.
  EXPECT_EQ(ToStructureCv::MakeFlagMask(1, 3, 0, 5), 5);
  EXPECT_EQ(ToStructureCv::MakeFlagMask(17, 2, -1, 16), 0x8002);
  EXPECT_EQ(ToStructureCv::MakeFlagMask(1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 0x3FF);
  EXPECT_EQ(ToStructureCv::MakeFlagMask(0, 1), 0);
}

TEST(ModelElementSizeTest, BytesPerType) {
  // The 32-bit module's sizes; elsewhere texts and references take their own size.
  const std::int32_t sizes[] = {0, 1, 2, 4, 8, 4, 8, 16, 12, 4, 0, 8, 0, 0, 0, 0};
  for (std::int32_t type = 0; type < 16; ++type) {
    std::int32_t expected = sizes[type];
    if (type == dtText) expected = sizeof(WideString);
    if (type == dtReference) expected = sizeof(void*);
    EXPECT_EQ(ToStructureCv::ElementSize(type), expected) << type;
  }
  EXPECT_EQ(ToStructureCv::ElementSize(-1), 0);
}

TEST_F(ModelTest, TypeTable) {
  EXPECT_EQ(model_->AddType(2), 1);
  EXPECT_EQ(model_->AddType(7), 2);
  // AppendTypeWord answers the 1-based position of the new word, or 0 when the entry does not
  // exist; the table has two entries here, so 3 and 0 fail.
  EXPECT_EQ(model_->AppendTypeWord(1, W("ENUM")), 1);
  EXPECT_EQ(model_->AppendTypeWord(1, W("red")), 2);
  EXPECT_EQ(model_->AppendTypeWord(1, W("green")), 3);
  EXPECT_EQ(model_->AppendTypeWord(3, W("x")), 0);
  EXPECT_EQ(model_->AppendTypeWord(0, W("x")), 0);
  // Starts at -1 so that an unwritten count would show. The call returns the number of table
  // entries and hands the word count back here, 0 for the missing entry 9.
  std::int32_t words = -1;
  EXPECT_EQ(model_->GetTypeWordCount(1, words), 2);
  EXPECT_EQ(words, 3);
  EXPECT_EQ(model_->GetTypeWordCount(2, words), 2);
  EXPECT_EQ(words, 0);
  EXPECT_EQ(model_->GetTypeWordCount(9, words), 2);
  EXPECT_EQ(words, 0);
  EXPECT_EQ(Ascii(model_->GetTypeWord(1, 2)), "red");
  EXPECT_EQ(Ascii(model_->GetTypeWord(1, 4)), "");
  EXPECT_EQ(Ascii(model_->GetTypeWord(1, 0)), "");
  EXPECT_EQ(Ascii(model_->GetTypeWord(5, 1)), "");
  EXPECT_EQ(model_->GetTypeValue(2), 7u);
  model_->SetTypeValue(2, 9);
  model_->SetTypeValue(5, 9);
  EXPECT_EQ(model_->GetTypeValue(2), 9u);
  EXPECT_EQ(model_->GetTypeValue(5), 0u);

  // Answers the number of words left and moves later words down, so "green" goes from 3 to 2. A
  // position without a word, 7 here, removes nothing and still answers the count.
  EXPECT_EQ(model_->RemoveTypeWord(1, 2), 2);
  EXPECT_EQ(Ascii(model_->GetTypeWord(1, 2)), "green");
  EXPECT_EQ(model_->RemoveTypeWord(1, 7), 2);
  // Appending after a removal still answers the word's position.
  EXPECT_EQ(model_->AppendTypeWord(1, W("blue")), 3);
  EXPECT_EQ(Ascii(model_->GetTypeWord(1, 3)), "blue");

  // An empty word keeps its position, so the next word is found where AppendTypeWord put it.
  EXPECT_EQ(model_->AppendTypeWord(2, W("")), 1);
  EXPECT_EQ(model_->AppendTypeWord(2, W("after")), 2);
  EXPECT_EQ(model_->GetTypeWordCount(2, words), 2);
  EXPECT_EQ(words, 2);
  EXPECT_EQ(Ascii(model_->GetTypeWord(2, 1)), "");
  EXPECT_EQ(Ascii(model_->GetTypeWord(2, 2)), "after");
  EXPECT_EQ(model_->RemoveTypeWord(2, 1), 1);
  EXPECT_EQ(Ascii(model_->GetTypeWord(2, 1)), "after");
}

TEST(ModelTextRoutinesTest, Table) {
  EXPECT_EQ(Ascii(ToStructureCv::ToLowerAscii(W("AbC-Z1"))), "abc-z1");
  EXPECT_EQ(Ascii(ToStructureCv::ToUpperAscii(W("aBc-z1"))), "ABC-Z1");
  // Mode 1 trims the front, mode 2 the end, and mode 0 answers an empty text rather than the
  // input. Only the blank counts: a tab stops the trimming.
  struct Trim {
    const char* text;
    std::int32_t mode;
    const char* expected;
  } trims[] = {{"  a b  ", 1, "a b  "},
               {"  a b  ", 2, "  a b"},
               {"  a b  ", 0, ""},
               {"   ", 1, ""},
               {"\ta ", 1, "\ta "}};
  for (const Trim& t : trims)
    EXPECT_EQ(Ascii(ToStructureCv::TrimBlanks(W(t.text), t.mode)), t.expected) << t.text;
  EXPECT_EQ(Ascii(ToStructureCv::RemoveBlanks(W(" a b\tc "))), "ab\tc");
  // Positions count from 0 and -1 means not found. An empty pattern is not found either, unlike
  // with std::string::find, which would answer 0.
  struct Find {
    const char* text;
    const char* pattern;
    std::int32_t expected;
  } finds[] = {{"abcabc", "ca", 2}, {"abc", "abc", 0}, {"abc", "abcd", -1},
               {"", "a", -1},       {"abc", "", -1},   {"abc", "x", -1}};
  for (const Find& f : finds)
    EXPECT_EQ(ToStructureCv::FindText(W(f.text), W(f.pattern)), f.expected) << f.text;
  EXPECT_EQ(ToStructureCv::FindChar(W("abc"), 'c'), 2);
  EXPECT_EQ(ToStructureCv::FindChar(W("abc"), 'x'), -1);
  EXPECT_EQ(ToStructureCv::FindChar(W(""), 'x'), -1);
  // The count is cut at the end of the text: 10 from 3 leaves "abc". A start outside the text
  // changes nothing. EraseRange edits its argument and answers the new length, hence a new text
  // per row.
  struct Erase {
    std::int32_t start;
    std::int32_t count;
    const char* expected;
  } erases[] = {{1, 2, "ade"},    {3, 10, "abc"},  {5, 1, "abcde"},
                {-1, 2, "abcde"}, {0, 0, "abcde"}, {0, 5, ""}};
  for (const Erase& e : erases) {
    WideString text = W("abcde");
    EXPECT_EQ(ToStructureCv::EraseRange(text, e.start, e.count),
              static_cast<std::int32_t>(std::string(e.expected).size()));
    EXPECT_EQ(Ascii(text), e.expected) << e.start << "," << e.count;
  }
  // Fields count from 0. A k out of range gives an empty text, as does the empty middle field of
  // "a,,c", so the result alone does not tell them apart.
  struct Split {
    const char* text;
    std::int32_t k;
    std::int32_t trim;
    const char* expected;
  } splits[] = {{"a, b ,c", 0, 0, "a"}, {"a, b ,c", 1, 0, " b "}, {"a, b ,c", 1, 1, "b"},
                {"a, b ,c", 2, 1, "c"}, {"a, b ,c", 3, 1, ""},    {"a,,c", 1, 0, ""},
                {"abc", 0, 0, "abc"},   {"a,b", -1, 0, ""}};
  for (const Split& s : splits) {
    EXPECT_EQ(Ascii(ToStructureCv::SplitField(W(s.text), ',', s.k, s.trim)), s.expected)
        << s.text << " " << s.k;
  }
}

}  // namespace
