/*
 * Checks how an attribute keeps its bounds, properties, links and default value, calling its
 * methods directly on a live model. Each test gets a fresh model with two entities, adds
 * attributes through an entity and fetches them back by a position counted from 1. Failures arrive
 * in two ways: some methods return a status code, others throw one, which ThrownCode catches for
 * comparison. The tracking allocator is bound before the model exists and examined after it is
 * destroyed, so a test also fails when it leaks.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "ModelTestSupport.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

namespace {

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

class AttributeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before the model is created, so that the model's memory is counted from its
    // first allocation.
    support::UseTrackingHostAllocator();
    model_ = ToStructureCv::Create();
    ASSERT_NE(model_, nullptr);
    target_ = model_->CreateEntity(W("Target"), 1);
    owner_ = model_->CreateEntity(W("Owner"), 2);
    ASSERT_NE(owner_, nullptr);
  }
  void TearDown() override {
    // The model must go first, since its live blocks would otherwise count as leaks. The
    // allocators are unbound last, once the counts have been read. Values local to a test body are
    // already destroyed by now.
    ToStructureCv::Destroy(model_);
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    EXPECT_EQ(support::TrackingAllocator::ErrorCount(), 0);
    BindHostCvAllocators(nullptr, nullptr);
  }

  // Adds an attribute to the owner, by default a single mandatory value (no sequence, 1 to 1). It
  // is looked up by name because its position depends on what the test added earlier. The check is
  // an EXPECT because a function that returns a value cannot use ASSERT, so a failed add is
  // reported but the lookup still runs.
  ToAttributeCv* Typed(const char* name, std::int32_t type, std::int32_t seq = 0, std::int32_t min = 1,
                       std::int32_t max = 1) {
    EXPECT_EQ(owner_->AddTypedAttribute(W(name), type, seq, min, max), 0);
    return owner_->AttributeAt(owner_->FindAttributeIndex(W(name)));
  }

  ToStructureCv* model_ = nullptr;
  ToEntityCv* target_ = nullptr;
  ToEntityCv* owner_ = nullptr;
};

TEST_F(AttributeTest, CardinalityCrossesAs64BitWithUnboundedAsMinusOne) {
  // An upper bound of -1 means unbounded and is stored as 0 with the sequence flag set: 2 to -1
  // becomes 2, 0, flag 1. A finite bound above 1 is kept and also sets the flag, as in 1 to 5. A
  // lower bound of 0 makes the attribute optional, and an upper bound of 1 makes it single-valued.
  const struct {
    std::int64_t min, max;
    std::int32_t storedMin, storedMax, sequence;
    bool optional, single;
  } cases[] = {
      {0, -1, 0, 0, 1, true, false},  {0, 1, 0, 1, 0, true, true},   {1, 1, 1, 1, 0, false, true},
      {2, -1, 2, 0, 1, false, false}, {1, 5, 1, 5, 1, false, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.min << ".." << c.max);
    // The rows share one entity, so each attribute needs its own name.
    const std::string name = "a" + std::to_string(n++);
    Corvane::IAttributeCv* attribute = owner_->CreateAttribute(W(name.c_str()), dtI32, c.min, c.max);
    // No row expects -9, so a bound left unwritten would show.
    std::int32_t storedMin = -9;
    std::int32_t storedMax = -9;
    attribute->GetBounds(storedMin, storedMax);
    EXPECT_EQ(storedMin, c.storedMin);
    EXPECT_EQ(storedMax, c.storedMax);
    EXPECT_EQ(attribute->GetTypeBlock().sequenceFlag, c.sequence);
    std::int64_t min = 0;
    std::int64_t max = 0;
    attribute->GetCardinality(min, max);
    EXPECT_EQ(min, c.min);
    EXPECT_EQ(max, c.max);
    EXPECT_EQ(attribute->IsOptional(), c.optional);
    EXPECT_EQ(attribute->IsSingleValued(), c.single);
  }
}

TEST_F(AttributeTest, NamedProperties) {
  Corvane::IAttributeCv* a = Typed("a", dtText);
  // A property that was never set reads as empty text, including the two with special handling
  // below.
  EXPECT_EQ(Ascii(a->GetProperty(W("COMPLEX"))), "");
  EXPECT_EQ(Ascii(a->GetProperty(W("atfx_obligatory"))), "");
  EXPECT_EQ(Ascii(a->GetProperty(W("never set"))), "");
  // The steps run in order on one attribute, so later rows see earlier values. "complex" accepts
  // its own word in any case and stores it in lower case; "yes" clears it. "atfx_obligatory" turns
  // into "true" or "false", and empty text gives "false", unlike the empty answer before it was
  // set. Other names keep their text and match without regard to case, so "Unit" replaces "unit".
  const struct {
    const char* name;
    const char* value;
    const char* asked;
    const char* answer;
  } steps[] = {
      {"Complex", "complex", "complex", "complex"},
      {"complex", "COMPLEX", "Complex", "complex"},
      {"complex", "yes", "complex", ""},
      {"atfx_obligatory", "no", "atfx_obligatory", "false"},
      {"ATFX_Obligatory", "TRUE", "atfx_obligatory", "true"},
      {"atfx_obligatory", "", "atfx_obligatory", "false"},
      {"unit", "m", "unit", "m"},
      {"Unit", "s", "unit", "s"},
      {"other", "x", "unit", "s"},
  };
  for (const auto& s : steps) {
    a->SetProperty(W(s.name), W(s.value));
    EXPECT_EQ(Ascii(a->GetProperty(W(s.asked))), s.answer) << s.name << "=" << s.value;
  }
}

TEST_F(AttributeTest, ReferenceQueries) {
  Corvane::IAttributeCv* number = Typed("number", dtI32);
  // A reference type with no target entity: asking for the entity throws, while asking for the
  // inverse gives null. For the plain number both questions throw a data type error.
  Corvane::IAttributeCv* bare = Typed("bare", dtReference);
  ASSERT_EQ(owner_->AddReferenceAttribute(W("link"), target_, 0, 0, 1), 0);
  Corvane::IAttributeCv* link = owner_->AttributeAt(owner_->FindAttributeIndex(W("link")));
  ASSERT_EQ(target_->AddTypedAttribute(W("back"), dtI32, 0, 1, 1), 0);
  std::int32_t refType = 0;
  EXPECT_EQ(ThrownCode([&] { number->GetReferencedEntity(refType); }), cErrDataType);
  EXPECT_EQ(ThrownCode([&] { number->GetInverseAttribute(); }), cErrDataType);
  EXPECT_EQ(ThrownCode([&] { bare->GetReferencedEntity(refType); }), cErrEntityNotFound);
  EXPECT_EQ(bare->GetInverseAttribute(), nullptr);
  EXPECT_EQ(link->GetReferencedEntity(refType), static_cast<Corvane::IEntityCv*>(target_));
  // The reference type word has not been set on "link", and the answer is then 2. Writing 1 to the
  // word changes the answer to 1.
  EXPECT_EQ(refType, 2);
  link->SetPropertyWord(ToAttributeCv::kRefType, 1);
  link->GetReferencedEntity(refType);
  EXPECT_EQ(refType, 1);
  EXPECT_EQ(link->GetInverseAttribute(), nullptr);
  // The name is accepted without a check and resolved in the target entity on each query. No name
  // gives null, but a name that cannot be found throws. "back" is a plain integer attribute, so
  // the lookup does not ask for a reference type.
  link->SetInverseName(W("missing"));
  EXPECT_EQ(ThrownCode([&] { link->GetInverseAttribute(); }), cErrAttributeNotFound);
  link->SetInverseName(W("back"));
  EXPECT_EQ(link->GetInverseAttribute(), target_->AttributeAt(1));
}

TEST_F(AttributeTest, SetInverseLinksBothSidesAndEveryLevelBelow) {
  ASSERT_EQ(owner_->AddReferenceAttribute(W("r"), target_, 0, 0, 1), 0);
  ASSERT_EQ(target_->AddTypedAttribute(W("back"), dtReference, 0, 0, 1), 0);
  // Both descendants exist before the link is made, so the inverse has to reach the "r" they
  // already have, two levels down.
  ToEntityCv* child = model_->CreateDerivedEntity(W("Child"), owner_, 0);
  ToEntityCv* grandChild = model_->CreateDerivedEntity(W("GrandChild"), child, 0);
  ASSERT_NE(grandChild, nullptr);
  owner_->AttributeAt(1)->SetInverseByName(W("Target"), W("back"));
  for (ToEntityCv* e : {owner_, child, grandChild}) {
    SCOPED_TRACE(Ascii(e->StoredName()));
    ToAttributeCv* r = e->AttributeAt(e->FindAttributeIndex(W("r")));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Ascii(r->GetInverseName()), "back");
    EXPECT_EQ(r->GetPropertyWord(ToAttributeCv::kInverse), 1);
  }
  // The call was made on "r" alone, yet the opposite attribute must now name "r" and carry the
  // inverse mark as well.
  ToAttributeCv* back = target_->AttributeAt(1);
  EXPECT_EQ(Ascii(back->GetInverseName()), "r");
  EXPECT_EQ(back->GetPropertyWord(ToAttributeCv::kInverse), 1);
  // An unknown entity and an unknown attribute give different codes. A null attribute passed to
  // SetInverse is reported as attribute not found.
  EXPECT_EQ(ThrownCode([&] { owner_->AttributeAt(1)->SetInverseByName(W("Nowhere"), W("back")); }),
            cErrEntityNotFound);
  EXPECT_EQ(ThrownCode([&] { owner_->AttributeAt(1)->SetInverseByName(W("Target"), W("none")); }),
            cErrAttributeNotFound);
  EXPECT_EQ(ThrownCode([&] { owner_->AttributeAt(1)->SetInverse(nullptr); }), cErrAttributeNotFound);
}

TEST_F(AttributeTest, PropertyWordsAndFlag) {
  ToAttributeCv* a = Typed("a", dtI32);
  // An index outside 0 to 9 is answered with a code, not thrown.
  for (std::int32_t k : {10, -1, 1000}) {
    EXPECT_EQ(a->SetPropertyWord(k, 1), cErrNotApplicable) << k;
  }
  for (std::int32_t k = 0; k < ToAttributeCv::kPropertyCount; ++k) EXPECT_EQ(a->GetPropertyWord(k), 0);
  // Word 9 decides the reference type: 1 gives 1, and 0 gives 2, so an untouched attribute answers
  // 2.
  EXPECT_EQ(a->SetPropertyWord(9, 1), 0);
  EXPECT_EQ(a->GetRefType(), 1);
  a->SetPropertyWord(9, 0);
  EXPECT_EQ(a->GetRefType(), 2);
  // Inherited values 1 and 2 are passed on as the kind; 0 and the out-of-range 4 both give 0.
  // UpdateInheritKind must be called after the word changes to get the new kind.
  const struct { std::int32_t inherited, kind; } kinds[] = {{0, 0}, {1, 1}, {2, 2}, {4, 0}};
  for (const auto& k : kinds) {
    a->SetPropertyWord(ToAttributeCv::kInherited, k.inherited);
    EXPECT_EQ(a->UpdateInheritKind(), k.kind) << k.inherited;
  }
  EXPECT_FALSE(a->IsFlagged());
  a->SetFlagged();
  EXPECT_TRUE(a->IsFlagged());
  a->SetFlag(0);
  EXPECT_FALSE(a->GetFlag());
}

TEST_F(AttributeTest, DefaultValueMustHaveTheAttributesType) {
  ToAttributeCv* a = Typed("a", dtI32);
  EXPECT_FALSE(a->HasDefaultValue());
  // Reading a missing default throws, so callers ask HasDefaultValue first or use
  // GetDefaultValueOrNull.
  EXPECT_EQ(ThrownCode([&] { a->GetDefaultValue(); }), cErrValueNotSet);
  const std::int32_t seven = 7;
  ToValueCv number(dtI32, 1, &seven);
  const double half = 0.5;
  ToValueCv real(dtR64, 1, &half);
  EXPECT_EQ(a->SetDefaultValue(&number), 0);
  // The refused real number must leave the earlier default alone, which is why 7 is still expected
  // below.
  EXPECT_EQ(a->SetDefaultValue(&real), cErrDataType);
  ASSERT_TRUE(a->HasDefaultValue());
  EXPECT_EQ(a->GetDefaultValue().GetType(), dtI32);
  EXPECT_EQ(*static_cast<const std::int32_t*>(a->GetDefaultValue().GetData()), 7);
  // The attribute holds its own copy, so the caller's value may go out of scope.
  EXPECT_NE(a->GetDefaultValueOrNull(), &number);
  // A copy that cannot be made is answered, and the old default stays.
  const std::int32_t nine = 9;
  ToValueCv other(dtI32, 1, &nine);
  // Failure is switched on after "other" is built, so it hits the copy made inside
  // SetDefaultValue. It is switched off again before anything else needs memory.
  support::TrackingAllocator::FailAfter(0);
  EXPECT_EQ(a->SetDefaultValue(&other), cErrOutOfMemory);
  support::TrackingAllocator::FailAfter(-1);
  EXPECT_EQ(*static_cast<const std::int32_t*>(a->GetDefaultValue().GetData()), 7);
  // Passing null removes the default and counts as success.
  EXPECT_EQ(a->SetDefaultValue(nullptr), 0);
  EXPECT_FALSE(a->HasDefaultValue());
}

TEST_F(AttributeTest, CopyTakesTheDefinitionButNotTheNamedProperties) {
  Corvane::IEnumCv* kind = model_->CreateEnum(W("kind"));
  ASSERT_EQ(owner_->AddEnumAttribute(W("state"), kind, 0, 1, 1), 0);
  ToAttributeCv* source = owner_->AttributeAt(1);
  const WideString text = W("idle");
  // The default is text because an enumeration attribute has the text data type, and another type
  // would be refused.
  ToValueCv value(dtText, 1, &text);
  ASSERT_EQ(source->SetDefaultValue(&value), 0);
  source->SetPropertyWord(ToAttributeCv::kAggrType, 3);
  source->SetInverseName(W("partner"));
  source->SetBaseName(W("base"));
  source->SetFlag(1);
  source->SetProperty(W("complex"), W("complex"));
  source->SetProperty(W("unit"), W("m"));

  ASSERT_EQ(target_->AddAttributeCopy(source), 0);
  ToAttributeCv* copy = target_->AttributeAt(1);
  EXPECT_EQ(copy->GetOwner(), target_);
  EXPECT_EQ(Ascii(copy->StoredName()), "state");
  EXPECT_EQ(copy->DataType(), dtText);
  // Both entities belong to the same model, so the copy refers to the same enumeration object.
  EXPECT_EQ(copy->GetEnum(), kind);
  EXPECT_EQ(copy->GetPropertyWord(ToAttributeCv::kDefType), 1);
  EXPECT_EQ(copy->GetPropertyWord(ToAttributeCv::kAggrType), 3);
  EXPECT_EQ(Ascii(copy->GetInverseName()), "partner");
  EXPECT_TRUE(copy->GetFlag());
  ASSERT_TRUE(copy->HasDefaultValue());
  // The default is duplicated, so the two attributes never share one value object.
  EXPECT_NE(copy->GetDefaultValueOrNull(), source->GetDefaultValueOrNull());
  // The base name and the named properties stay behind; a caller that needs them on the copy must
  // set them again.
  EXPECT_EQ(Ascii(copy->GetBaseName()), "");
  EXPECT_EQ(Ascii(copy->GetProperty(W("complex"))), "");
  EXPECT_EQ(Ascii(copy->GetProperty(W("unit"))), "");

  // A model without an enumeration of that name cannot take the copy.
  ToStructureCv* other = ToStructureCv::Create();
  ToEntityCv* stranger = other->CreateEntity(W("Stranger"), 1);
  // The enumeration is looked up in the receiving model. The count of 0 shows that the refusal
  // leaves no half-added attribute.
  EXPECT_EQ(ThrownCode([&] { stranger->AddAttributeCopy(source); }), cErrEnumeration);
  EXPECT_EQ(stranger->CountAttributes(), 0);
  // This second model uses the same tracked allocator, so it must be gone before TearDown counts
  // live blocks.
  ToStructureCv::Destroy(other);
}

TEST_F(AttributeTest, BaseAttributeNeedsABaseEntity) {
  ToAttributeCv* a = Typed("a", dtI32);
  a->SetPropertyWord(ToAttributeCv::kInherited, 2);
  // The owner lies in no base-model chain: there is no base attribute, and nothing to dereference.
  EXPECT_EQ(a->GetBaseAttribute(), nullptr);
  // The other inheritance kind must give the same null answer.
  a->SetPropertyWord(ToAttributeCv::kInherited, 1);
  EXPECT_EQ(a->GetBaseAttribute(), nullptr);
}

TEST_F(AttributeTest, LockedModelRefusesChanges) {
  // The attributes are added before the lock, which is then lifted so the test can read them and
  // confirm that the refused calls changed nothing.
  ToAttributeCv* a = Typed("a", dtI32);
  ToAttributeCv* b = Typed("b", dtI32);
  model_->SetLocked(1);
  EXPECT_EQ(ThrownCode([&] { a->SetProperty(W("unit"), W("m")); }), cErrModelState);
  EXPECT_EQ(ThrownCode([&] { a->SetFlagged(); }), cErrModelState);
  EXPECT_EQ(ThrownCode([&] { a->SetInverse(b); }), cErrModelState);
  EXPECT_EQ(ThrownCode([&] { a->SetInverseByName(W("Owner"), W("b")); }), cErrModelState);
  model_->SetLocked(0);
  EXPECT_EQ(Ascii(a->GetProperty(W("unit"))), "");
  EXPECT_FALSE(a->IsFlagged());
}

TEST_F(AttributeTest, QueryInterfaceSharesTheModelIdentifier) {
  Corvane::IAttributeCv* a = Typed("a", dtI32);
  void* out = nullptr;
  // The attribute answers to the model's identifier but returns itself, not the model. A
  // successful query adds a reference, which the Release below it gives back.
  EXPECT_EQ(a->QueryInterface(Corvane::IID_IModelCv, &out), 0);
  EXPECT_EQ(out, static_cast<void*>(a));
  EXPECT_EQ(a->Release(), 1u);
  EXPECT_EQ(a->QueryInterface(Corvane::IID_IUnknown, &out), 0);
  EXPECT_EQ(a->Release(), 1u);
  // A refused query clears the output pointer and takes no reference, so the next Release drops
  // the count from 1 to 0.
  EXPECT_EQ(a->QueryInterface(Corvane::IID_IEntityCv, &out), Corvane::kNoInterface);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(a->Release(), 0u);
  // Reaching a count of 0 does not remove the attribute from its entity's list.
  EXPECT_EQ(owner_->CountAttributes(), 1);
}

}  // namespace
