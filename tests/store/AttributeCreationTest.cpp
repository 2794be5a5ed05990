/*
 * Checks how entities of a model gain, inherit, redefine and lose attributes, and what each
 * refusal or allocation failure leaves behind. Most tests start from a small model that the
 * fixture builds on a tracking allocator and destroys before counting live blocks, so a leak in a
 * fixture test shows up at its end. The Create methods report errors by throwing, which ThrownCode
 * turns into a code, while the Add and Set methods mostly return a status. The memory tests repeat
 * one change with allocations failing from a later and later point until it succeeds, comparing
 * the entity or model with its earlier state after each failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "platform/TaskAlloc.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToIAttributeImp.h"
#include "store/ToStructureCv.h"
#include "support/TaskAllocFailure.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace {

using support::FailingFrom;

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

// A base-model entity "AoTest" (made under the base schema name), an application entity "Test" below it,
// "Deeper" below "Test", and a free entity "Target".
class AttributeCreationTest : public ::testing::Test {
 protected:
  // The tracking allocator must be in place before the model is created, so that the count in
  // TearDown covers the model's own blocks. The schema name in force when an entity is made
  // matters: "AoTest" is made under the first name and is later refused with cErrBaseModelEntity,
  // while "Test", made after the switch, accepts new attributes.
  void SetUp() override {
    support::UseTrackingHostAllocator();
    model_ = ToStructureCv::Create();
    ASSERT_NE(model_, nullptr);
    model_->SetSchemaName(W("ASAM19"));
    aoTest_ = model_->CreateEntity(W("AoTest"), 1);
    // After the data type come the sequence flag, the minimum and the maximum. Here 0, 1, 1 is a
    // single mandatory value, and the 1, 0, 0 of "children" below is a sequence from 0 up without
    // an upper bound, since a stored maximum of 0 reads back as -1 through GetCardinality.
    ASSERT_EQ(aoTest_->AddTypedAttribute(W("name"), dtText, 0, 1, 1), 0);
    ASSERT_EQ(aoTest_->AddReferenceAttribute(W("children"), aoTest_, 1, 0, 0), 0);
    // This gives the base reference a non-default type, so that FromBaseKeepsTheBaseStoredName can
    // show that a reference made from it takes the 1 along.
    aoTest_->SetAttributeFlag(W("children"), W("REFTYPE"), 1);
    model_->SetSchemaName(W("Application_Model"));
    // "Test" starts with no attributes although "AoTest" has two. Several tests rely on this when
    // they expect to find only what they added themselves.
    test_ = model_->CreateSubEntity(W("Test"), aoTest_, 2);
    deeper_ = model_->CreateSubEntity(W("Deeper"), test_, 3);
    target_ = model_->CreateEntity(W("Target"), 4);
    ASSERT_NE(target_, nullptr);
    ASSERT_EQ(target_->AddTypedAttribute(W("own"), dtI32, 0, 1, 1), 0);
  }
  // The order matters: whatever the model still holds would count as live, so it is destroyed
  // first, and the allocators are unbound last so that its frees still reach the tracking
  // allocator. The count uses EXPECT and not ASSERT, so the unbinding also happens after a leak.
  void TearDown() override {
    ToStructureCv::Destroy(model_);
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    BindHostCvAllocators(nullptr, nullptr);
  }

  // Gives null for a name the entity does not have, which tests use to show that an attribute is
  // absent. Callers that go on to read the attribute should assert on it first if its presence is
  // in question.
  static ToAttributeCv* Named(ToEntityCv* entity, const char* name) {
    return entity->AttributeAt(entity->FindAttributeIndex(W(name)));
  }
  // Lists the stored names in position order, counting from 1. Each call also checks that looking
  // up a name leads back to its own position, so any test that compares names verifies the name
  // index after a change as well.
  static std::vector<std::string> Names(ToEntityCv* entity) {
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= entity->CountAttributes(); ++i) {
      names.push_back(Ascii(entity->AttributeAt(i)->StoredName()));
      EXPECT_EQ(entity->FindAttributeIndex(entity->AttributeAt(i)->StoredName()), i);
    }
    return names;
  }

  // The fixture owns only the model. The entity pointers are borrowed from it and become invalid
  // once TearDown destroys it.
  ToStructureCv* model_ = nullptr;
  ToEntityCv* aoTest_ = nullptr;
  ToEntityCv* test_ = nullptr;
  ToEntityCv* deeper_ = nullptr;
  ToEntityCv* target_ = nullptr;
};

// Most rows pass arguments with more than one fault and name the check that must win. For example,
// type 0 with bounds 0..0 gives cErrModelState on a locked model, cErrBaseModelEntity on "AoTest"
// once unlocked, and cErrOutOfRange on "Test"; only when the bounds become 1..1 does the data type
// get its turn, with cErrNotApplicable.
TEST_F(AttributeCreationTest, CreatorsCheckInAFixedOrder) {
  // The attribute that the last three rows collide with. One of them asks for "DUP", so the clash
  // must be found ignoring case.
  ASSERT_EQ(test_->AddTypedAttribute(W("dup"), dtI32, 0, 1, 1), 0);
  Corvane::IEnumCv* kind = model_->CreateEnum(W("kind"));
  // A real attribute, but owned by "Target" and not by the base entity of "Test", for the row that
  // expects cErrEntityNotFound.
  Corvane::IAttributeCv* foreign = target_->AttributeAt(1);
  // The calls are stored and not made here, because each must run only after the loop has set the
  // lock for its row. The lambdas capture by reference, so kind and foreign have to outlive the
  // loop.
  const struct {
    const char* what;
    bool locked;
    std::function<void()> call;
    int code;
  } cases[] = {
      {"the lock before all else", true, [&] { aoTest_->CreateAttribute(W("x"), 0, 0, 0); }, cErrModelState},
      {"the lock before a null target", true, [&] { test_->CreateReferenceTo(W("x"), nullptr, 1, 1, 0); },
       cErrModelState},
      {"from base: the parent before the base-model test", false,
       [&] { aoTest_->CreateAttributeFromBase(W("x"), W("name")); }, cErrSuperEntity},
      {"from base: no parent at all", false, [&] { target_->CreateAttributeFromBase(W("x"), W("own")); },
       cErrSuperEntity},
      {"from base: a parent that is not the base entity", false,
       [&] { deeper_->CreateAttributeFromBase(W("x"), W("name")); }, cErrSuperEntity},
      {"from base: the base attribute by name", false,
       [&] { test_->CreateAttributeFromBase(W("x"), W("nope")); }, cErrAttributeNotFound},
      {"the base-model test before the cardinality", false,
       [&] { aoTest_->CreateAttribute(W("x"), 0, 0, 0); }, cErrBaseModelEntity},
      {"the base-model test before a null base attribute", false,
       [&] { aoTest_->CreateAttributeFromBaseAttribute(W("x"), nullptr); }, cErrBaseModelEntity},
      {"the cardinality before the data type", false, [&] { test_->CreateAttribute(W("x"), 0, 0, 0); },
       cErrOutOfRange},
      {"minimum above a bounded maximum", false, [&] { test_->CreateAttribute(W("x"), dtI32, 2, 1); },
       cErrOutOfRange},
      {"the cardinality before a null enumeration", false,
       [&] { test_->CreateEnumAttribute(W("x"), nullptr, 3, 2); }, cErrOutOfRange},
      {"the cardinality before the target", false,
       [&] { test_->CreateReference(W("x"), W("Nowhere"), 0, 0, 0); }, cErrOutOfRange},
      {"data type 0", false, [&] { test_->CreateAttribute(W("x"), dtNone, 1, 1); }, cErrNotApplicable},
      {"data type 9", false, [&] { test_->CreateAttribute(W("x"), dtReference, 1, 1); }, cErrNotApplicable},
      {"data type 10", false, [&] { test_->CreateAttribute(W("x"), dtBlob, 1, 1); }, cErrNotApplicable},
      {"a null enumeration", false, [&] { test_->CreateEnumAttribute(W("x"), nullptr, 1, 1); },
       cErrEnumeration},
      {"a target that is not there", false, [&] { test_->CreateReference(W("x"), W("Nowhere"), 0, 1, 0); },
       cErrEntityNotFound},
      {"a null target entity", false, [&] { test_->CreateReferenceTo(W("x"), nullptr, 0, 1, 0); },
       cErrEntityNotFound},
      {"a null base attribute", false, [&] { test_->CreateAttributeFromBaseAttribute(W("x"), nullptr); },
       cErrAttributeNotFound},
      {"a base attribute of another entity", false,
       [&] { test_->CreateAttributeFromBaseAttribute(W("x"), foreign); }, cErrEntityNotFound},
      {"a name that exists", false, [&] { test_->CreateAttribute(W("DUP"), dtI32, 1, 1); },
       cErrAttributeExists},
      {"an enumeration attribute under a name that exists", false,
       [&] { test_->CreateEnumAttribute(W("dup"), kind, 1, 1); }, cErrAttributeExists},
      {"from base under a name that exists", false,
       [&] { test_->CreateAttributeFromBase(W("dup"), W("name")); }, cErrAttributeExists},
  };
  // The lock is set afresh for every row, so a locked row cannot affect the ones after it.
  for (const auto& c : cases) {
    model_->SetLocked(c.locked ? 1 : 0);
    EXPECT_EQ(ThrownCode(c.call), c.code) << c.what;
  }
  model_->SetLocked(0);
  // No refused call may leave an attribute behind, so "dup" is still the only one after all the
  // rows.
  EXPECT_EQ(Names(test_), std::vector<std::string>{"dup"});
}

// Creators take -1 as an unbounded maximum, but the type block keeps it as a sequence flag of 1
// with a maximum of 0. So 2..-1 is stored as flag 1, minimum 2, maximum 0. The optional word
// follows from the minimum: 0..1 gives 1, and 2..-1 gives 0.
TEST_F(AttributeCreationTest, TypedCreatorsStoreTheBounds) {
  Corvane::IAttributeCv* any = test_->CreateAttribute(W("values"), dtR64, 2, -1);
  const Corvane::AttributeTypeBlockCv& block = any->GetTypeBlock();
  EXPECT_EQ(block.dataType, dtR64);
  EXPECT_EQ(block.sequenceFlag, 1);
  EXPECT_EQ(block.minimum, 2);
  EXPECT_EQ(block.maximum, 0);
  Corvane::IAttributeCv* optional = test_->CreateAttribute(W("maybe"), dtI16, 0, 1);
  EXPECT_EQ(static_cast<ToAttributeCv*>(optional)->GetPropertyWord(ToAttributeCv::kOptional), 1);
  EXPECT_EQ(static_cast<ToAttributeCv*>(any)->GetPropertyWord(ToAttributeCv::kOptional), 0);
  EXPECT_EQ(any->GetEntity(), static_cast<Corvane::IEntityCv*>(test_));
  // Only no value, a reference and a blob are refused; any other code is stored as given.
  for (std::int32_t type : {std::int32_t{dtU32}, std::int32_t{dtI8}, 15, -1}) {
    // Builds a separate name for each type, such as "t15" or "t-1", because a repeated name would
    // be refused before the type could be compared.
    const std::string name = "t" + std::to_string(type);
    EXPECT_EQ(test_->CreateAttribute(W(name.c_str()), type, 1, 1)->GetDataType(), type) << type;
  }

  // An enumeration attribute is stored as text, and what sets it apart is the enumeration it holds
  // and a kDefType of 1. References carry 2 there and plain attributes 0.
  Corvane::IEnumCv* kind = model_->CreateEnum(W("kind"));
  Corvane::IAttributeCv* state = test_->CreateEnumAttribute(W("state"), kind, 1, 1);
  EXPECT_EQ(state->GetDataType(), dtText);
  EXPECT_EQ(state->GetEnum(), kind);
  EXPECT_EQ(static_cast<ToAttributeCv*>(state)->GetPropertyWord(ToAttributeCv::kDefType), 1);
}

// The attribute is made first and the default is applied afterwards, so a refused default throws
// but leaves the attribute in place without one. A caller that catches the error and retries under
// the same name would therefore meet cErrAttributeExists.
TEST_F(AttributeCreationTest, DefaultValuesOnlyOnSingleMandatoryAttributes) {
  const std::int32_t five = 5;
  const ToValueCv number(dtI32, 1, &five);
  const double half = 0.5;
  const ToValueCv real(dtR64, 1, &half);
  // Bounds of 0..1 make the attribute optional, which rules out a default even though the value
  // has the right type.
  EXPECT_EQ(ThrownCode([&] { test_->CreateAttributeWithDefault(W("opt"), dtI32, 0, 1, number); }),
            cErrNotSupported);
  ASSERT_NE(Named(test_, "opt"), nullptr);
  EXPECT_FALSE(Named(test_, "opt")->HasDefaultValue());
  // Here the bounds would allow a default, but the value is a dtR64 and the attribute a dtI32. The
  // value is not converted.
  EXPECT_EQ(ThrownCode([&] { test_->CreateAttributeWithDefault(W("wrong"), dtI32, 1, 1, real); }),
            cErrDataType);
  ASSERT_NE(Named(test_, "wrong"), nullptr);
  EXPECT_FALSE(Named(test_, "wrong")->HasDefaultValue());
  // An empty value means that no default is wanted, so this is not an error.
  Corvane::IAttributeCv* none = test_->CreateAttributeWithDefault(W("none"), dtI32, 1, 1, ToValueCv());
  EXPECT_FALSE(none->HasDefaultValue());
  Corvane::IAttributeCv* given = test_->CreateAttributeWithDefault(W("given"), dtI32, 1, 1, number);
  ASSERT_TRUE(given->HasDefaultValue());
  // GetData gives an untyped pointer, so the cast must agree with the dtI32 the attribute was
  // created with. The ASSERT above keeps this line from running when there is no default.
  EXPECT_EQ(*static_cast<const std::int32_t*>(given->GetDefaultValue().GetData()), 5);
  // The sub-entity's copy carries the default along.
  ASSERT_NE(Named(deeper_, "given"), nullptr);
  EXPECT_TRUE(Named(deeper_, "given")->HasDefaultValue());
}

// The kInherited word tells three cases apart: 0 for an attribute of the entity's own, 1 for a
// plain copy from above, and 2 for one that stands in for an attribute of the super entity. Here
// "Test" gets 2, and "Deeper", which merely receives the copy, gets 1.
TEST_F(AttributeCreationTest, FromBaseKeepsTheBaseStoredName) {
  Corvane::IAttributeCv* label = test_->CreateAttributeFromBase(W("label"), W("name"));
  ToAttributeCv* copy = static_cast<ToAttributeCv*>(label);
  EXPECT_EQ(Ascii(copy->StoredName()), "name");
  EXPECT_EQ(copy->GetOwner(), test_);
  EXPECT_EQ(copy->GetPropertyWord(ToAttributeCv::kInherited), 2);
  EXPECT_EQ(label->GetBaseAttribute(), static_cast<Corvane::IAttributeCv*>(Named(aoTest_, "name")));
  ToAttributeCv* below = Named(deeper_, "name");
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->GetPropertyWord(ToAttributeCv::kInherited), 1);
  // "again" is not in use, but the new attribute would be stored under the base name "name", which
  // "label" has already taken. Only one attribute can therefore be made from each base attribute.
  EXPECT_EQ(ThrownCode([&] { test_->CreateAttributeFromBaseAttribute(W("again"), Named(aoTest_, "name")); }),
            cErrAttributeExists);

  // Everything but the target comes from the base attribute: "children" points at "AoTest", while
  // the new reference points at "Target" and keeps the sequence flag, the reference type 1 and the
  // unbounded maximum, read back as -1.
  Corvane::IAttributeCv* kids = test_->CreateReferenceFromBase(W("kids"), W("children"), W("Target"));
  ToAttributeCv* reference = static_cast<ToAttributeCv*>(kids);
  EXPECT_EQ(Ascii(reference->StoredName()), "children");
  EXPECT_EQ(reference->TargetAt(1), target_);
  EXPECT_EQ(reference->GetPropertyWord(ToAttributeCv::kInherited), 2);
  EXPECT_EQ(reference->GetPropertyWord(ToAttributeCv::kRefType), 1);
  EXPECT_EQ(reference->SequenceFlag(), 1);
  std::int64_t min = 0;
  std::int64_t max = 0;
  kids->GetCardinality(min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, -1);
  // The stored name "children" is already taken by now, so getting cErrEntityNotFound in place of
  // cErrAttributeExists shows that the target is resolved before the name is checked.
  EXPECT_EQ(ThrownCode([&] { test_->CreateReferenceFromBase(W("more"), W("children"), W("Nowhere")); }),
            cErrEntityNotFound);
  EXPECT_EQ(ThrownCode([&] { test_->CreateReferenceFromBaseTo(W("more"), W("children"), nullptr); }),
            cErrEntityNotFound);
}

// Only a reference type of 1 is kept as it is; the other values tried here, 0, 2 and 7, are all
// stored as 2 and none is refused.
TEST_F(AttributeCreationTest, ReferenceCreatorsSetTheReferenceType) {
  const struct {
    const char* name;
    std::int32_t refType;
    std::int32_t stored;
  } cases[] = {{"r1", 1, 1}, {"r0", 0, 2}, {"r2", 2, 2}, {"r7", 7, 2}};
  for (const auto& c : cases) {
    Corvane::IAttributeCv* r = test_->CreateReferenceTo(W(c.name), target_, 0, 1, c.refType);
    EXPECT_EQ(static_cast<ToAttributeCv*>(r)->GetPropertyWord(ToAttributeCv::kRefType), c.stored) << c.name;
    EXPECT_EQ(static_cast<ToAttributeCv*>(r)->GetPropertyWord(ToAttributeCv::kOptional), 1);
    // A one-element target list is a target list too.
    EXPECT_EQ(static_cast<ToAttributeCv*>(r)->GetPropertyWord(ToAttributeCv::kDefType), 2) << c.name;
    std::int32_t refType = 0;
    EXPECT_EQ(r->GetReferencedEntity(refType), static_cast<Corvane::IEntityCv*>(target_));
  }
  // Positions in a target list count from 1, so the second array element is TargetAt(2), and
  // asking one past the end gives null.
  ToEntityCv* const two[] = {target_, aoTest_};
  ASSERT_EQ(test_->AddReferenceAttributeMulti(W("either"), two, 2, 0, 1, 1), 0);
  ToAttributeCv* either = Named(test_, "either");
  EXPECT_EQ(either->CountTargets(), 2);
  EXPECT_EQ(either->TargetAt(2), aoTest_);
  EXPECT_EQ(either->TargetAt(3), nullptr);
  EXPECT_EQ(either->GetPropertyWord(ToAttributeCv::kDefType), 2);
  // Without a first target the attribute is a plain one of data type 9.
  ASSERT_EQ(test_->AddReferenceAttribute(W("loose"), nullptr, 0, 1, 1), 0);
  EXPECT_EQ(Named(test_, "loose")->DataType(), dtReference);
  EXPECT_EQ(Named(test_, "loose")->CountTargets(), 0);
  EXPECT_EQ(Named(test_, "loose")->GetPropertyWord(ToAttributeCv::kDefType), 0);
}

// The rows build on each other, because "own" keeps its words from one row to the next. After
// AGGRTYPE 3 is accepted, the refused 4 and -1 must both leave 3 standing. Keywords are matched
// ignoring case, and the status for a value out of range depends on the keyword: cErrNotSupported
// for AGGRTYPE, cErrNotApplicable for the others refused here.
TEST_F(AttributeCreationTest, KeywordTable) {
  // An unbounded sequence, added to show that OPTIONAL leaves the bounds of sequences alone.
  ASSERT_EQ(target_->AddTypedAttribute(W("list"), dtI32, 1, 0, 0), 0);
  // code is the status expected from setting the flag, and stored is the word expected on "own"
  // afterwards, whichever attribute the row names. The "absent" row thus also checks that a failed
  // lookup does not touch "own".
  const struct {
    const char* attribute;
    const char* keyword;
    std::int32_t value;
    std::int32_t code;
    std::int32_t property;
    std::int32_t stored;
  } cases[] = {
      {"own", "AGGRTYPE", 3, 0, ToAttributeCv::kAggrType, 3},
      {"own", "aggrtype", 4, cErrNotSupported, ToAttributeCv::kAggrType, 3},
      {"own", "AGGRTYPE", -1, cErrNotSupported, ToAttributeCv::kAggrType, 3},
      {"own", "INVERSE", 3, 0, ToAttributeCv::kInverse, 3},
      {"own", "INVERSE", -1, cErrNotApplicable, ToAttributeCv::kInverse, 3},
      {"own", "Inherited", 2, 0, ToAttributeCv::kInherited, 2},
      {"own", "INHERITED", 3, cErrNotApplicable, ToAttributeCv::kInherited, 2},
      {"own", "DEFTYPE", 2, 0, ToAttributeCv::kDefType, 2},
      {"own", "DEFTYPE", 3, cErrNotApplicable, ToAttributeCv::kDefType, 2},
      {"own", "LOGICAL", 2, 0, ToAttributeCv::kLogical, 2},
      {"own", "LOGICAL", 3, cErrNotApplicable, ToAttributeCv::kLogical, 2},
      {"own", "REFTYPE", 1, 0, ToAttributeCv::kRefType, 1},
      {"own", "REFTYPE", 3, cErrNotApplicable, ToAttributeCv::kRefType, 1},
      {"own", "OPTIONAL", 2, cErrNotApplicable, ToAttributeCv::kOptional, 0},
      {"own", "DERIVE", 1, 0, ToAttributeCv::kRemovedPositions, 0},
      {"absent", "OPTIONAL", 1, cErrAttributeNotFound, ToAttributeCv::kOptional, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.keyword << " " << c.value);
    EXPECT_EQ(target_->SetAttributeFlag(W(c.attribute), W(c.keyword), c.value), c.code);
    EXPECT_EQ(Named(target_, "own")->GetPropertyWord(c.property), c.stored);
    // DERIVE is accepted by the setter without changing the word, but it cannot be read back as a
    // property, so the getter answers -1 for it.
    EXPECT_EQ(target_->GetAttributeProperty(W("own"), W(c.keyword)),
              c.property == ToAttributeCv::kRemovedPositions ? -1 : c.stored);
  }
  // "OPTIONAL" turns the bounds of a single-valued attribute into (1 - value)..1, and leaves sequences.
  std::int32_t min = 0;
  std::int32_t max = 0;
  // With the value 1 the minimum becomes 1 - 1 = 0, and with 0 below it becomes 1 - 0 = 1; the
  // maximum remains 1.
  EXPECT_EQ(target_->SetAttributeFlag(W("own"), W("optional"), 1), 0);
  target_->GetAttributeBounds(1, min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 1);
  EXPECT_EQ(target_->SetAttributeFlag(W("own"), W("OPTIONAL"), 0), 0);
  target_->GetAttributeBounds(1, min, max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(target_->SetAttributeFlag(W("list"), W("OPTIONAL"), 1), 0);
  target_->GetAttributeBoundsByName(W("list"), min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 0);
  // The readers' combined setter skips values outside each keyword's range.
  EXPECT_EQ(target_->SetAttributeFlags(W("list"), 2, 5, 4, 1), 0);
  EXPECT_EQ(Named(target_, "list")->GetPropertyWord(ToAttributeCv::kAggrType), 2);
  EXPECT_EQ(Named(target_, "list")->GetPropertyWord(ToAttributeCv::kInherited), 1);
}

// The parent has "a", "b" and the child "c", "B". "a" is copied to the front, the child's own "B"
// moves to where "b" would go and keeps its text type, and "c" follows, giving "a", "B", "c" with
// kInherited words of 1, 2 and 0.
TEST_F(AttributeCreationTest, InheritedAttributesComeFirstInTheSuperEntitysOrder) {
  ToEntityCv* parent = model_->CreateEntity(W("Parent"), 10);
  ASSERT_EQ(parent->AddTypedAttribute(W("a"), dtI32, 0, 1, 1), 0);
  ASSERT_EQ(parent->AddTypedAttribute(W("b"), dtI32, 0, 1, 1), 0);
  ToEntityCv* child = model_->CreateEntity(W("Child"), 11);
  ASSERT_EQ(child->AddTypedAttribute(W("c"), dtText, 0, 1, 1), 0);
  ASSERT_EQ(child->AddTypedAttribute(W("B"), dtText, 0, 1, 1), 0);
  // The second argument is how many of the parent's attributes to inherit, counted from its first.
  ASSERT_EQ(child->InheritAttributes(parent, 2), 0);
  EXPECT_EQ(Names(child), (std::vector<std::string>{"a", "B", "c"}));
  EXPECT_EQ(child->AttributeAt(1)->GetPropertyWord(ToAttributeCv::kInherited), 1);
  EXPECT_EQ(child->AttributeAt(1)->GetOwner(), child);
  // The child must hold a copy of its own and not share the parent's attribute, since each
  // attribute names a single owner.
  EXPECT_NE(child->AttributeAt(1), parent->AttributeAt(1));
  EXPECT_EQ(child->AttributeAt(2)->GetPropertyWord(ToAttributeCv::kInherited), 2);
  EXPECT_EQ(child->AttributeAt(2)->DataType(), dtText);
  EXPECT_EQ(child->AttributeAt(3)->GetPropertyWord(ToAttributeCv::kInherited), 0);
  // A count of 0 is valid and changes nothing.
  EXPECT_EQ(child->InheritAttributes(parent, 0), 0);
  EXPECT_EQ(child->CountAttributes(), 3);

  // Creating a derived entity inherits all the parent's attributes in the same call, with no
  // separate InheritAttributes.
  ToEntityCv* derived = model_->CreateDerivedEntity(W("Derived"), parent, 12);
  EXPECT_EQ(Names(derived), (std::vector<std::string>{"a", "b"}));
}

TEST_F(AttributeCreationTest, InheritanceMatchesOwnAttributesByTheModelsCaseFlag) {
  struct Row {
    std::int32_t caseFlag;
    std::vector<std::string> names;
  };
  const Row rows[] = {
      {0, {"B"}},       // ignoring case, the own "B" takes the inherited "b"'s place
      {1, {"b", "B"}},  // exact, "b" is copied in front of the own "B"
  };
  // The flag is set before the names are matched, and each row gets a new pair of entities because
  // inheritance changes the child for good.
  for (const Row& row : rows) {
    model_->SetCaseFlag(row.caseFlag);
    ToEntityCv* parent = model_->CreateEntity(W(row.caseFlag ? "Parent1" : "Parent0"), 0);
    ToEntityCv* child = model_->CreateEntity(W(row.caseFlag ? "Child1" : "Child0"), 0);
    ASSERT_EQ(parent->AddTypedAttribute(W("b"), dtI32, 0, 1, 1), 0);
    ASSERT_EQ(child->AddTypedAttribute(W("B"), dtText, 0, 1, 1), 0);
    ASSERT_EQ(child->InheritAttributes(parent, 1), 0);
    EXPECT_EQ(Names(child), row.names) << "case flag " << row.caseFlag;
  }
  model_->SetCaseFlag(0);
}

// A new attribute is copied down through every level below its entity, but never up: "AoTest" does
// not see "x". The copies are marked as inherited, and each is owned by the entity that holds it.
TEST_F(AttributeCreationTest, NewAttributesReachEverySubEntity) {
  Corvane::IAttributeCv* x = test_->CreateAttribute(W("x"), dtI32, 1, 1);
  EXPECT_EQ(static_cast<ToAttributeCv*>(x)->GetPropertyWord(ToAttributeCv::kInherited), 0);
  ToAttributeCv* copy = Named(deeper_, "x");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetPropertyWord(ToAttributeCv::kInherited), 1);
  EXPECT_EQ(copy->GetOwner(), deeper_);
  EXPECT_EQ(Named(aoTest_, "x"), nullptr);

  // Adds a third level, so that "y" has to pass through "Deeper" to arrive here.
  ToEntityCv* deepest = model_->CreateSubEntity(W("Deepest"), deeper_, 5);
  test_->CreateAttribute(W("y"), dtI32, 1, 1);
  ASSERT_NE(Named(deepest, "y"), nullptr);
  EXPECT_EQ(Named(deepest, "y")->GetPropertyWord(ToAttributeCv::kInherited), 1);

  // A sub-entity that already has the name stops the propagation; the new attribute stays.
  ASSERT_EQ(deepest->AddTypedAttribute(W("z"), dtI32, 0, 1, 1), 0);
  // "Deeper" has already received its copy when "Deepest" refuses the name, so the error does not
  // mean that nothing changed: "Test" and "Deeper" both keep "z".
  EXPECT_EQ(ThrownCode([&] { test_->CreateAttribute(W("z"), dtI32, 1, 1); }), cErrAttributeExists);
  EXPECT_NE(Named(test_, "z"), nullptr);
  EXPECT_NE(Named(deeper_, "z"), nullptr);
}

// Positions stay contiguous after a removal, so everything behind the removed attribute moves up
// by one and its name must be found at the new position.
TEST_F(AttributeCreationTest, RemovalClosesTheGap) {
  for (const char* name : {"a", "b", "c", "d"})
    ASSERT_EQ(target_->AddTypedAttribute(W(name), dtI32, 0, 1, 1), 0);
  // Position 3 is "b", as "own" comes first. Removing "c" right behind it raises this word on "b"
  // from 4 to 5.
  target_->SetAttributePropertyAt(3, ToAttributeCv::kRemovedPositions, 4);
  EXPECT_EQ(target_->RemoveAttribute(W("C")), 0);
  EXPECT_EQ(Names(target_), (std::vector<std::string>{"own", "a", "b", "d"}));
  EXPECT_EQ(Named(target_, "b")->GetPropertyWord(ToAttributeCv::kRemovedPositions), 5);
  // Removing the first attribute is the edge case with no attribute in front of it.
  EXPECT_EQ(target_->RemoveAttribute(W("own")), 0);
  EXPECT_EQ(Names(target_), (std::vector<std::string>{"a", "b", "d"}));
  EXPECT_EQ(target_->RemoveAttribute(W("c")), cErrAttributeNotFound);
  // DeleteAttribute throws the same code that RemoveAttribute returns.
  EXPECT_EQ(ThrownCode([&] { target_->DeleteAttribute(W("c")); }), cErrAttributeNotFound);
  target_->DeleteAttribute(W("a"));
  target_->DeleteAttribute(W("b"));
  target_->DeleteAttribute(W("d"));
  EXPECT_EQ(target_->CountAttributes(), 0);
  // An entity that has been emptied must still accept attributes, and numbering starts again at 1.
  EXPECT_EQ(target_->AddTypedAttribute(W("again"), dtI32, 0, 1, 1), 0);
  EXPECT_EQ(Names(target_), std::vector<std::string>{"again"});
}

// Redefinition takes the new spelling, "OWN", and the new data type, but keeps the position. Most
// marks are carried over: inverse 3, aggregate type 2, defined type 2, optional 1 and the inverse
// name. Two are not: kInherited goes from 4 to 2, and kLogical falls back to 0.
TEST_F(AttributeCreationTest, RedefinitionReplacesInPlace) {
  ASSERT_EQ(target_->AddTypedAttribute(W("next"), dtI32, 0, 1, 1), 0);
  ToAttributeCv* old = Named(target_, "own");
  old->SetPropertyWord(ToAttributeCv::kInherited, 4);
  old->SetPropertyWord(ToAttributeCv::kInverse, 3);
  old->SetPropertyWord(ToAttributeCv::kAggrType, 2);
  old->SetPropertyWord(ToAttributeCv::kDefType, 2);
  old->SetPropertyWord(ToAttributeCv::kOptional, 1);
  old->SetPropertyWord(ToAttributeCv::kLogical, 2);
  old->SetInverseName(W("partner"));
  // Without the redefine switch the same call is refused, and the clash is found although the case
  // differs.
  EXPECT_EQ(target_->AddTypedAttribute(W("OWN"), dtR64, 0, 1, 1), cErrAttributeExists);
  target_->SetRedefineAttributes(1);
  ASSERT_EQ(target_->AddTypedAttribute(W("OWN"), dtR64, 0, 1, 1), 0);
  EXPECT_EQ(Names(target_), (std::vector<std::string>{"OWN", "next"}));
  // Fetched again by position and not read through old, which was obtained before the replacement.
  ToAttributeCv* redefined = target_->AttributeAt(1);
  EXPECT_EQ(redefined->DataType(), dtR64);
  EXPECT_EQ(redefined->GetPropertyWord(ToAttributeCv::kInherited), 2);
  EXPECT_EQ(redefined->GetPropertyWord(ToAttributeCv::kInverse), 3);
  EXPECT_EQ(redefined->GetPropertyWord(ToAttributeCv::kAggrType), 2);
  EXPECT_EQ(redefined->GetPropertyWord(ToAttributeCv::kDefType), 2);
  EXPECT_EQ(redefined->GetPropertyWord(ToAttributeCv::kOptional), 1);
  EXPECT_EQ(redefined->GetPropertyWord(ToAttributeCv::kLogical), 0);
  EXPECT_EQ(Ascii(redefined->GetInverseName()), "partner");
  // A copy under the same name replaces without taking anything over.
  ASSERT_EQ(target_->AddAttributeCopy(Named(aoTest_, "name")), 0);
  // Redefinition is still switched on, so the second copy replaces the first in place, and "name"
  // appears only once in the list.
  ASSERT_EQ(target_->AddAttributeCopy(Named(aoTest_, "name")), 0);
  EXPECT_EQ(Names(target_), (std::vector<std::string>{"OWN", "next", "name"}));
}

// "own" is at position 1 and "ref" at 2, so 0, 3, 7 and 9 are out of range. The getters then
// answer with a neutral value (an empty name, data type 0, a null target or default), while
// methods that return a status give an error code.
TEST_F(AttributeCreationTest, AttributeMembersByPositionAndName) {
  ToEntityCv* const two[] = {target_, aoTest_};
  ASSERT_EQ(target_->AddReferenceAttributeMulti(W("ref"), two, 2, 1, 0, 0), 0);
  EXPECT_EQ(Ascii(target_->GetAttributeName(2)), "ref");
  EXPECT_EQ(Ascii(target_->GetAttributeName(3)), "");
  EXPECT_EQ(target_->GetAttributeDataType(2), dtReference);
  EXPECT_EQ(target_->GetAttributeDataType(0), 0);
  EXPECT_EQ(target_->GetAttributeSequenceFlag(2), 1);
  // The answer for a bad position is 2, which cannot be mistaken for the real flags 0 and 1.
  EXPECT_EQ(target_->GetAttributeSequenceFlag(9), 2);
  std::int32_t min = 0;
  std::int32_t max = 0;
  EXPECT_EQ(target_->GetAttributeBounds(3, min, max), cErrOutOfRange);
  EXPECT_EQ(target_->GetAttributeBoundsByName(W("nope"), min, max), cErrAttributeNotFound);
  EXPECT_EQ(target_->SetAttributePropertyAt(3, 0, 1), cErrOutOfRange);
  // Setting a property number that does not exist is an error, while reading it merely gives 0.
  EXPECT_EQ(target_->SetAttributePropertyAt(2, 10, 1), cErrNotApplicable);
  EXPECT_EQ(target_->GetAttributePropertyAt(2, 10), 0);
  EXPECT_EQ(target_->GetAttributeTargetCount(2), 2);
  EXPECT_EQ(target_->GetAttributeTarget(2, 2), aoTest_);
  EXPECT_EQ(target_->GetAttributeTargetByName(W("REF"), 1), target_);
  // The array is allocated for the caller, who must free it with delete[]. It is indexed from 0,
  // unlike target positions: targets[1] is the entity that GetAttributeTarget returns for position
  // 2.
  ToEntityCv** targets = target_->GetAttributeTargetsByName(W("ref"));
  ASSERT_NE(targets, nullptr);
  EXPECT_EQ(targets[1], aoTest_);
  delete[] targets;
  // An attribute without targets gives null and not an empty array.
  EXPECT_EQ(target_->GetAttributeTargets(1), nullptr);
  EXPECT_EQ(target_->SetAttributeBaseNameByName(W("ref"), W("base_ref")), 0);
  EXPECT_EQ(Ascii(target_->GetAttributeBaseName(2)), "base_ref");
  EXPECT_EQ(target_->SetAttributeBaseName(7, W("x")), cErrAttributeNotFound);
  EXPECT_EQ(target_->SetAttributeDefaultValue(7, nullptr), cErrAttributeNotFound);
  EXPECT_EQ(target_->GetAttributeDefaultValue(7), nullptr);

  EXPECT_EQ(target_->SetInverseAttribute(W("ref"), W("back")), 0);
  EXPECT_EQ(Ascii(target_->GetInverseName(W("ref"))), "back");
  // With INVERSE at 2 the inverse name reads as empty, although "back" was set just before.
  target_->SetAttributeFlag(W("ref"), W("INVERSE"), 2);
  EXPECT_EQ(Ascii(target_->GetInverseName(W("ref"))), "");
  EXPECT_EQ(target_->SetInverseAttribute(W("nope"), W("back")), cErrAttributeNotFound);

  // A reference accepts its targets and whatever is derived from them. A null entity is refused as
  // long as there are targets, but a reference with no target list accepts even null.
  EXPECT_EQ(target_->IsReferenceToByName(W("ref"), aoTest_), 1);
  EXPECT_EQ(target_->IsReferenceToByName(W("ref"), test_), 1);  // derived from a target
  EXPECT_EQ(target_->IsReferenceTo(1, aoTest_), 0);             // not a reference
  EXPECT_EQ(target_->IsReferenceTo(2, nullptr), 0);
  ToEntityCv* loose = model_->CreateEntity(W("Loose"), 20);
  EXPECT_EQ(target_->IsReferenceTo(2, loose), 0);
  ASSERT_EQ(loose->AddTypedAttribute(W("any"), dtReference, 0, 1, 1), 0);
  EXPECT_EQ(loose->IsReferenceTo(1, target_), 1);  // no targets: anything
  EXPECT_EQ(loose->IsReferenceTo(1, nullptr), 1);

  // The twin is named "AOTEST" and the target "AoTest", so the match across models ignores case.
  // This second model must be destroyed here, because TearDown frees only the fixture's own and
  // would count it as a leak.
  ToStructureCv* other = ToStructureCv::Create();
  ToEntityCv* twin = other->CreateEntity(W("AOTEST"), 1);
  EXPECT_EQ(target_->IsReferenceTo(2, twin), 1);  // another model: by stored name
  ToStructureCv::Destroy(other);
}

// Naming a defined type adds an entry to the model's type table and stores its number in the
// attribute. Entries count from 1, so the newest number equals TypeCount.
TEST_F(AttributeCreationTest, DefinedTypesThroughTheTypeTable) {
  EXPECT_EQ(target_->SetAttributeDefinedType(W("nope"), W("colour")), cErrAttributeNotFound);
  ASSERT_EQ(target_->SetAttributeDefinedType(W("own"), W("colour")), 0);
  ToAttributeCv* own = Named(target_, "own");
  const std::int32_t entry = own->GetPropertyWord(ToAttributeCv::kTypeEntry);
  EXPECT_EQ(entry, model_->TypeCount());
  EXPECT_EQ(own->GetPropertyWord(ToAttributeCv::kDefType), 2);
  model_->AppendTypeWord(entry, W("red"));
  model_->AppendTypeWord(entry, W("green"));
  model_->AppendTypeWord(entry, W("blue"));
  // With this word at 2, "Items" lists only "red green", although three words were appended to the
  // entry.
  own->SetPropertyWord(ToAttributeCv::kTypeWord, 2);
  EXPECT_EQ(Ascii(target_->GetAttributeTypeInfo(W("own"), W("enum"))), "colour");
  EXPECT_EQ(Ascii(target_->GetAttributeTypeInfo(W("own"), W("SELECT"))), "colour");
  EXPECT_EQ(Ascii(target_->GetAttributeTypeInfo(W("own"), W("Items"))), "red green");
  // An unknown keyword gives an empty string and not an error.
  EXPECT_EQ(Ascii(target_->GetAttributeTypeInfo(W("own"), W("other"))), "");
  // A second attribute of the same type shares the entry, found ignoring case.
  ASSERT_EQ(target_->AddTypedAttribute(W("more"), dtText, 0, 1, 1), 0);
  ASSERT_EQ(target_->SetAttributeDefinedType(W("more"), W("COLOUR")), 0);
  EXPECT_EQ(Named(target_, "more")->GetPropertyWord(ToAttributeCv::kTypeEntry), entry);
  // The type is reported as "colour", the spelling that created the entry, even though this
  // attribute asked for "COLOUR".
  EXPECT_EQ(Ascii(target_->GetAttributeTypeInfo(W("more"), W("ENUM"))), "colour");
}

// Runs the change with allocations failing from the n-th on, for growing n, until it succeeds; every
// failed run must answer 81 and leave the entity's attribute names as they were.
void ExpectOutOfMemoryLeavesEntity(ToEntityCv* entity, const std::function<std::int32_t()>& change,
                                   const char* what) {
  // Taken once, before the first attempt, so that damage building up over several failed runs
  // would show as well.
  std::vector<std::string> before;
  for (std::int32_t i = 1; i <= entity->CountAttributes(); ++i)
    before.push_back(Ascii(entity->AttributeAt(i)->StoredName()));
  // The limit keeps a change that can never succeed from looping for ever; it ends in the failure
  // reported below.
  for (int n = 0; n < 200; ++n) {
    std::int32_t status = 0;
    {
      // The scope ends the forced failures right after the change, so the comparisons that follow
      // can allocate normally.
      FailingFrom failing(n);
      status = change();
    }
    // The successful run is not undone. Its result stays in the entity, and callers build their
    // next step on it.
    if (status == cErrOk) return;
    EXPECT_EQ(status, cErrOutOfMemory) << what << " failing from " << n;
    std::vector<std::string> after;
    for (std::int32_t i = 1; i <= entity->CountAttributes(); ++i) {
      after.push_back(Ascii(entity->AttributeAt(i)->StoredName()));
      // Matching names are not enough: the lookup must also still lead to the right positions
      // after the failed run.
      EXPECT_EQ(entity->FindAttributeIndex(entity->AttributeAt(i)->StoredName()), i) << what;
    }
    EXPECT_EQ(after, before) << what << " failing from " << n;
  }
  ADD_FAILURE() << what << " never succeeded";
}

TEST_F(AttributeCreationTest, MemoryFailureAnswers81AndLeavesTheEntityAsItWas) {
  // Without control over the allocator every change would succeed at once and the test would prove
  // nothing, so it is skipped.
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  ASSERT_EQ(target_->AddTypedAttribute(W("old"), dtI32, 0, 1, 1), 0);
  ToAttributeCv* source = Named(target_, "own");
  ToEntityCv* loose = model_->CreateEntity(W("Loose"), 20);
  ASSERT_EQ(loose->AddTypedAttribute(W("first"), dtI32, 0, 1, 1), 0);
  ExpectOutOfMemoryLeavesEntity(
      loose, [&] { return loose->AddAttributeCopy(source); }, "copy");
  // The copy must belong to the entity that received it and not to the source's owner.
  EXPECT_EQ(Named(loose, "own")->GetOwner(), loose);

  loose->SetRedefineAttributes(1);
  // The strings are built in advance, so that the forced failures hit the change itself and not
  // the making of its arguments.
  const WideString fresh = W("fresh");
  const WideString redefined = W("OWN");
  ExpectOutOfMemoryLeavesEntity(
      loose, [&] { return loose->AddAttributeCopy(source); }, "copy in place");
  ExpectOutOfMemoryLeavesEntity(
      loose, [&] { return loose->AddTypedAttribute(fresh, dtR64, 0, 1, 1); }, "new attribute");
  ExpectOutOfMemoryLeavesEntity(
      loose, [&] { return loose->AddTypedAttribute(redefined, dtR64, 0, 1, 1); }, "redefinition");
  EXPECT_EQ(Named(loose, "own")->DataType(), dtR64);
  ExpectOutOfMemoryLeavesEntity(
      loose, [&] { return loose->InheritAttributes(target_, 2); }, "inheritance");
  // Before inheriting, the entity held "first", "OWN", "fresh". The two attributes taken from
  // "Target" come first in its order: the entity's own "OWN" moves into the place of "own", "old"
  // is copied in behind it, and "first" and "fresh" follow.
  EXPECT_EQ(Names(loose), (std::vector<std::string>{"OWN", "old", "first", "fresh"}));
  const WideString first = W("first");
  // Removal is held to the same rule. It may also succeed on the first try, which the helper
  // accepts.
  ExpectOutOfMemoryLeavesEntity(
      loose, [&] { return loose->RemoveAttribute(first); }, "removal");
  EXPECT_EQ(Names(loose), (std::vector<std::string>{"OWN", "old", "fresh"}));
}

// Adding a reference can fail in two stages with different codes. An early failure, while the
// attribute is being made, gives cErrAttributeNotFound, and a later one, while it is being entered
// into the entity, gives cErrOutOfMemory. Neither may change the list of names.
TEST_F(AttributeCreationTest, ReferenceAttributeAnswers35OnlyWhenItCannotBeMade) {
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  ToEntityCv* loose = model_->CreateEntity(W("Loose"), 20);
  ASSERT_EQ(loose->AddTypedAttribute(W("first"), dtI32, 0, 1, 1), 0);
  ASSERT_EQ(loose->AddTypedAttribute(W("link"), dtI32, 0, 1, 1), 0);
  // Needed for "LINK", which would otherwise be refused as a duplicate of "link".
  loose->SetRedefineAttributes(1);
  const WideString names[] = {W("fresh"), W("LINK")};  // a new name, and one that replaces in place
  for (const WideString& name : names) {
    const std::vector<std::string> before = Names(loose);
    // Collects the code of each failed run in order of n, so that the first and last entries stand
    // for the earliest and the latest point of failure.
    std::vector<std::int32_t> codes;
    for (int n = 0; n < 200; ++n) {
      std::int32_t status = 0;
      {
        FailingFrom failing(n);
        status = loose->AddReferenceAttribute(name, target_, 0, 1, 1);
      }
      if (status == cErrOk) break;
      codes.push_back(status);
      EXPECT_EQ(Names(loose), before) << Ascii(name) << " failing from " << n;
    }
    ASSERT_EQ(loose->AttributeAt(loose->FindAttributeIndex(name))->TargetAt(1), target_) << Ascii(name);
    // The attribute itself first (35), then its registration (81).
    ASSERT_FALSE(codes.empty()) << Ascii(name);
    EXPECT_EQ(codes.front(), cErrAttributeNotFound) << Ascii(name);
    EXPECT_EQ(codes.back(), cErrOutOfMemory) << Ascii(name);
  }
}

// The change touches both the type table and the attribute, so a failure between the two must not
// leave an entry that no attribute uses.
TEST_F(AttributeCreationTest, DefinedTypeUnderMemoryFailureAnswers81AndAddsNoEntry) {
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  const WideString own = W("own");
  const WideString colour = W("colour");
  for (int n = 0; n < 200; ++n) {
    std::int32_t status = 0;
    {
      FailingFrom failing(n);
      status = target_->SetAttributeDefinedType(own, colour);
    }
    if (status == cErrOk) break;
    EXPECT_EQ(status, cErrOutOfMemory) << "failing from " << n;
    EXPECT_EQ(model_->TypeCount(), 0) << "failing from " << n;
    EXPECT_EQ(Named(target_, "own")->GetPropertyWord(ToAttributeCv::kDefType), 0) << "failing from " << n;
  }
  // Exactly one entry after all the attempts, so the failed runs did not add up.
  ASSERT_EQ(model_->TypeCount(), 1);
  // Both the entry and the word count from 1, and the first word of an entry is the name of its
  // type.
  EXPECT_EQ(Ascii(model_->GetTypeWord(1, 1)), "colour");
  EXPECT_EQ(model_->GetTypeValue(1), 2u);
}

// Creating a derived entity reports failure by returning null and not through a status. A
// half-made entity could linger in three places, so the test checks the model's count, the
// parent's list of sub-entities and the lookup by name.
TEST_F(AttributeCreationTest, DerivedEntityUnderMemoryFailureIsWholeOrNotMade) {
  if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  ASSERT_EQ(target_->AddTypedAttribute(W("second"), dtText, 0, 1, 1), 0);
  const std::int32_t entities = model_->CountEntities();
  const std::int32_t subs = target_->CountSubEntities();
  const WideString name = W("Child");
  ToEntityCv* child = nullptr;
  for (int n = 0; n < 200 && child == nullptr; ++n) {
    {
      FailingFrom failing(n);
      child = model_->CreateDerivedEntity(name, target_, 30);
    }
    if (child != nullptr) break;
    EXPECT_EQ(model_->CountEntities(), entities) << "failing from " << n;
    EXPECT_EQ(target_->CountSubEntities(), subs) << "failing from " << n;
    EXPECT_EQ(model_->FindEntityByStoredName(name), nullptr) << "failing from " << n;
  }
  // Also catches the case where no attempt succeeded within the limit.
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(Names(child), (std::vector<std::string>{"own", "second"}));
  EXPECT_EQ(child->AttributeAt(1)->GetPropertyWord(ToAttributeCv::kInherited), 1);
}

// An attribute of someone else's making that names one of our entities as its owner.
class ForeignAttribute final : public Corvane::ToIAttributeImp {
 public:
  // Only the owner and the name matter to the test that uses this class; the other overrides
  // return fixed, harmless values because the interface requires them. The owner is borrowed and
  // must outlive the object.
  ForeignAttribute(ToEntityCv* owner, const char* name) : owner_(owner), name_(W(name)) {}
  ~ForeignAttribute() = default;
  Corvane::IEnumCv* GetEnum() override { return nullptr; }
  // The interface returns a reference, so the value has to live in a member.
  const std::int32_t& UpdateInheritKind() override { return zero_; }
  // Does nothing, because the test keeps the object on the stack and its lifetime ends with the
  // scope.
  void DeletingDestructor(unsigned int) override {}
  const WideString& GetStoredNameField() override { return name_; }
  const Corvane::AttributeTypeBlockCv& GetTypeBlock() override { return block_; }
  void GetBounds(std::int32_t& minimum, std::int32_t& maximum) override { minimum = maximum = 1; }
  ToEntityCv* GetOwner() override { return owner_; }
  std::int32_t CountTargets() override { return 0; }
  ToEntityCv* TargetAt(std::int32_t) override { return nullptr; }
  WideString GetInverseName() override { return WideString(); }
  void SetInverseName(const WideString&) override {}
  std::int32_t SetPropertyWord(std::int32_t, std::int32_t) override { return 0; }
  void SetFlag(std::int32_t) override {}
  bool GetFlag() override { return false; }
  std::int32_t GetRefType() override { return 2; }
  ToValueCv* GetDefaultValueOrNull() override { return nullptr; }

 private:
  ToEntityCv* owner_;
  WideString name_;
  std::int32_t zero_ = 0;
  // Describes a single mandatory value, in agreement with the 1..1 that GetBounds reports.
  Corvane::AttributeTypeBlockCv block_{dtI32, 0, 1, 1};
};

// The impostor names "AoTest" as its owner and carries the name of a real base attribute, yet it
// is refused. A matching owner and name are not enough: it has to be one of the attributes that
// the base entity actually holds.
TEST_F(AttributeCreationTest, FromBaseTakesOnlyTheBaseEntitysOwnAttributes) {
  ForeignAttribute impostor(aoTest_, "name");
  EXPECT_EQ(ThrownCode([&] { test_->CreateAttributeFromBaseAttribute(W("x"), &impostor); }),
            cErrEntityNotFound);
  EXPECT_EQ(test_->CountAttributes(), 0);
}

// Copying needs the enumeration to exist in the model, and this failure arrives as a thrown
// cErrEnumeration, even from methods that otherwise return a status.
TEST_F(AttributeCreationTest, CopyOfAnAttributeWhoseEnumerationIsGoneLeavesTheEntityAsItWas) {
  Corvane::IEnumCv* kind = model_->CreateEnum(W("kind"));
  ASSERT_EQ(target_->AddEnumAttribute(W("state"), kind, 0, 1, 1), 0);
  model_->DeleteEnum(W("kind"));  // the attribute keeps its own reference
  ToEntityCv* loose = model_->CreateEntity(W("Loose"), 20);
  EXPECT_EQ(ThrownCode([&] { loose->AddAttributeCopy(Named(target_, "state")); }), cErrEnumeration);
  EXPECT_EQ(loose->CountAttributes(), 0);
  // "own" comes before "state" and could be copied without trouble, so the count of 0 afterwards
  // shows that inheritance is all or nothing: when the second attribute fails, the first does not
  // stay either.
  EXPECT_EQ(ThrownCode([&] { loose->InheritAttributes(target_, target_->CountAttributes()); }),
            cErrEnumeration);
  EXPECT_EQ(loose->CountAttributes(), 0);
}

}  // namespace
