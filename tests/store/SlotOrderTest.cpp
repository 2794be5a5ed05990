// Calls the model and entity interfaces through their slot numbers, as a host compiled elsewhere does.
#include <gtest/gtest.h>

#include "platform/ComBase.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/IModelCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/SlotCalls.h"
#include "support/TrackingAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToValueCv.h"

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

namespace {

// Nothing checks R and A against the method behind the slot, so callers must spell out its exact
// types. A reference parameter has to be given explicitly, because deduction would drop the
// reference and pass a copy. Temporaries bound this way live until the whole call expression ends.
template <typename R, typename... A>
R Call(void* object, int slot, A... args) {
  return support::CallMember<R, A...>(object, slot, args...);
}

// The three IUnknown methods, slots 0 to 2, go through CallUnknown and not through CallMember as
// the other slots do.
HRESULT CallQueryInterface(void* object, const Corvane::GUID& iid, void** out) {
  return support::CallUnknown<HRESULT, const Corvane::GUID&, void**>(object, 0, iid, out);
}

// Slot 1 is AddRef and slot 2 Release; both answer the new count.
ULONG CallCount(void* object, int slot) { return support::CallUnknown<ULONG>(object, slot); }

// Builds a chain of three entities, base_ above entity_ above sub_, with the ids 4, 5 and 6. The
// tests rely on this order when they address entities by index.
class SlotOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_->SetSchemaName(W("ASAM19"));
    base_ = owner_->CreateEntity(W("AoBase"), 4);
    // Only base_ is given the kind, yet slot 28 answers 7 for entity_ as well, which takes it from
    // its parent.
    base_->SetBaseKind(7);
    owner_->SetSchemaName(W("App"));
    entity_ = owner_->CreateSubEntity(W("Entity"), base_, 5);
    sub_ = owner_->CreateSubEntity(W("Sub"), entity_, 6);
  }

  // Must stay declared before model_, whose initializer reads it; members are initialized in the
  // order of declaration.
  model_test::ModelPtr owner_ = model_test::NewModel();
  // The cast to the interface comes before the conversion to void*, because the slot numbers count
  // from the IModelCv table. A void* made straight from the concrete class could point at another
  // base.
  void* model_ = static_cast<Corvane::IModelCv*>(owner_.get());
  ToEntityCv* base_ = nullptr;
  ToEntityCv* entity_ = nullptr;
  ToEntityCv* sub_ = nullptr;
};

TEST_F(SlotOrderTest, ModelSlots) {
  void* out = nullptr;
  EXPECT_EQ(CallQueryInterface(model_, Corvane::IID_IModelCv, &out), 0);
  EXPECT_EQ(out, model_);
  // The owner holds one reference and the query added another, so AddRef answers 3. Two releases
  // leave the owner's 1.
  EXPECT_EQ(CallCount(model_, 1), 3u);
  EXPECT_EQ(CallCount(model_, 2), 2u);
  EXPECT_EQ(CallCount(model_, 2), 1u);

  // Lower case on purpose: slot 5 finds "Entity" whatever the case, as slot 29 does with "SUB".
  const WideString entityName = W("entity");
  EXPECT_EQ((Call<std::int32_t>(model_, 3)), 3);
  // Slot 4 counts from 0 and slot 28 from 1, so index 1 here and index 2 there both give entity_.
  EXPECT_EQ((Call<Corvane::IEntityCv*>(model_, 4, 1)), static_cast<Corvane::IEntityCv*>(entity_));
  EXPECT_EQ((Call<Corvane::IEntityCv*, const WideString&>(model_, 5, entityName)),
            static_cast<Corvane::IEntityCv*>(entity_));
  EXPECT_EQ((Call<Corvane::IEntityCv*, const WideString&>(model_, 6, W("none"))), nullptr);
  const WideString made = W("Made");
  const WideString parent = W("Entity");
  // Slot 7 takes the parent by name and slot 8 by pointer. Together they raise the count from
  // three entities to five.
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
  // The second deletion throws because the first one took the entity out.
  EXPECT_EQ(ThrownCode([&] { Call<void, const WideString&>(model_, 9, W("Made2")); }), cErrEntityNotFound);
  EXPECT_EQ(
      ThrownCode([&] { Call<void, const WideString&, const WideString&>(model_, 15, W("XYZ"), W("")); }),
      cErrCreateFailed);
  WideString alias;
  // The call returns the string it was given, hence the comparison of addresses. The texts "a16"
  // and "a17" tell which of the two neighbouring slots ran.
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
  // The ids 30 and 31 repeat the slot numbers, so a call that reached the wrong slot would not go
  // unnoticed.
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
  EXPECT_EQ((Call<ToNameMapManager*>(model_, 33)), owner_->GetNameMaps());
  // Slot 34 deletes like slot 9 but answers a status code where slot 9 throws.
  EXPECT_EQ((Call<std::int32_t, const WideString&>(model_, 34, W("S31"))), cErrOk);
  EXPECT_EQ((Call<std::int32_t, const WideString&>(model_, 34, W("S31"))), cErrEntityNotFound);
}

