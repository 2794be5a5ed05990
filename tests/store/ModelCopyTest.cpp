// The copy of a model into the host's model object, against the host double.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelTestSupport.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ModelCopy.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/TrackingAllocator.h"
#include "support/hostmodel/HostModel.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"

namespace {

using model_test::ThrownCode;
using model_test::W;
using support::HostModel;

// Used both for the source's base namespace and for the host double, so the two base models count
// as the same one. That is why the copy creates no namespace for it and makes only the one for
// kAppUri.
const char kBaseUri[] = "http://ostrevo.test/DataModels/ZAM/1_0";
const char kAppUri[] = "urn:ostrevo:app";

// The status object that the copy throws, or code -1 with no text when it throws none.
template <typename F>
Corvane::ToIntMsgCv ThrownStatus(F&& call) {
  // Only the status type is caught. An exception of another type passes through and fails the test
  // that made the call.
  try {
    call();
  } catch (const Corvane::ToIntMsgCv& status) {
    return status;
  }
  return Corvane::ToIntMsgCv(static_cast<cErrCodeCv>(-1));
}

// A source model with a small base model of its own in the base namespace and an application part:
// "Test" below the base entity "aotest", "Other" in a second namespace below "aomeasurement", and "Sub"
// derived from "Test"; enumerations in no namespace, in the second one and in the base one.
class ModelCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    support::UseTrackingHostAllocator();
    model_ = source_.get();

    // The base part is built under this schema name, so that its entities count as base entities
    // and mode 0 is allowed below them. The name is switched before the application part is built.
    model_->SetSchemaName(W("ASAM23"));
    Corvane::IModelNamespaceCv* base = model_->CreateNamespace(W(""), W(kBaseUri));
    ToEntityCv* root = model_->CreateEntity(W("asam_base_entity"), 100);
    // The root needs its attributes before anything is derived from it, because derivation copies
    // what is there at that moment. "aotest" gets its "name" and "instance_attributes" in this
    // way, and the application entities depend on both.
    ASSERT_EQ(root->AddTypedAttribute(W("id"), dtI64, 0, 1, 1), 0);
    ASSERT_EQ(root->AddTypedAttribute(W("name"), dtText, 0, 1, 1), 0);
    ASSERT_EQ(root->AddTypedAttribute(W("instance_attributes"), dtText, 1, 0, 0), 0);
    ToEntityCv* aoany = model_->CreateDerivedEntity(W("aoany"), root, 46);
    aotest_ = model_->CreateDerivedEntity(W("aotest"), root, 101);
    ASSERT_EQ(aotest_->AddReferenceAttribute(W("children"), aotest_, 1, 0, 0), 0);
    aomeasurement_ = model_->CreateDerivedEntity(W("aomeasurement"), root, 3);
    ToEntityCv* environment = model_->CreateEntity(W("environment"), 1);
    // Entities created on the model itself have no namespace yet. The copy refuses a source whose
    // "aoany" is outside the base namespace, so the assignment has to be made here.
    for (ToEntityCv* entity : {root, aoany, aotest_, aomeasurement_, environment}) entity->SetNamespace(base);
    base->CreateEnum(W("datatype_enum"))->AddItemWithValue(W("DT_STRING"), 1);
    model_->SetSchemaName(W("Application_Model"));

    Corvane::IModelNamespaceCv* app = model_->CreateNamespace(W(""), W(kAppUri));
    // Created on the model, so it has no namespace, whereas "unit_kind" below is created on the
    // application namespace. The copy has to keep that difference.
    Corvane::IEnumCv* color = model_->CreateEnum(W("color"));
    color->AddItemWithValue(W("red"), 1);
    color->AddItemWithValue(W("blue"), 5);
    app->CreateEnum(W("unit_kind"))->AddItemWithValue(W("si"), 0);

