/*
 * Checks the model through its interface pointer: parsing of interface ids, QueryInterface and
 * reference counts, the codes thrown by failing calls, locking and destruction. The tests build
 * their data through the concrete model and then call the interface on the same object, so a
 * change made on one side must show on the other. Many cases are tables whose entries hold a call
 * and the expected result, with a label for the failure message. Reference counts play no part in
 * the model's lifetime, which belongs to the owning pointer or to an explicit Destroy.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "platform/ComBase.h"
#include "store/IEntityCv.h"
#include "store/IModelCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

namespace {

// Uses EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
// value. On a failed parse the caller gets the zeroed id and the test goes on, marked as failed.
Corvane::GUID Parsed(const char* text) {
  Corvane::GUID guid{};
  EXPECT_TRUE(Corvane::ParseGuid(text, std::strlen(text), guid)) << text;
  return guid;
}

TEST(GuidTest, ParseAndCompare) {
  Corvane::GUID model = Parsed("43580cd3-efff-43ba-bb8f-d0b6b26874da");
  EXPECT_EQ(model.Data1, 0x43580cd3u);
  EXPECT_EQ(model.Data2, 0xefffu);
  EXPECT_EQ(model.Data3, 0x43bau);
  // The first three groups are read as numbers, while the last two are kept as bytes in the order
  // written: "bb8f" becomes 0xbb, 0x8f.
  const std::uint8_t tail[8] = {0xbb, 0x8f, 0xd0, 0xb6, 0xb2, 0x68, 0x74, 0xda};
  EXPECT_EQ(std::memcmp(model.Data4, tail, 8), 0);
  EXPECT_TRUE(model == Corvane::IID_IModelCv);
  // Braces around the text and upper-case digits are accepted and give the same id.
  EXPECT_TRUE(Parsed("{43580CD3-EFFF-43BA-BB8F-D0B6B26874DA}") == model);
  EXPECT_TRUE(Parsed("8117551d-a630-4679-a85f-017014e163a5") == Corvane::IID_IEntityCv);
  EXPECT_TRUE(Parsed("00000000-0000-0000-c000-000000000046") == Corvane::IID_IUnknown);
  EXPECT_TRUE(Corvane::IID_IEntityCv != model);

  // In order: empty text, one digit too few, one character too many, a wrong separator, a digit
  // that is not hexadecimal, and two texts whose opening and closing brackets do not match.
  const char* bad[] = {"",
                       "43580cd3-efff-43ba-bb8f-d0b6b26874d",
                       "43580cd3-efff-43ba-bb8f-d0b6b26874dax",
                       "43580cd3xefff-43ba-bb8f-d0b6b26874da",
                       "43580cd3-efff-43ba-bb8f-d0b6b26874dg",
                       "{43580cd3-efff-43ba-bb8f-d0b6b26874da)",
                       "(43580cd3-efff-43ba-bb8f-d0b6b26874da}"};
  for (const char* text : bad) {
    // Starts with a known value, so the second check shows that a failed parse leaves the output
    // untouched.
    Corvane::GUID kept = model;
    EXPECT_FALSE(Corvane::ParseGuid(text, std::strlen(text), kept)) << text;
    EXPECT_TRUE(kept == model) << text;
  }
  Corvane::GUID kept = model;
  // The length is that of a valid id, so only the null pointer can be the cause of the refusal.
  EXPECT_FALSE(Corvane::ParseGuid(nullptr, 36, kept));
}

class ModelInterfaceTest : public ::testing::Test {
 protected:
  model_test::ModelPtr owner_ = model_test::NewModel();
  // Initialised from owner_, which therefore has to stay declared before it. It takes no
  // ownership.
  Corvane::IModelCv* model_ = owner_.get();
};

TEST_F(ModelInterfaceTest, QueryInterfaceAnswers) {
  ToEntityCv* entity = owner_->CreateEntity(W("e"), 0);
  // The expected pointers are stored as void*, so entity is first cast to its interface. The
  // address of the whole object may differ from that of the interface part, and the comparison
  // would then be wrong.
  struct Case {
    const char* what;
    Corvane::IUnknown* object;
    const char* iid;
    void* expected;
  } cases[] = {
      {"model as model", model_, "43580cd3-efff-43ba-bb8f-d0b6b26874da", model_},
      {"model as IUnknown", model_, "00000000-0000-0000-c000-000000000046", model_},
      {"model as entity", model_, "8117551d-a630-4679-a85f-017014e163a5", nullptr},
      {"model as enumeration", model_, "c16937ca-b122-4eba-932a-de7e837d773d", nullptr},
      {"entity as entity", entity, "8117551d-a630-4679-a85f-017014e163a5",
       static_cast<Corvane::IEntityCv*>(entity)},
      {"entity as IUnknown", entity, "00000000-0000-0000-c000-000000000046",
       static_cast<Corvane::IEntityCv*>(entity)},
      {"entity as model", entity, "43580cd3-efff-43ba-bb8f-d0b6b26874da", nullptr},
      {"entity as namespace", entity, "3436000b-9060-4625-890d-cf20bac52c70", nullptr},
  };
  for (const Case& c : cases) {
    // Starts with a value that is not null, so a null result proves that QueryInterface wrote to
    // it.
    void* out = &out;
    // AddRef returns the new count, so one less is the count before the call. The Release that
    // follows restores it.
    ULONG before = c.object->AddRef() - 1;
    c.object->Release();
    HRESULT result = c.object->QueryInterface(Parsed(c.iid), &out);
    EXPECT_EQ(out, c.expected) << c.what;
    if (c.expected != nullptr) {
      EXPECT_EQ(result, 0) << c.what;
      // Release returns the count that remains. Getting back to the starting value means that
      // exactly one reference was added, and gives it up at the same time.
      EXPECT_EQ(c.object->Release(), before) << c.what << ": one reference added";
    } else {
      // This is the COM code E_NOINTERFACE. HRESULT is signed, hence the cast before the
      // comparison.
      EXPECT_EQ(static_cast<std::uint32_t>(result), 0x80004002u) << c.what;
      EXPECT_EQ(c.object->AddRef(), before + 1) << c.what << ": no reference added";
      c.object->Release();
    }
  }
  // A null output pointer is answered with the same code, even for an interface that the model
  // has.
  EXPECT_EQ(static_cast<std::uint32_t>(model_->QueryInterface(Corvane::IID_IModelCv, nullptr)), 0x80004002u);
}

TEST_F(ModelInterfaceTest, ReleaseNeverFreesTheModel) {
  // Releasing at zero stays at zero and does not wrap round, so the next AddRef gives 1. The model
  // can still be used, because owner_ decides when it is freed.
  EXPECT_EQ(model_->Release(), 0u);
  EXPECT_EQ(model_->AddRef(), 1u);
  EXPECT_EQ(model_->GetEntityCount(), 0);
}

TEST_F(ModelInterfaceTest, SlotsThrowTheirCodes) {
  owner_->SetSchemaName(W("ASAM19"));
  ToEntityCv* base = owner_->CreateEntity(W("AoTest"), 0);
  owner_->SetSchemaName(W("Application_Model"));
  ToEntityCv* app = owner_->CreateSubEntity(W("MyTest"), base, 0);
  // GetEntity counts from 0, so with two entities 2 is the first index out of range. "AoTest" has
  // no attributes, which is why mode 0 under it fails for want of "instance_attributes". "mytest"
  // clashes with "MyTest" because names are compared without regard to case.
  struct Case {
    const char* what;
    std::function<void()> call;
    std::int32_t code;
  } cases[] = {
      {"entity -1", [&] { model_->GetEntity(-1); }, cErrEntityNotFound},
      {"entity at count", [&] { model_->GetEntity(2); }, cErrEntityNotFound},
      {"entity at INT_MAX", [&] { model_->GetEntity(INT_MAX); }, cErrEntityNotFound},
      {"entity by missing name", [&] { model_->GetEntityByName(W("none")); }, cErrEntityNotFound},
      {"delete a missing entity", [&] { model_->DeleteEntity(W("none")); }, cErrEntityNotFound},
      {"parent not found", [&] { model_->CreateEntity(W("n"), W("none"), 1); }, cErrSuperEntity},
      {"mode 0 under an application entity", [&] { model_->CreateEntity(W("n"), W("MyTest"), 0); },
       cErrSuperEntity},
      {"mode 0 without instance_attributes", [&] { model_->CreateEntity(W("n"), W("AoTest"), 0); },
       cErrModelState},
      {"unknown mode", [&] { model_->CreateEntity(W("n"), W("AoTest"), 2); }, cErrEntityNotFound},
      {"derived entity not made: name exists", [&] { model_->CreateEntity(W("mytest"), W("AoTest"), 1); },
       cErrEntityNotFound},
      {"unknown import kind", [&] { model_->Import(W("XYZ"), W("")); }, cErrCreateFailed},
      {"attribute alias of a missing entity",
       [&] {
         WideString out;
         model_->AttributeAliasToStored(out, W("none"), W("a"));
       },
       cErrEntityNotFound},
      {"attribute stored name of a missing entity",
       [&] {
         WideString out;
         model_->AttributeStoredToAlias(out, W("none"), W("a"));
       },
       cErrEntityNotFound},
  };
  for (const Case& c : cases) EXPECT_EQ(ThrownCode(c.call), c.code) << c.what;
  // None of the refused calls may leave an entity behind, so the two from the setup are still the
  // only ones.
  EXPECT_EQ(owner_->CountEntities(), 2);
  EXPECT_EQ(model_->GetEntity(1), static_cast<Corvane::IEntityCv*>(app));
  EXPECT_EQ(model_->GetEntityByName(W("mytest")), static_cast<Corvane::IEntityCv*>(app));
  EXPECT_EQ(model_->FindEntity(W("none")), nullptr);
  // A null parent gives null here and does not throw, unlike a parent name that cannot be found.
  EXPECT_EQ(model_->CreateEntityFrom(W("n"), nullptr, 1), nullptr);
}

TEST_F(ModelInterfaceTest, CreateEntityModeOneMakesADerivedEntity) {
  ToEntityCv* parent = owner_->CreateEntity(W("Parent"), 0);
  // The parent is found although its name is given in another case, while the new entity keeps its
  // own name as written.
  Corvane::IEntityCv* made = model_->CreateEntity(W("Child"), W("PARENT"), 1);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Ascii(made->GetName()), "Child");
  EXPECT_EQ(made->GetParent(), static_cast<Corvane::IEntityCv*>(parent));
  // Sub entities are counted from 0 through this call.
  EXPECT_EQ(parent->GetSubEntity(0), made);
  Corvane::IEntityCv* fromEntity = model_->CreateEntityFrom(W("Other"), parent, 1);
  ASSERT_NE(fromEntity, nullptr);
  EXPECT_EQ(fromEntity->GetParent(), static_cast<Corvane::IEntityCv*>(parent));
  EXPECT_EQ(model_->GetEntityCount(), 3);
}

TEST_F(ModelInterfaceTest, DeleteEntityTakesTheStoredName) {
  owner_->CreateEntity(W("Stored"), 0);
  // The name is matched without regard to case here too, so "stored" removes "Stored".
  model_->DeleteEntity(W("stored"));
  EXPECT_EQ(model_->GetEntityCount(), 0);
}

TEST_F(ModelInterfaceTest, ALockedModelRefusesEveryChange) {
  ToEntityCv* parent = owner_->CreateEntity(W("Parent"), 0);
  // The lock has to be tested before the arguments. Without it, the null parent below would give
  // null and the unknown import kind would give cErrCreateFailed; here both must give
  // cErrModelState.
  owner_->SetLocked(1);
  struct Case {
    const char* what;
    std::function<void()> call;
  } cases[] = {
      {"create entity", [&] { model_->CreateEntity(W("n"), W("Parent"), 1); }},
      {"create entity from", [&] { model_->CreateEntityFrom(W("n"), parent, 1); }},
      {"create entity from no parent", [&] { model_->CreateEntityFrom(W("n"), nullptr, 1); }},
      {"delete entity", [&] { model_->DeleteEntity(W("Parent")); }},
      {"import", [&] { model_->Import(W("XYZ"), W("")); }},
  };
  for (const Case& c : cases) EXPECT_EQ(ThrownCode(c.call), cErrModelState) << c.what;
  EXPECT_EQ(owner_->CountEntities(), 1);
  // Unlocking is enough to make the same creation succeed that was refused above.
  owner_->SetLocked(0);
  EXPECT_NE(model_->CreateEntity(W("n"), W("Parent"), 1), nullptr);
}

TEST_F(ModelInterfaceTest, ConcreteSlots) {
  EXPECT_EQ(model_->AsStructure(), owner_.get());
  EXPECT_EQ(model_->GetNameMapManager(), owner_->GetNameMaps());
  EXPECT_NE(model_->GetNameMapManager(), nullptr);
  EXPECT_EQ(model_->CountEntities(), 0);
  // Without a parent no derived entity is made, and the failure is a null result and not a throw.
  ToEntityCv* parent = model_->CreateDerivedEntity(W("p"), nullptr, 0);
  EXPECT_EQ(parent, nullptr);
  parent = owner_->CreateEntity(W("p"), 0);
  EXPECT_EQ(model_->FindEntityByStoredName(W("P")), parent);
  // EntityAt counts from 1, whereas GetEntity counts from 0.
  EXPECT_EQ(model_->EntityAt(1), parent);
  // This member returns its code, while DeleteEntity by name throws the same one.
  EXPECT_EQ(model_->DeleteEntityByName(W("q")), cErrEntityNotFound);
}

TEST(ModelLifetimeTest, DestroyFreesEntitiesAndIgnoresNull) {
  // Destroying null does nothing, so a caller need not test the result of a failed Create first.
  ToStructureCv::Destroy(nullptr);
  ToStructureCv* model = ToStructureCv::Create();
  ASSERT_NE(model, nullptr);
  ToEntityCv* top = model->CreateEntity(W("top"), 0);
  model->CreateSubEntity(W("sub"), top, 0);
  model->AddType(1);
  ToStructureCv::Destroy(model);
}

}  // namespace