TEST_F(SlotOrderTest, ModelDeletingDestructor) {
  // A model of its own, because owner_ destroys the one it holds and would do so a second time.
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
  // As for the model, the successful query has already added one reference, and the two releases
  // return to the starting count of 1.
  EXPECT_EQ(CallCount(entity, 1), 3u);
  EXPECT_EQ(CallCount(entity, 2), 2u);
  EXPECT_EQ(CallCount(entity, 2), 1u);

  // The return type matters as much as the slot: slot 3 returns a string by value, while slots 35
  // and 44 return references.
  EXPECT_EQ(Ascii(Call<WideString>(entity, 3)), "Entity");
  EXPECT_EQ((Call<std::int32_t>(entity, 19)), 1);
  // Children count from 0 in slot 20 and from 1 in slot 54. With a single child, index 1 is
  // therefore an error here and valid there.
  EXPECT_EQ((Call<Corvane::IEntityCv*>(entity, 20, 0)), static_cast<Corvane::IEntityCv*>(sub_));
  EXPECT_EQ(ThrownCode([&] { Call<Corvane::IEntityCv*>(entity, 20, 1); }), cErrEntityNotFound);
  EXPECT_EQ((Call<Corvane::IEntityCv*>(entity, 21)), static_cast<Corvane::IEntityCv*>(base_));
  EXPECT_EQ((Call<Corvane::IEntityCv*>(entity, 22)), static_cast<Corvane::IEntityCv*>(base_));
  EXPECT_EQ((Call<Corvane::IModelCv*>(entity, 23)), static_cast<Corvane::IModelCv*>(owner_.get()));
  EXPECT_EQ(Ascii(Call<WideString, const WideString&>(entity, 24, W("<oldname/>"))), "Entity");
  // The property is set through two strings, and the concrete entity shows that "true" was
  // understood.
  Call<void, const WideString&, const WideString&>(entity, 25, W("abstract"), W("true"));
  EXPECT_EQ(entity_->IsAbstract(), 1);
  WideString alias;
  EXPECT_EQ(&(Call<WideString&, WideString&, const WideString&>(entity, 26, alias, W("a26"))), &alias);
  EXPECT_EQ(Ascii(alias), "a26");
  Call<WideString&, WideString&, const WideString&>(entity, 27, alias, W("a27"));
  EXPECT_EQ(Ascii(alias), "a27");
  EXPECT_EQ((Call<std::int32_t>(entity, 28)), 7);
  EXPECT_EQ((Call<Corvane::IModelNamespaceCv*>(entity, 29)), nullptr);
  // The answer is true for an ancestor and false for a descendant, so the direction of the
  // question is tested too.
  EXPECT_TRUE((Call<bool, Corvane::IEntityCv*>(entity, 34, base_)));
  EXPECT_FALSE((Call<bool, Corvane::IEntityCv*>(entity, 34, sub_)));
  // Compares addresses: the slot must give the entity's own string, not a copy.
  EXPECT_EQ(&(Call<const WideString&>(entity, 35)), &entity_->GetStoredName());
  EXPECT_EQ(ThrownCode([&] { Call<void>(entity, 36); }), cErrNotImplemented);
  // Slot 38 is left out because it needs an attribute; EntityAttributeSlots calls it.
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
  // Two different values are written and read back, so neither can be a default that happened to
  // match.
  Call<void, std::int32_t>(entity, 58, 0);
  EXPECT_EQ((Call<std::int32_t>(entity, 59)), 0);
  Call<void, std::int32_t>(entity, 58, 3);
  EXPECT_EQ((Call<std::int32_t>(entity, 59)), 3);
}