    // Mode 0 brings only "instance_attributes" from the base entity, which is why "name" is
    // created from the base separately. "Test" and "Other" must both exist before the references
    // between them are made by name.
    Corvane::IEntityCv* test = model_->CreateEntityFrom(W("Test"), aotest_, 0);
    Corvane::IEntityCv* other = app->CreateEntityFrom(W("Other"), aomeasurement_, 0);
    test->CreateAttributeFromBase(W("name"), W("name"));
    test->CreateAttribute(W("size"), dtI32, 0, 1);
    test->CreateEnumAttribute(W("color"), color, 1, 1);
    Corvane::IAttributeCv* owner = test->CreateReference(W("owner"), W("Other"), 0, -1, 1);
    Corvane::IAttributeCv* owned = other->CreateReference(W("owned"), W("Test"), 0, 1, 2);
    // Set from one side only. The copy nevertheless reads an inverse on both, as the calls for
    // "Test.owner" and "Other.owned" in pass 4 show.
    owner->SetInverse(owned);
    // Derived last, after "Test" has all its attributes and its inverse, so "Sub" carries copies
    // of "name", "size", "color" and "owner" as well as the link to "owned". Made earlier, it
    // would lack them and the expected calls would change.
    Corvane::IEntityCv* sub = model_->CreateEntityFrom(W("Sub"), test, 1);
    sub->CreateAttribute(W("extra"), dtR64, 1, 1);
  }
  void TearDown() override {
    // The model has to go before the live count is taken, or its own blocks would be counted. The
    // allocators are unbound last, once nothing from the model is left to free.
    source_.reset();
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    BindHostCvAllocators(nullptr, nullptr);
  }

  void Copy() { Corvane::CopyModelInto(model_, &host_, W("ASAM"), W("29")); }

  // Owns the source model; the pointers below only refer into it and are dead once TearDown has
  // reset it.
  model_test::ModelPtr source_ = model_test::NewModel();
  ToStructureCv* model_ = nullptr;
  ToEntityCv* aotest_ = nullptr;
  ToEntityCv* aomeasurement_ = nullptr;
  // A fresh host for each test, so recorded calls and scripted throws do not carry over.
  HostModel host_{W(kBaseUri)};
};

TEST_F(ModelCopyTest, CopiesThroughTheInterfacesInPassOrder) {
  Copy();
  const std::vector<std::string> expected = {
      // The target's own base model stands in for the source's, less its "environment".
      "Import(ASAM,29)",
      "DeleteEntity(environment)",
      "CreateNamespace(,urn:ostrevo:app)",
      // Pass 1: enumerations outside the base namespace, each where its namespace is.
      "CreateEnum(color)",
      "color.AddItemWithValue(red,1)",
      "color.AddItemWithValue(blue,5)",
      ":CreateEnum(unit_kind)",
      "unit_kind.AddItemWithValue(si,0)",
      // Pass 2: below base entities in mode 0, below application entities in mode 1.
      "CreateEntityFrom(Test,aotest,0)",
      ":CreateEntityFrom(Other,aomeasurement,0)",
      "CreateEntityFrom(Sub,Test,1)",
      // Pass 3, over the target's entities; "instance_attributes" came with each creation.
      "Test.CreateAttributeFromBase(name,name)",
      "Test.CreateAttribute(size,3,0,1)",
      "Test.CreateEnumAttribute(color,color,1,1)",
      "Test.CreateReference(owner,Other,0,-1,1)",
      "Other.CreateReference(owned,Test,0,1,2)",
      "Sub.CreateAttribute(name,8,1,1)",
      "Sub.CreateAttribute(size,3,0,1)",
      "Sub.CreateEnumAttribute(color,color,1,1)",
      "Sub.CreateReference(owner,Other,0,-1,1)",
      "Sub.CreateAttribute(extra,6,1,1)",
      // Pass 4.
      "Test.owner.SetInverseByName(Other,owned)",
      "Other.owned.SetInverseByName(Test,owner)",
      "Sub.owner.SetInverseByName(Other,owned)",
  };
  // The whole list is compared, so order matters as much as content. All entities are created
  // before any attribute is, hence "Sub" finds no copied attributes on the target's "Test" and
  // gets each of them by a call of its own. Its "name" comes through CreateAttribute, because its
  // parent is an application entity and not a base one. The data types appear as numbers: 3 for
  // the dtI32 of "size", 6 for the dtR64 of "extra".
  EXPECT_EQ(host_.Calls(), expected);

  EXPECT_EQ(host_.Entity("environment"), nullptr);
  support::HostEntity* test = host_.Entity("Test");
  support::HostEntity* other = host_.Entity("Other");
  ASSERT_NE(test, nullptr);
  ASSERT_NE(other, nullptr);
  // Parents and base attributes must resolve to the host's own objects, found by name, and not to
  // those of the source model.
  EXPECT_EQ(test->Parent(), host_.Entity("aotest"));
  EXPECT_EQ(test->Namespace(), nullptr);
  ASSERT_NE(other->Namespace(), nullptr);
  EXPECT_EQ(support::Ascii(other->Namespace()->Uri()), kAppUri);
  EXPECT_EQ(host_.Entity("Sub")->Parent(), test);
  EXPECT_EQ(test->AttributeNames(),
            (std::vector<std::string>{"instance_attributes", "name", "size", "color", "owner"}));
  EXPECT_EQ(test->Attribute("name")->GetBaseAttribute(), host_.Entity("aotest")->Attribute("name"));
  EXPECT_EQ(test->Attribute("color")->Enumeration(), host_.Enum("color"));
  support::HostAttribute* owner = test->Attribute("owner");
  EXPECT_EQ(owner->Target(), other);
  // The inverse is joined on the target's side: "owner" points to the host's "owned", not to the
  // attribute in the source.
  EXPECT_EQ(owner->Inverse(), other->Attribute("owned"));
  EXPECT_EQ(host_.Enum("color")->Items(), (std::vector<std::string>{"red=1", "blue=5"}));
  EXPECT_EQ(host_.Enum("unit_kind")->Namespace(), other->Namespace());
  EXPECT_EQ(host_.Enum("datatype_enum"), nullptr) << "base enumerations are the target's own";
}

