// Copying an entity, with its super-entities and attributes, into another model of ours.
#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

using model_test::Ascii;
using model_test::W;

// "A" below "B" in the source, with a reference to "C", an enumeration attribute and an attribute of a
// defined type; the target knows the enumeration and already has two type entries.
class EntityCopyTest : public ::testing::Test {
 protected:
  // A is made below B after B's base kind is set to 3. A never sets a kind of its own, yet its
  // copy is expected to report 3, so the kind has to reach it through B.
  void SetUp() override {
    b_ = source_->CreateEntity(W("B"), 7);
    ASSERT_EQ(b_->AddTypedAttribute(W("b1"), dtI32, 0, 1, 1), 0);
    b_->SetBaseKind(3);
    c_ = source_->CreateEntity(W("C"), 8);
    Corvane::IEnumCv* kind = source_->CreateEnum(W("kind"));
    a_ = source_->CreateSubEntity(W("A"), b_, 9);
    ASSERT_EQ(a_->AddReferenceAttribute(W("toC"), c_, 1, 0, 0), 0);
    ASSERT_EQ(a_->AddEnumAttribute(W("k"), kind, 0, 1, 1), 0);
    ASSERT_EQ(a_->AddTypedAttribute(W("t"), dtText, 0, 1, 1), 0);
    ASSERT_EQ(a_->SetAttributeDefinedType(W("t"), W("MYTYPE")), 0);
    a_->SetAbstract(1);
    a_->SetSupertypeConstraint(2);
    a_->SetRedefineAttributes(1);
    // An enumeration attribute is copied by looking up its enumeration by name in the target, not
    // by creating one there; without this line the copy of "k" fails with cErrEnumeration.
    target_->CreateEnum(W("kind"));
    target_->AddType(0);
    target_->AddType(0);
  }

  // Attribute positions start at 1 and FindAttributeIndex answers 0 for an unknown name, so the
  // name must belong to an attribute registered with the entity.
  static ToAttributeCv* Named(ToEntityCv* entity, const char* name) {
    return entity->AttributeAt(entity->FindAttributeIndex(W(name)));
  }

  model_test::ModelPtr source_ = model_test::NewModel();
  model_test::ModelPtr target_ = model_test::NewModel();
  ToEntityCv* a_ = nullptr;
  ToEntityCv* b_ = nullptr;
  ToEntityCv* c_ = nullptr;
};

TEST_F(EntityCopyTest, CopiesSuperEntitiesAndReferenceTargetsFirst) {
  // The status starts at -1 so that the 0 checked below must have been written by the call.
  std::int32_t status = -1;
  ToEntityCv* copy = a_->CopyInto(target_.get(), &status);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(copy->GetStructure(), target_.get());
  EXPECT_EQ(copy->GetEntityId(), 9);
  // Only A was asked for, and the target had no entities. B and C can be there only because the
  // copy brought over the super-entity and the reference target that A needs.
  ToEntityCv* b = target_->FindEntityByStoredName(W("B"));
  ToEntityCv* c = target_->FindEntityByStoredName(W("C"));
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(copy->LastSuperEntity(), b);
  EXPECT_EQ(b->SubEntityAt(1), copy);
  EXPECT_EQ(b->CountAttributes(), 1);
  EXPECT_EQ(copy->GetBaseKind(), 3);
  EXPECT_EQ(copy->IsAbstract(), 1);
  EXPECT_EQ(copy->GetSupertypeConstraint(), 2);
  EXPECT_EQ(copy->GetRedefineAttributes(), 1);

  ASSERT_EQ(copy->CountAttributes(), 3);
  EXPECT_EQ(Ascii(copy->AttributeAt(1)->StoredName()), "toC");
  EXPECT_EQ(copy->FindAttributeIndex(W("t")), 3);
  EXPECT_EQ(Named(copy, "toC")->TargetAt(1), c) << "targets are the target model's entities";
  EXPECT_EQ(Named(copy, "toC")->GetOwner(), copy);
  EXPECT_EQ(Named(copy, "k")->GetEnum(), target_->GetEnumByName(W("kind")));
  // The defined type's entry follows the target's two entries; an attribute without one names none.
  EXPECT_EQ(Named(copy, "t")->GetPropertyWord(ToAttributeCv::kTypeEntry), 3);
  EXPECT_EQ(Named(copy, "k")->GetPropertyWord(ToAttributeCv::kTypeEntry), 0);
  EXPECT_EQ(Named(a_, "toC")->TargetAt(1), c_) << "the source is untouched";
}

TEST_F(EntityCopyTest, RefusalsAnswerTheirStatus) {
  std::int32_t status = -1;
  EXPECT_EQ(a_->CopyInto(nullptr, &status), nullptr);
  EXPECT_EQ(status, cErrNoModel);

  // The target's lower-case "a" already takes the stored name of "A". The count of 1 afterwards
  // shows that this refusal comes before B or C is made in the target.
  ASSERT_NE(target_->CreateEntity(W("a"), 1), nullptr);
  EXPECT_EQ(a_->CopyInto(target_.get(), &status), nullptr);
  EXPECT_EQ(status, cErrDuplicate) << "stored names ignore case";
  EXPECT_EQ(target_->CountEntities(), 1);

  // Here the failure comes in the middle of the copy, at attribute "k", when A itself already
  // exists in the target. Nothing is rolled back, so a caller that gets a null pointer may still
  // find new entities in its model.
  model_test::ModelPtr bare = model_test::NewModel();
  EXPECT_EQ(a_->CopyInto(bare.get(), &status), nullptr);
  EXPECT_EQ(status, cErrEnumeration) << "the target has no enumeration \"kind\"";
  EXPECT_NE(bare->FindEntityByStoredName(W("A")), nullptr) << "what was made before stays";

  // A namespace view is attached by URI, which the target must know.
  Corvane::IModelNamespaceCv* view = source_->CreateNamespace(W(""), W("urn:c"));
  c_->SetNamespace(view);
  model_test::ModelPtr other = model_test::NewModel();
  EXPECT_EQ(c_->CopyInto(other.get(), &status), nullptr);
  EXPECT_EQ(status, cErrModelState);
  Corvane::IModelNamespaceCv* known = other->CreateNamespace(W(""), W("urn:c"));
  // Clears any C that the refused attempt left in the model; a stored C would turn the second copy
  // into a duplicate. With the URI now known, the copy is attached to the target's own namespace
  // object, not to the source's.
  other->DeleteEntity(W("C"));
  ToEntityCv* copy = c_->CopyInto(other.get(), &status);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetNamespace(), known);
}

TEST_F(EntityCopyTest, AnAttributeCopyWithinOneModelKeepsItsTargets) {
  std::int32_t status = -1;
  // Both owners belong to the same model, so the reference keeps pointing at C itself. The copy
  // names B as its owner but is not entered in B's attribute list, so B will not free it and the
  // caller has to destroy it.
  ToAttributeCv* copy = Named(a_, "toC")->CopyInto(b_, &status);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(copy->TargetAt(1), c_);
  EXPECT_EQ(copy->GetOwner(), b_);
  EXPECT_EQ(b_->FindAttributeIndex(W("toC")), 0) << "not registered by the copy";
  ToAttributeCv::Destroy(copy);
}

}  // namespace