TEST_F(SlotOrderTest, ModelEnumerationAndNamespaceSlots) {
  using Enum = Corvane::IEnumCv*;
  using View = Corvane::IModelNamespaceCv*;
  using Name = const WideString&;
  // Created before "first" although it ends up behind it: slot 11 gives "first" at index 0, so the
  // index does not follow the order of creation.
  Enum second = Call<Enum, Name>(model_, 13, W("second"));
  Enum first = Call<Enum, Name>(model_, 13, W("first"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ((Call<std::int32_t>(model_, 10)), 2);
  EXPECT_EQ((Call<Enum>(model_, 11, 0)), first);
  EXPECT_EQ((Call<Enum, Name>(model_, 12, W("second"))), second);
  Call<void, Name>(model_, 14, W("first"));
  EXPECT_EQ((Call<std::int32_t>(model_, 10)), 1);
  // Deleting a name twice throws, which also shows that the first call removed the right
  // enumeration.
  EXPECT_EQ(ThrownCode([&] { Call<void, Name>(model_, 14, W("first")); }), cErrEnumeration);

  const WideString uri = W("urn:a");
  View view = Call<View, Name, Name>(model_, 18, W("a"), uri);
  ASSERT_NE(view, nullptr);
  // The prefix is new but the URI is taken, so slot 19 answers null. The next call succeeds with a
  // URI of its own.
  EXPECT_EQ((Call<View, Name, Name>(model_, 19, W("b"), uri)), nullptr);
  View other = Call<View, Name, Name>(model_, 19, W("b"), W("urn:b"));
  ASSERT_NE(other, nullptr);
  // Slots 20 and 21 look up by prefix and by URI and throw on a miss; slots 22 and 23 do the same
  // lookups and answer null instead.
  EXPECT_EQ((Call<View, Name>(model_, 20, W("b"))), other);
  EXPECT_EQ((Call<View, Name>(model_, 21, uri)), view);
  EXPECT_EQ(ThrownCode([&] { Call<View, Name>(model_, 20, W("c")); }), cErrModelState);
  EXPECT_EQ((Call<View, Name>(model_, 22, W("c"))), nullptr);
  EXPECT_EQ((Call<View, Name>(model_, 23, W("urn:b"))), other);
  EXPECT_EQ((Call<std::int32_t>(model_, 24)), 2);
  EXPECT_EQ((Call<View>(model_, 25, 1)), other);
  EXPECT_EQ(ThrownCode([&] { Call<View>(model_, 25, 2); }), cErrOutOfRange);
}

// The attribute slots of the entity; default values come from the host's allocator.
class EntityAttributeSlotTest : public SlotOrderTest {
 protected:
  // The tracking allocator is bound before the first entity, attribute or default value is made,
  // so that each value is freed by the allocator it came from.
  void SetUp() override {
    support::UseTrackingHostAllocator();
    SlotOrderTest::SetUp();
  }
  // The order matters: the model goes first and frees its default values, then the count must be
  // 0, and only then is the allocator unbound. The values local to the test body are already gone
  // by now.
  void TearDown() override {
    owner_.reset();
    EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
    BindHostCvAllocators(nullptr, nullptr);
  }
};

TEST_F(EntityAttributeSlotTest, EntityAttributeSlots) {
  using Attr = Corvane::IAttributeCv*;
  using Name = const WideString&;
  using Entity = Corvane::IEntityCv*;
  using Bound = std::int64_t;
  // Each base attribute is named after the slot that will derive from it: b10 serves slot 10, and
  // r12 and r13 below serve the two reference slots.
  for (const char* name : {"b10", "b11", "b30", "b31"}) {
    ASSERT_EQ(base_->AddTypedAttribute(W(name), dtI32, 0, 1, 1), cErrOk);
  }
  for (const char* name : {"r12", "r13"})
    ASSERT_EQ(base_->AddReferenceAttribute(W(name), base_, 1, 0, 0), cErrOk);
  // Fits the two calls together: FindAttributeIndex answers a position from 1, with 0 for a miss,
  // and AttributeAt takes such a position.
  auto baseAttribute = [&](const char* name) -> Attr {
    return base_->AttributeAt(base_->FindAttributeIndex(W(name)));
  };
  Corvane::IEnumCv* kind = owner_->CreateEnum(W("kind"));
  void* entity = static_cast<Corvane::IEntityCv*>(entity_);
  Entity target = sub_;
  const std::int32_t five = 5;
  const ToValueCv none;
  const ToValueCv number(dtI32, 1, &five);

  // Every creator appends one attribute, under the stored name that tells which slot ran.
  const struct {
    // Attributes derived from a base attribute are stored under its name, so slot 10 is given
    // "n10" but stores "b10". The others are stored under the one name they were given.
    const char* stored;
    // The elements of a braced list are evaluated in order, so the attributes are created in table
    // order, and the loop below relies on that for their positions. Bound widens the plain
    // literals to the 64 bits the slots expect.
    Attr made;
  } made[] = {
      {"b10", Call<Attr, Name, Name>(entity, 10, W("n10"), W("b10"))},
      {"b11", Call<Attr, Name, Attr>(entity, 11, W("n11"), baseAttribute("b11"))},
      {"r12", Call<Attr, Name, Name, Entity>(entity, 12, W("n12"), W("r12"), target)},
      {"r13", Call<Attr, Name, Name, Name>(entity, 13, W("n13"), W("r13"), W("Sub"))},
      {"n14", Call<Attr, Name, Name, Bound, Bound, std::int32_t>(entity, 14, W("n14"), W("Sub"), 0, -1, 1)},
      {"n15", Call<Attr, Name, Entity, Bound, Bound, std::int32_t>(entity, 15, W("n15"), target, 0, -1, 2)},
      {"n16", Call<Attr, Name, Corvane::IEnumCv*, Bound, Bound>(entity, 16, W("n16"), kind, 1, 1)},
      {"n17", Call<Attr, Name, std::int32_t, Bound, Bound>(entity, 17, W("n17"), dtR64, 1, 1)},
      {"b30", Call<Attr, Name, Name, const ToValueCv&>(entity, 30, W("n30"), W("b30"), none)},
      {"b31", Call<Attr, Name, Attr, const ToValueCv&>(entity, 31, W("n31"), baseAttribute("b31"), none)},
      {"n32", Call<Attr, Name, Corvane::IEnumCv*, Bound, Bound, const ToValueCv&>(entity, 32, W("n32"), kind,
                                                                                  1, 1, none)},
      {"n33", Call<Attr, Name, std::int32_t, Bound, Bound, const ToValueCv&>(entity, 33, W("n33"), dtI32, 1,
                                                                             1, number)},
  };
  const std::int32_t count = static_cast<std::int32_t>(sizeof made / sizeof made[0]);
  // Twelve, one for each creator: the six attributes of base_ are not counted in.
  EXPECT_EQ((Call<std::int32_t>(entity, 4)), count);
  for (std::int32_t i = 0; i < count; ++i) {
    const WideString stored = W(made[i].stored);
    ASSERT_NE(made[i].made, nullptr) << made[i].stored;
    EXPECT_EQ(Ascii(made[i].made->GetStoredName()), made[i].stored);
    // Slot 5 counts from 0, while slot 38 below answers a position from 1. For the first attribute
    // that is 0 and 1.
    EXPECT_EQ((Call<Attr>(entity, 5, i)), made[i].made) << made[i].stored;
    EXPECT_EQ((Call<Attr, Name>(entity, 7, stored)), made[i].made) << made[i].stored;
    EXPECT_EQ((Call<Attr, Name>(entity, 9, stored)), made[i].made) << made[i].stored;
    EXPECT_EQ((Call<std::int32_t, Attr>(entity, 38, made[i].made)), i + 1) << made[i].stored;
  }
  std::int32_t refType = 0;
  // Entries 4 and 5 come from slots 14 and 15, whose last arguments were 1 and 2. Getting them
  // back shows that the two 64-bit bounds before them did not shift the arguments.
  EXPECT_EQ(made[4].made->GetReferencedEntity(refType), target);
  EXPECT_EQ(refType, 1);
  made[5].made->GetReferencedEntity(refType);
  EXPECT_EQ(refType, 2);
  EXPECT_EQ(made[6].made->GetEnum(), kind);
  EXPECT_EQ(made[7].made->GetDataType(), dtR64);
  EXPECT_EQ(made[10].made->GetEnum(), kind);
  // Entry 11 comes from slot 33, the one creator here that was passed a value and not the empty
  // one.
  EXPECT_TRUE(made[11].made->HasDefaultValue());
  // Slots 6 and 8 search by name, slots 7 and 9 by stored name; for "n17" the two are the same. On
  // a miss slot 6 throws and slot 8 answers null.
  EXPECT_EQ((Call<Attr, Name>(entity, 6, W("n17"))), made[7].made);
  EXPECT_EQ((Call<Attr, Name>(entity, 8, W("n17"))), made[7].made);
  EXPECT_EQ((Call<Attr, Name>(entity, 8, W("none"))), nullptr);
  EXPECT_EQ(ThrownCode([&] { Call<Attr, Name>(entity, 6, W("none")); }), cErrAttributeNotFound);

  // The concrete members answer status codes.
  ToEntityCv* other = owner_->CreateEntity(W("Other"), 0);
  ASSERT_EQ(other->AddTypedAttribute(W("c48"), dtR32, 0, 1, 1), cErrOk);
  // Slot 48 takes over an attribute that belongs to another entity. The second call is refused
  // because entity_ now has a "c48" of its own.
  EXPECT_EQ((Call<std::int32_t, ToAttributeCv*>(entity, 48, other->AttributeAt(1))), cErrOk);
  EXPECT_EQ((Call<std::int32_t, ToAttributeCv*>(entity, 48, other->AttributeAt(1))), cErrAttributeExists);
  EXPECT_EQ((Call<std::int32_t, Name, Corvane::IEnumCv*, std::int32_t, std::int32_t, std::int32_t>(
                entity, 49, W("c49"), kind, 0, 1, 1)),
            cErrOk);
  EXPECT_EQ((Call<std::int32_t, Name, ToEntityCv*, std::int32_t, std::int32_t, std::int32_t>(
                entity, 50, W("c50"), sub_, 1, 0, 0)),
            cErrOk);
  EXPECT_EQ((Call<std::int32_t, Name, std::int32_t, std::int32_t, std::int32_t, std::int32_t>(
                entity, 51, W("c51"), dtI16, 0, 1, 1)),
            cErrOk);
  // Reads the results back through the concrete entity, which shows that each argument reached its
  // place. The attribute made with an enumeration reports dtText.
  EXPECT_EQ(entity_->GetAttributeDataTypeByName(W("c48")), dtR32);
  EXPECT_EQ(entity_->GetAttributeDataTypeByName(W("c49")), dtText);
  EXPECT_EQ(entity_->GetAttributeTargetByName(W("c50"), 1), sub_);
  EXPECT_EQ(entity_->GetAttributeDataTypeByName(W("c51")), dtI16);
  EXPECT_EQ((Call<std::int32_t, Name, Name, std::int32_t>(entity, 52, W("c51"), W("OPTIONAL"), 1)), cErrOk);
  EXPECT_EQ(entity_->GetAttributeProperty(W("c51"), W("OPTIONAL")), 1);
  EXPECT_EQ((Call<std::int32_t, Name, Name, std::int32_t>(entity, 52, W("none"), W("OPTIONAL"), 1)),
            cErrAttributeNotFound);
  // Slot 56 removes an attribute and answers a code; slot 18 below removes one too but throws on a
  // miss.
  EXPECT_EQ((Call<std::int32_t, Name>(entity, 56, W("c49"))), cErrOk);
  EXPECT_EQ((Call<std::int32_t, Name>(entity, 56, W("c49"))), cErrAttributeNotFound);
  Call<void, Name>(entity, 18, W("c48"));
  // Positions count from 1, so 0 means that the attribute is gone.
  EXPECT_EQ(entity_->FindAttributeIndex(W("c48")), 0);
  EXPECT_EQ(ThrownCode([&] { Call<void, Name>(entity, 18, W("c48")); }), cErrAttributeNotFound);
}

}  // namespace