TEST_F(ModelCopyTest, TheModelRunsTheCopyAsSource) {
  model_->CopyInto(&host_, W("ASAM"), W("29"));
  EXPECT_NE(host_.Entity("Sub"), nullptr);
}

TEST_F(ModelCopyTest, AoanyOutsideANamespaceStopsBeforeAnything) {
  model_test::ModelPtr bare = model_test::NewModel();
  bare->CreateEntity(W("aoany"), 1);
  const Corvane::ToIntMsgCv status =
      ThrownStatus([&] { Corvane::CopyModelInto(bare.get(), &host_, W("ASAM"), W("29")); });
  EXPECT_EQ(status.GetCode(), cErrModelState);
  EXPECT_EQ(support::Ascii(status.Text()), "aoany entity does not live in base model namespace!");
  // The check on "aoany" comes before the import, so a refused source leaves the host without a
  // single call.
  EXPECT_TRUE(host_.Calls().empty());

  // Without any "aoany" the lookup itself fails, which gives a different code from that for an
  // "aoany" in the wrong place.
  model_test::ModelPtr empty = model_test::NewModel();
  EXPECT_EQ(ThrownCode([&] { Corvane::CopyModelInto(empty.get(), &host_, W("ASAM"), W("29")); }),
            cErrEntityNotFound);
}

TEST_F(ModelCopyTest, AnEntityBeforeItsParentIsCreatedInALaterPass) {
  Corvane::IEntityCv* parent = model_->CreateEntityFrom(W("Zparent"), aotest_, 0);
  model_->CreateEntityFrom(W("Achild"), parent, 1);
  // Sorting by name moves children ahead of their parents: the application entities now stand as
  // "Achild", "Other", "Sub", "Test", "Zparent". The assertion below makes sure that the order
  // under test is really there.
  model_->SortEntities(0);
  ASSERT_EQ(model_test::Ascii(model_->EntityAt(1)->StoredName()), "Achild");
  Copy();
  std::vector<std::string> creations;
  for (const std::string& call : host_.Calls())
    if (call.find("CreateEntityFrom") != std::string::npos) creations.push_back(call);
  // By name, "Achild" and "Sub" come before their parents and wait for the second pass.
  EXPECT_EQ(creations,
            (std::vector<std::string>{":CreateEntityFrom(Other,aomeasurement,0)",
                                      "CreateEntityFrom(Test,aotest,0)", "CreateEntityFrom(Zparent,aotest,0)",
                                      "CreateEntityFrom(Achild,Zparent,1)", "CreateEntityFrom(Sub,Test,1)"}));
}

TEST_F(ModelCopyTest, EntitiesThatCanNeverBeCreatedEndInTheDeadlockText) {
  // The host's base model has no "aospecial", so nothing below it can be made.
  model_->SetSchemaName(W("ASAM23"));
  // Has to be made under the base schema name and put in the base namespace, so that the copy
  // takes it for part of the base model. It is then not created on the target, where it does not
  // exist.
  ToEntityCv* special = model_->CreateDerivedEntity(W("aospecial"), aotest_, 500);
  special->SetNamespace(model_->GetNamespaceByUri(W(kBaseUri)));
  model_->SetSchemaName(W("Application_Model"));
  ASSERT_NE(model_->CreateSubEntity(W("Special"), special, 0), nullptr);

  const Corvane::ToIntMsgCv status = ThrownStatus([&] { Copy(); });
  EXPECT_EQ(status.GetCode(), cErrModelState);
  EXPECT_EQ(support::Ascii(status.Text()),
            "Deadlock while trying to create entities! Unable to to create all entities!");
  // The copy is not rolled back: entities whose parents could be found remain on the host after
  // the throw.
  EXPECT_NE(host_.Entity("Sub"), nullptr) << "what was created before stays";
  EXPECT_EQ(host_.Entity("Special"), nullptr);
  // The one attribute is "instance_attributes", which arrives with the creation of the entity.
  EXPECT_EQ(host_.Entity("Test")->AttributeNames().size(), 1u) << "no attribute pass after the throw";
}

