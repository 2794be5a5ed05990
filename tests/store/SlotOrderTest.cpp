// Calls the model and entity interfaces through their slot numbers, as a host compiled elsewhere does.
#include <gtest/gtest.h>

#include "store/ComBase.h"
#include "store/IEntityCv.h"
#include "store/IModelCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

// Member calls of the 32-bit Windows build pass the object in a register.
#if defined(_WIN32) && !defined(_WIN64)
#define SLOT_THISCALL __thiscall
#else
#define SLOT_THISCALL
#endif

namespace {

void* SlotAddress(void* object, int slot) { return (*static_cast<void***>(object))[slot]; }

template <typename R, typename... A>
R Call(void* object, int slot, A... args) {
  using Fn = R(SLOT_THISCALL*)(void*, A...);
  return reinterpret_cast<Fn>(SlotAddress(object, slot))(object, args...);
}

HRESULT CallQueryInterface(void* object, const Corvane::GUID& iid, void** out) {
  using Fn = HRESULT(CV_STDCALL*)(void*, const Corvane::GUID&, void**);
  return reinterpret_cast<Fn>(SlotAddress(object, 0))(object, iid, out);
}

ULONG CallCount(void* object, int slot) {
  using Fn = ULONG(CV_STDCALL*)(void*);
  return reinterpret_cast<Fn>(SlotAddress(object, slot))(object);
}

class SlotOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_->SetSchemaName(W("ASAM19"));
    base_ = owner_->CreateEntity(W("AoBase"), 4);
    base_->SetBaseKind(7);
    owner_->SetSchemaName(W("App"));
    entity_ = owner_->CreateSubEntity(W("Entity"), base_, 5);
    sub_ = owner_->CreateSubEntity(W("Sub"), entity_, 6);
  }

  model_test::ModelPtr owner_ = model_test::NewModel();
  void* model_ = static_cast<Corvane::IModelCv*>(owner_.get());
  ToEntityCv* base_ = nullptr;
  ToEntityCv* entity_ = nullptr;
  ToEntityCv* sub_ = nullptr;
};

TEST_F(SlotOrderTest, ModelSlots) {
  void* out = nullptr;
  EXPECT_EQ(CallQueryInterface(model_, Corvane::IID_IModelCv, &out), 0);
  EXPECT_EQ(out, model_);
  EXPECT_EQ(CallCount(model_, 1), 3u);
  EXPECT_EQ(CallCount(model_, 2), 2u);
  EXPECT_EQ(CallCount(model_, 2), 1u);

  const WideString entityName = W("entity");
  EXPECT_EQ((Call<std::int32_t>(model_, 3)), 3);
  EXPECT_EQ((Call<Corvane::IEntityCv*>(model_, 4, 1)), static_cast<Corvane::IEntityCv*>(entity_));
  EXPECT_EQ((Call<Corvane::IEntityCv*, const WideString&>(model_, 5, entityName)),
            static_cast<Corvane::IEntityCv*>(entity_));
  EXPECT_EQ((Call<Corvane::IEntityCv*, const WideString&>(model_, 6, W("none"))), nullptr);
  const WideString made = W("Made");
  const WideString parent = W("Entity");
  Corvane::IEntityCv* created = Call<Corvane::IEntityCv*, const WideString&, const WideString&, std::int32_t>(
      model_, 7, made, parent, 1);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetParent(), static_cast<Corvane::IEntityCv*>(entity_));
  Corvane::IEntityCv* fromEntity =
      Call<Corvane::IEntityCv*, const WideString&, Corvane::IEntityCv*, std::int32_t>(model_, 8, W("Made2"),
                                                                                      entity_, 1);
  ASSERT_NE(fromEntity, nullptr);
  EXPECT_EQ(owner_->CountEntities(), 5);
  Call<void, const WideString&>(model_, 9, W("Made2"));
  EXPECT_EQ(owner_->CountEntities(), 4);
  EXPECT_EQ(ThrownCode([&] { Call<void, const WideString&>(model_, 9, W("Made2")); }), cErrEntityNotFound);
  EXPECT_EQ(
      ThrownCode([&] { Call<void, const WideString&, const WideString&>(model_, 15, W("XYZ"), W("")); }),
      cErrCreateFailed);
  WideString alias;
  EXPECT_EQ(&(Call<WideString&, WideString&, const WideString&, const WideString&>(model_, 16, alias,
                                                                                   entityName, W("a16"))),
            &alias);
  EXPECT_EQ(Ascii(alias), "a16");
  Call<WideString&, WideString&, const WideString&, const WideString&>(model_, 17, alias, entityName,
                                                                       W("a17"));
  EXPECT_EQ(Ascii(alias), "a17");

  EXPECT_EQ((Call<std::int32_t>(model_, 27)), 4);
  EXPECT_EQ((Call<ToEntityCv*>(model_, 28, 2)), entity_);
  EXPECT_EQ((Call<ToEntityCv*, const WideString&>(model_, 29, W("SUB"))), sub_);
  ToEntityCv* derived =
      Call<ToEntityCv*, const WideString&, ToEntityCv*, std::int32_t>(model_, 30, W("D30"), sub_, 30);
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->GetEntityId(), 30);
  EXPECT_EQ(derived->LastSuperEntity(), sub_);
  ToEntityCv* plain =
      Call<ToEntityCv*, const WideString&, ToEntityCv*, std::int32_t>(model_, 31, W("S31"), sub_, 31);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetEntityId(), 31);
  EXPECT_EQ((Call<ToStructureCv*>(model_, 32)), owner_.get());
  EXPECT_EQ((Call<ToNameMapManager*>(model_, 33)), nullptr);
  EXPECT_EQ((Call<std::int32_t, const WideString&>(model_, 34, W("S31"))), cErrOk);
  EXPECT_EQ((Call<std::int32_t, const WideString&>(model_, 34, W("S31"))), cErrEntityNotFound);
}

