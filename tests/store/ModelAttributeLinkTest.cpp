// The model's members that work on the entities' attributes.
#include <gtest/gtest.h>

#include "store/IEntityCv.h"
#include "store/IModelCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

namespace {

class ModelAttributeLinkTest : public model_test::ModelFixture {};

TEST_F(ModelAttributeLinkTest, DerivedEntityInheritsAndSubEntityDoesNot) {
  ToEntityCv* parent = Make("parent");
  ASSERT_EQ(parent->AddTypedAttribute(W("a"), dtI32, 0, 1, 1), cErrOk);
  ASSERT_EQ(parent->AddTypedAttribute(W("b"), dtText, 0, 1, 1), cErrOk);
  // The attributes must be on the parent before this call: a derived entity receives copies of
  // them when it is created, in the parent's order, while a sub entity starts with none.
  ToEntityCv* derived = model_->CreateDerivedEntity(W("derived"), parent, 0);
  ToEntityCv* sub = model_->CreateSubEntity(W("sub"), parent, 0);
  ASSERT_NE(derived, nullptr);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(derived->CountAttributes(), 2);
  EXPECT_EQ(Ascii(derived->AttributeAt(1)->StoredName()), "a");
  EXPECT_EQ(Ascii(derived->AttributeAt(2)->StoredName()), "b");
  // Attribute lookup ignores case and counts from 1, so "B" finds "b" at index 2.
  EXPECT_EQ(derived->FindAttributeIndex(W("B")), 2);
  EXPECT_EQ(sub->CountAttributes(), 0);
}

TEST_F(ModelAttributeLinkTest, ModeZeroCopiesOnlyTheInstanceAttributes) {
  // The schema name in force when an entity is created decides whether it counts as a base entity.
  // "AoTest" is made under "ASAM19" and is one; "MyTest", made after the switch to
  // "Application_Model", is not.
  model_->SetSchemaName(W("ASAM19"));
  ToEntityCv* base = Make("AoTest");
  ASSERT_EQ(base->AddTypedAttribute(W("name"), dtText, 0, 1, 1), cErrOk);
  ASSERT_EQ(base->AddTypedAttribute(W("instance_attributes"), dtText, 1, 0, 0), cErrOk);
  model_->SetSchemaName(W("Application_Model"));
  Corvane::IModelCv* model = model_.get();
  Corvane::IEntityCv* made = model->CreateEntity(W("MyTest"), W("AoTest"), 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetParent(), static_cast<Corvane::IEntityCv*>(base));
  EXPECT_EQ(made->GetBaseEntity(), static_cast<Corvane::IEntityCv*>(base));
  // The base has two attributes, "name" and "instance_attributes". Mode 0 brings over just the
  // second, so the count is 1 and "name" has to be created separately where it is wanted.
  ASSERT_EQ(made->CountAttributes(), 1);
  EXPECT_EQ(Ascii(made->AttributeAt(1)->StoredName()), "instance_attributes");
  // An application entity is no base entity, so mode 0 under it is refused.
  EXPECT_EQ(ThrownCode([&] { model->CreateEntity(W("Deeper"), W("MyTest"), 0); }), cErrSuperEntity);
}

TEST_F(ModelAttributeLinkTest, LinkInverseAttributesLinksThePartnerBack) {
  ToEntityCv* a = Make("A");
  ToEntityCv* b = Make("B");
  ASSERT_EQ(a->AddReferenceAttribute(W("toB"), b, 0, 1, 1), cErrOk);
  ASSERT_EQ(b->AddReferenceAttribute(W("toA"), a, 1, 0, 0), cErrOk);
  // Only A's side names its partner here; the link from "toA" back to "toB" is left for
  // LinkInverseAttributes to make.
  ASSERT_EQ(a->SetInverseAttribute(W("toB"), W("toA")), cErrOk);

  EXPECT_EQ(model_->LinkInverseAttributes(), cErrOk);
  // The property tells the two sides apart: 1 on the side whose inverse was set by hand, 3 on the
  // side that the run linked back.
  EXPECT_EQ(a->GetAttributeProperty(W("toB"), W("INVERSE")), 1);
  EXPECT_EQ(b->GetAttributeProperty(W("toA"), W("INVERSE")), 3);
  EXPECT_EQ(Ascii(b->GetInverseName(W("toA"))), "toB");
  // A second run finds the partner side already linked.
  EXPECT_EQ(model_->LinkInverseAttributes(), cErrOk);
  EXPECT_EQ(b->GetAttributeProperty(W("toA"), W("INVERSE")), 3);
}

TEST_F(ModelAttributeLinkTest, LinkInverseAttributesCodes) {
  ToEntityCv* a = Make("A");
  ToEntityCv* b = Make("B");
  ASSERT_EQ(a->AddReferenceAttribute(W("toB"), b, 0, 1, 1), cErrOk);
  // Setting an inverse does not check that the partner exists. The missing name comes to light
  // only when the links are made.
  ASSERT_EQ(a->SetInverseAttribute(W("toB"), W("missing")), cErrOk);
  EXPECT_EQ(model_->LinkInverseAttributes(), cErrAttributeNotFound);

  // Starts again with an empty model, so that the unresolved link of "toB" cannot decide the
  // second result. The entities a and b belonged to the old model and must not be used from here
  // on.
  model_ = model_test::NewModel();
  ToEntityCv* c = Make("C");
  ASSERT_EQ(c->AddTypedAttribute(W("plain"), dtI32, 0, 1, 1), cErrOk);
  ASSERT_EQ(c->SetInverseAttribute(W("plain"), W("x")), cErrOk);
  // "plain" is no reference and so has no target entity in which to look for "x". The code is
  // therefore the one for a missing entity, not the one for a missing attribute.
  EXPECT_EQ(model_->LinkInverseAttributes(), cErrEntityNotFound);
}

TEST_F(ModelAttributeLinkTest, DeletingAnEntityWithAttributesFreesThem) {
  ToEntityCv* a = Make("A");
  ToEntityCv* b = Make("B");
  ASSERT_EQ(a->AddTypedAttribute(W("x"), dtI32, 0, 1, 1), cErrOk);
  ASSERT_EQ(b->AddReferenceAttribute(W("toA"), a, 0, 1, 1), cErrOk);
  // The entity that holds the reference goes first here; the next test deletes the target while
  // others still refer to it.
  EXPECT_EQ(model_->DeleteEntity(b), cErrOk);
  EXPECT_EQ(model_->DeleteEntity(a), cErrOk);
  EXPECT_EQ(model_->CountEntities(), 0);
}

TEST_F(ModelAttributeLinkTest, DeletedEntityIsNoLongerAReferenceTarget) {
  ToEntityCv* a = Make("A");
  ToEntityCv* b = Make("B");
  ToEntityCv* c = Make("C");
  // The entity a is listed twice, so its deletion has to remove both entries and not stop at the
  // first.
  ToEntityCv* const targets[] = {a, b, a};
  ASSERT_EQ(c->AddReferenceAttributeMulti(W("any"), targets, 3, 0, 0, 1), cErrOk);
  ASSERT_EQ(c->AddReferenceAttribute(W("onlyA"), a, 0, 0, 1), cErrOk);
  ASSERT_EQ(b->AddReferenceAttribute(W("toA"), a, 0, 0, 1), cErrOk);
  ASSERT_EQ(b->AddReferenceAttribute(W("self"), b, 0, 0, 1), cErrOk);
  // A derived entity's copies of the attributes hold the targets too.
  ToEntityCv* d = model_->CreateDerivedEntity(W("D"), c, 0);
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->GetAttributeTargetCount(1), 3);