TEST_F(ModelCopyTest, AnAttributeTheTargetRefusesIsSkipped) {
  // A scripted throw is chosen by the exact text of the recorded call, so these strings must
  // follow the format of the expected calls above.
  host_.ThrowOn("Test.CreateAttribute(size,3,0,1)", cErrAttributeExists);
  host_.ThrowOn("Test.owner.SetInverseByName(Other,owned)", cErrAttributeNotFound);
  Copy();
  support::HostEntity* test = host_.Entity("Test");
  EXPECT_EQ(test->AttributeNames(),
            (std::vector<std::string>{"instance_attributes", "name", "color", "owner"}));
  // "Sub" gets its "size" by a separate call, so the refusal on "Test" does not reach it.
  EXPECT_EQ(host_.Entity("Sub")->Attribute("size")->GetDataType(), dtI32);
  // The other side of the refused link was made from the other entity.
  EXPECT_EQ(test->Attribute("owner")->Inverse(), host_.Entity("Other")->Attribute("owned"));
  // The last link of pass 4 is still made, which shows that a refusal skips one attribute or link
  // and does not end the pass.
  EXPECT_EQ(host_.Calls().back(), "Sub.owner.SetInverseByName(Other,owned)");
}

TEST_F(ModelCopyTest, AHostThatThrowsPartWayStopsTheCopyWithItsCode) {
  struct Case {
    const char* shows;
    const char* call;
    std::int32_t code;
  } cases[] = {
      {"the import", "Import(ASAM,29)", cErrCreateFailed},
      {"namespace creation", "CreateNamespace(,urn:ostrevo:app)", cErrModelState},
      {"enumeration creation", ":CreateEnum(unit_kind)", cErrEnumeration},
      {"entity creation", ":CreateEntityFrom(Other,aomeasurement,0)", cErrEntityNotFound},
  };
  for (const Case& c : cases) {
    // Each case has its own host, so that neither the objects made by an earlier copy nor its
    // scripted throw affect the next.
    HostModel host{W(kBaseUri)};
    host.ThrowOn(c.call, c.code);
    EXPECT_EQ(ThrownCode([&] { Corvane::CopyModelInto(model_, &host, W("ASAM"), W("29")); }), c.code)
        << c.shows;
    // The host records a call before it throws, so the refused call itself has to be the last in
    // the list.
    EXPECT_EQ(host.Calls().back(), c.call) << c.shows << ": nothing after the throw";
  }
  HostModel host{W(kBaseUri)};
  host.ThrowOn(":CreateEntityFrom(Other,aomeasurement,0)", cErrEntityNotFound);
  // Called only to swallow the throw; the code was already checked in the loop above.
  ThrownCode([&] { Corvane::CopyModelInto(model_, &host, W("ASAM"), W("29")); });
  EXPECT_NE(host.Entity("Test"), nullptr) << "what was created before stays";
}

TEST_F(ModelCopyTest, TheUnreachedRoutinesCopyEveryEnumerationAndNamespace) {
  host_.ThrowOn("CreateNamespace(,urn:ostrevo:app)", cErrModelState);
  // Gives the host the base URI under the prefix "b". The base enumeration can then be matched by
  // URI and appears as "b:datatype_enum", although the source's namespace has an empty prefix.
  host_.CreateNamespace(W("b"), W(kBaseUri));
  // Drops the record of the setup call above, so that the list holds only what the two routines
  // do.
  host_.ClearCalls();
  // Namespaces go first, because an enumeration is placed in the target namespace with its URI.
  // Refused namespaces do not stop the run. Unlike the full copy, these routines also take the
  // base enumeration and add items through AddItemOptional.
  Corvane::CopyNamespacesInto(model_, &host_);
  Corvane::CopyAllEnumsInto(model_, &host_);
  const std::vector<std::string> expected = {
      "CreateNamespace(,http://ostrevo.test/DataModels/ZAM/1_0)",  // refused: the host has that URI
      "CreateNamespace(,urn:ostrevo:app)",                         // refused by the script
      "CreateEnum(color)",
      "color.AddItemOptional(red,1)",
      "color.AddItemOptional(blue,5)",
      "b:CreateEnum(b:datatype_enum)",
      "b:datatype_enum.AddItemOptional(DT_STRING,1)",
  };
  EXPECT_EQ(host_.Calls(), expected) << "unit_kind's namespace is missing: skipped";
}

}  // namespace