TEST_F(SlotOrderTest, ModelDeletingDestructor) {
  ToStructureCv* model = ToStructureCv::Create();
  ASSERT_NE(model, nullptr);
  model->CreateEntity(W("e"), 0);
  // Leak and sanitizer checks see whether slot 26 destroyed and freed the model.
  Call<void, unsigned int>(static_cast<Corvane::IModelCv*>(model), 26, 1u);
}

TEST_F(SlotOrderTest, EntitySlots) {
  void* entity = static_cast<Corvane::IEntityCv*>(entity_);
  void* out = nullptr;
  EXPECT_EQ(CallQueryInterface(entity, Corvane::IID_IEntityCv, &out), 0);
  EXPECT_EQ(out, entity);
  EXPECT_EQ(CallCount(entity, 1), 3u);
  EXPECT_EQ(CallCount(entity, 2), 2u);
  EXPECT_EQ(CallCount(entity, 2), 1u);

  EXPECT_EQ(Ascii(Call<WideString>(entity, 3)), "Entity");
  EXPECT_EQ((Call<std::int32_t>(entity, 19)), 1);
  EXPECT_EQ((Call<Corvane::IEntityCv*>(entity, 20, 0)), static_cast<Corvane::IEntityCv*>(sub_));
  EXPECT_EQ(ThrownCode([&] { Call<Corvane::IEntityCv*>(entity, 20, 1); }), cErrEntityNotFound);
  EXPECT_EQ((Call<Corvane::IEntityCv*>(entity, 21)), static_cast<Corvane::IEntityCv*>(base_));
  EXPECT_EQ((Call<Corvane::IEntityCv*>(entity, 22)), static_cast<Corvane::IEntityCv*>(base_));
  EXPECT_EQ((Call<Corvane::IModelCv*>(entity, 23)), static_cast<Corvane::IModelCv*>(owner_.get()));
  EXPECT_EQ(Ascii(Call<WideString, const WideString&>(entity, 24, W("<oldname/>"))), "Entity");
  Call<void, const WideString&, const WideString&>(entity, 25, W("abstract"), W("true"));
  EXPECT_EQ(entity_->IsAbstract(), 1);
  WideString alias;
  EXPECT_EQ(&(Call<WideString&, WideString&, const WideString&>(entity, 26, alias, W("a26"))), &alias);
  EXPECT_EQ(Ascii(alias), "a26");
  Call<WideString&, WideString&, const WideString&>(entity, 27, alias, W("a27"));
  EXPECT_EQ(Ascii(alias), "a27");
  EXPECT_EQ((Call<std::int32_t>(entity, 28)), 7);
  EXPECT_EQ((Call<Corvane::IModelNamespaceCv*>(entity, 29)), nullptr);
  EXPECT_TRUE((Call<bool, Corvane::IEntityCv*>(entity, 34, base_)));
  EXPECT_FALSE((Call<bool, Corvane::IEntityCv*>(entity, 34, sub_)));
  EXPECT_EQ(&(Call<const WideString&>(entity, 35)), &entity_->GetStoredName());
  EXPECT_EQ(ThrownCode([&] { Call<void>(entity, 36); }), cErrNotImplemented);
  for (int slot : {37, 39, 40, 41}) EXPECT_EQ((Call<std::int32_t>(entity, slot)), 0) << slot;
  EXPECT_EQ((Call<std::int32_t>(entity, 43)), 0);
  EXPECT_EQ(Ascii(Call<const WideString&>(entity, 44)), "Entity");
  EXPECT_EQ((Call<ToAttributeCv*>(entity, 45, 1)), nullptr);
  EXPECT_EQ((Call<std::int32_t, const WideString&>(entity, 46, W("none"))), 0);
  EXPECT_EQ((Call<ToStructureCv*>(entity, 47)), owner_.get());
  EXPECT_EQ((Call<std::int32_t>(entity, 53)), 1);
  EXPECT_EQ((Call<ToEntityCv*>(entity, 54, 1)), sub_);
  EXPECT_EQ((Call<ToEntityCv*>(entity, 55)), base_);
  EXPECT_EQ(Ascii(Call<WideString>(entity, 57)), "App");
  Call<void, std::int32_t>(entity, 58, 0);
  EXPECT_EQ((Call<std::int32_t>(entity, 59)), 0);
  Call<void, std::int32_t>(entity, 58, 3);
  EXPECT_EQ((Call<std::int32_t>(entity, 59)), 3);
}

}  // namespace
