/*
 * Checks that a namespace view files its entities and enumerations in the shared model under a
 * prefix, and finds them again by the bare name. The fixture makes a fresh model for each test,
 * and views come from the model's CreateNamespace, which accepts a URI once. The two lifetime
 * tests make and destroy their own model, because the order of Destroy and the last Release is
 * what they measure. Failures arrive as thrown codes, which ThrownCode turns into values to
 * compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ModelTestSupport.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ToEntityCv.h"
#include "store/ToIModelNamespaceImpCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

class NamespaceTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies use model_ unchecked.
  void SetUp() override {
    model_ = ToStructureCv::Create();
    ASSERT_NE(model_, nullptr);
    // A base entity from which views derive new entities (mode 1).
    base_ = model_->CreateEntity(W("AoAny"), 1);
    ASSERT_NE(base_, nullptr);
  }
  void TearDown() override { ToStructureCv::Destroy(model_); }

  ToStructureCv* model_ = nullptr;
  // The views reach this entity by its name "AoAny", given as the parent in CreateEntity.
  ToEntityCv* base_ = nullptr;
};

// A colon inside the prefix gets no special treatment: "a:b" and "c" give "a:b:c".
TEST_F(NamespaceTest, NamesAreQualifiedWithThePrefix) {
  const struct {
    const char* prefix;
    const char* name;
    const char* qualified;
  } cases[] = {
      {"p", "Test", "p:Test"},
      {"", "Test", "Test"},
      {"asam", "", "asam:"},
      {"a:b", "c", "a:b:c"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.qualified);
    // The rows share one model, which refuses a URI already in use, so each row gets its own.
    std::string uri = "urn:view:" + std::to_string(n++);
    auto* view =
        static_cast<Corvane::ToIModelNamespaceImpCv*>(model_->CreateNamespace(W(c.prefix), W(uri.c_str())));
    EXPECT_EQ(Ascii(view->QualifyName(W(c.name))), c.qualified);
    EXPECT_EQ(Ascii(view->GetPrefix()), c.prefix);
    EXPECT_EQ(Ascii(view->GetUri()), uri);
  }
}

TEST_F(NamespaceTest, EntitiesMadeThroughAViewBelongToIt) {
  Corvane::IModelNamespaceCv* view = model_->CreateNamespace(W("p"), W("urn:p"));
  Corvane::IModelNamespaceCv* other = model_->CreateNamespace(W("q"), W("urn:q"));
  Corvane::IEntityCv* made = view->CreateEntity(W("Test"), W("AoAny"), 1);
  ASSERT_NE(made, nullptr);
  // The model holds the entity under its qualified name: it answers to "p:Test" there and to
  // "Test" only through the view.
  EXPECT_EQ(Ascii(static_cast<ToEntityCv*>(made)->StoredName()), "p:Test");
  EXPECT_EQ(made->GetNamespace(), view);
  EXPECT_EQ(view->FindEntity(W("Test")), made);
  EXPECT_EQ(view->GetEntityByName(W("Test")), made);
  EXPECT_EQ(model_->FindEntity(W("Test")), nullptr);
  EXPECT_EQ(model_->FindEntity(W("p:Test")), made);
  EXPECT_EQ(view->GetEntityCount(), 1);
  EXPECT_EQ(view->GetEntity(0), made);
  EXPECT_EQ(other->GetEntityCount(), 0);
  // With one entity, index 0 is the only valid one; the empty view refuses even that.
  EXPECT_EQ(ThrownCode([&] { view->GetEntity(1); }), cErrOutOfRange);
  EXPECT_EQ(ThrownCode([&] { view->GetEntity(-1); }), cErrOutOfRange);
  EXPECT_EQ(ThrownCode([&] { other->GetEntity(0); }), cErrOutOfRange);
  EXPECT_EQ(ThrownCode([&] { other->GetEntityByName(W("Test")); }), cErrEntityNotFound);
  view->DeleteEntity(W("Test"));
  EXPECT_EQ(view->GetEntityCount(), 0);
}

TEST_F(NamespaceTest, EnumerationsMadeThroughAViewBelongToIt) {
  Corvane::IModelNamespaceCv* view = model_->CreateNamespace(W("p"), W("urn:p"));
  // The model's own "colour" and the view's do not clash, because the second is stored as
  // "p:colour". The model therefore counts two and the view one.
  model_->CreateEnum(W("colour"));
  Corvane::IEnumCv* mine = view->CreateEnum(W("colour"));
  EXPECT_EQ(Ascii(mine->GetName()), "p:colour");
  EXPECT_EQ(mine->GetNamespace(), view);
  EXPECT_EQ(view->GetEnumByName(W("colour")), mine);
  EXPECT_EQ(model_->GetEnumCount(), 2);
  EXPECT_EQ(view->GetEnumCount(), 1);
  EXPECT_EQ(view->GetEnum(0), mine);
  EXPECT_EQ(ThrownCode([&] { view->GetEnum(1); }), cErrOutOfRange);
  EXPECT_EQ(ThrownCode([&] { view->GetEnum(-1); }), cErrOutOfRange);
  view->DeleteEnum(W("colour"));
  EXPECT_EQ(view->GetEnumCount(), 0);
  EXPECT_EQ(model_->GetEnumCount(), 1);
}

TEST_F(NamespaceTest, ModelSlotsFindViewsExactly) {
  Corvane::IModelNamespaceCv* view = model_->CreateNamespace(W("p"), W("urn:p"));
  // The URI is the key, so a different prefix does not help: the Try form answers null, the other
  // throws, and the count stays 1.
  EXPECT_EQ(model_->TryCreateNamespace(W("other"), W("urn:p")), nullptr);
  EXPECT_EQ(ThrownCode([&] { model_->CreateNamespace(W("other"), W("urn:p")); }), cErrModelState);
  EXPECT_EQ(model_->GetNamespaceCount(), 1);
  // Prefixes and URIs are compared with case. On a miss the Find methods answer null and the Get
  // methods throw.
  EXPECT_EQ(model_->FindNamespaceByPrefix(W("p")), view);
  EXPECT_EQ(model_->FindNamespaceByPrefix(W("P")), nullptr);
  EXPECT_EQ(model_->FindNamespaceByUri(W("URN:P")), nullptr);
  EXPECT_EQ(model_->GetNamespaceByUri(W("urn:p")), view);
  EXPECT_EQ(ThrownCode([&] { model_->GetNamespaceByPrefix(W("x")); }), cErrModelState);
  EXPECT_EQ(ThrownCode([&] { model_->GetNamespaceByUri(W("urn:x")); }), cErrModelState);
  EXPECT_EQ(model_->GetNamespace(0), view);
  EXPECT_EQ(ThrownCode([&] { model_->GetNamespace(-1); }), cErrOutOfRange);
  EXPECT_EQ(ThrownCode([&] { model_->GetNamespace(1); }), cErrOutOfRange);
  // The view forwards the namespace slots unchanged.
  EXPECT_EQ(view->FindNamespaceByPrefix(W("p")), view);
  EXPECT_EQ(view->GetNamespaceCount(), 1);
  EXPECT_EQ(view->GetModel(), static_cast<Corvane::IModelCv*>(model_));
  // A locked model throws even from the Try form. The prefix and URI are new, so a duplicate
  // cannot be the reason.
  model_->SetLocked(1);
  EXPECT_EQ(ThrownCode([&] { model_->TryCreateNamespace(W("n"), W("urn:n")); }), cErrModelState);
  EXPECT_EQ(ThrownCode([&] { view->CreateEnum(W("e")); }), cErrModelState);
  model_->SetLocked(0);
}

TEST_F(NamespaceTest, QueryInterfaceAnswersTheViewIdentifier) {
  Corvane::IModelNamespaceCv* view = model_->CreateNamespace(W("p"), W("urn:p"));
  void* out = nullptr;
  // A successful query adds a reference, which the Release takes back to the model's own 1.
  EXPECT_EQ(view->QueryInterface(Corvane::IID_IModelNamespaceCv, &out), 0);
  EXPECT_EQ(out, static_cast<void*>(view));
  EXPECT_EQ(view->Release(), 1u);
  // out still holds the view from the first query, so null shows that a refused query clears it.
  EXPECT_EQ(view->QueryInterface(Corvane::IID_IModelCv, &out), Corvane::kNoInterface);
  EXPECT_EQ(out, nullptr);
}

TEST(NamespaceLifetime, TheModelHoldsTheLastReference) {
  ToStructureCv* model = ToStructureCv::Create();
  Corvane::IModelNamespaceCv* view = model->CreateNamespace(W("p"), W("urn:p"));
  view->AddRef();
  EXPECT_EQ(view->Release(), 1u);
  EXPECT_EQ(view->GetEntityCount(), 0);
  ToStructureCv::Destroy(model);
}

TEST(NamespaceLifetime, AHolderOutlivingTheModelIsDetached) {
  ToStructureCv* model = ToStructureCv::Create();
  Corvane::IModelNamespaceCv* view = model->CreateNamespace(W("p"), W("urn:p"));
  Corvane::IEnumCv* enumeration = view->CreateEnum(W("kind"));
  // Both references are taken before Destroy, so that they are the only ones left afterwards and
  // each Release below reaches 0.
  view->AddRef();
  enumeration->AddRef();
  ToStructureCv::Destroy(model);
  // The prefix is still readable after Destroy, while calls that need the model throw cErrNoModel.
  EXPECT_EQ(Ascii(view->GetPrefix()), "p");
  EXPECT_EQ(ThrownCode([&] { view->GetEntityCount(); }), cErrNoModel);
  EXPECT_EQ(ThrownCode([&] { view->CreateEnum(W("x")); }), cErrNoModel);
  EXPECT_EQ(ThrownCode([&] { view->GetModel(); }), cErrNoModel);
  EXPECT_EQ(enumeration->GetNamespace(), view);
  EXPECT_EQ(enumeration->Release(), 0u);
  EXPECT_EQ(view->Release(), 0u);
}

}  // namespace