  // References to a exist in "any" (twice) and "onlyA" of C, in D's copies of both, and in "toA"
  // of B. This one call has to clear them all.
  ASSERT_EQ(model_->DeleteEntity(a), cErrOk);
  for (ToEntityCv* holder : {c, d}) {
    ToAttributeCv* any = holder->AttributeAt(1);
    // Three targets less the two entries for a leave one, and b moves up from place 2 to place 1.
    ASSERT_EQ(any->CountTargets(), 1) << Ascii(holder->StoredName());
    EXPECT_EQ(any->TargetAt(1), b);
    EXPECT_EQ(holder->AttributeAt(2)->CountTargets(), 0);
    // With no targets left, asking for the first one gives null.
    EXPECT_EQ(holder->AttributeAt(2)->TargetAt(1), nullptr);
  }
  EXPECT_EQ(b->GetAttributeTargetCount(1), 0);
  // Attribute 2 of B is "self". Its target is B, so the deletion of A must not touch it.
  EXPECT_EQ(b->GetAttributeTarget(2, 1), b) << "other targets stay";
  // The attributes themselves stay with their owners.
  EXPECT_EQ(c->CountAttributes(), 2);
  EXPECT_EQ(b->CountAttributes(), 2);
  // An inverse attribute whose target went away is reported, not followed.
  ASSERT_EQ(b->SetInverseAttribute(W("toA"), W("partner")), cErrOk);
  EXPECT_EQ(model_->LinkInverseAttributes(), cErrEntityNotFound);
}

}  // namespace
