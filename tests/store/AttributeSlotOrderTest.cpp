// Calls the attribute, enumeration and namespace interfaces by slot number, the way a host compiled
// elsewhere reaches them: through the object's table of functions, with the binary conventions.
#include <gtest/gtest.h>

#include <cstdint>

#include "ModelTestSupport.h"
#include "platform/WinTypes.h"
#include "store/IAttributeCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/SlotCalls.h"
#include "values/StatusCodes.h"

namespace {

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;

using support::CallMember;
using support::CallUnknown;

// Three attributes are added to one entity in a fixed order, and the tests fetch them by position
// counted from 1: "size" is 1, "link" is 2 and "state" is 3. Adding another one ahead of these in
// SetUp shifts the positions.
class AttributeSlotOrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_ = ToStructureCv::Create();
    ASSERT_NE(model_, nullptr);
    target_ = model_->CreateEntity(W("Target"), 1);
    entity_ = model_->CreateEntity(W("Owner"), 2);
    enum_ = model_->CreateEnum(W("kind"));
    // The last three arguments are the sequence flag and the stored bounds. Flag 1 with bounds 0
    // and 0 is what the attribute later reports as 0 to -1, that is, unbounded.
    ASSERT_EQ(entity_->AddTypedAttribute(W("size"), dtI32, 1, 0, 0), 0);
    ASSERT_EQ(entity_->AddReferenceAttribute(W("link"), target_, 0, 0, 1), 0);
    ASSERT_EQ(entity_->AddEnumAttribute(W("state"), enum_, 0, 1, 1), 0);
  }
  // Destroying the model is the whole cleanup; the entity, attribute and enumeration pointers are
  // not released one by one.
  void TearDown() override { ToStructureCv::Destroy(model_); }

  ToStructureCv* model_ = nullptr;
  ToEntityCv* target_ = nullptr;
  ToEntityCv* entity_ = nullptr;
  Corvane::IEnumCv* enum_ = nullptr;
};

TEST_F(AttributeSlotOrderTest, AttributeSlots) {
  Corvane::IAttributeCv* size = entity_->AttributeAt(1);
  Corvane::IAttributeCv* link = entity_->AttributeAt(2);
  Corvane::IAttributeCv* state = entity_->AttributeAt(3);
  void* s = size;
  void* out = nullptr;
  // The first three slots are the IUnknown methods and go through CallUnknown, while later slots
  // use CallMember. The count runs 1 at the start, 2 after the query, 3 after slot 1, then 2 and
  // 1, so the test leaves it as it found it.
  EXPECT_EQ((CallUnknown<HRESULT, const Corvane::GUID*, void**>(s, 0, &Corvane::IID_IAttributeCv, &out)), 0);
  EXPECT_EQ(out, s);
  EXPECT_EQ(CallUnknown<ULONG>(s, 1), 3u);
  EXPECT_EQ(CallUnknown<ULONG>(s, 2), 2u);
  EXPECT_EQ(CallUnknown<ULONG>(s, 2), 1u);

  EXPECT_EQ(CallMember<std::int32_t>(s, 5), dtI32);
  // Both start at 7, a value that is neither expected answer, so a slot that writes nothing is
  // noticed.
  std::int64_t minimum = 7;
  std::int64_t maximum = 7;
  CallMember<void, std::int64_t*, std::int64_t*>(s, 6, &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, -1);
  EXPECT_TRUE(CallMember<bool>(s, 7));
  EXPECT_FALSE(CallMember<bool>(s, 8));
  EXPECT_EQ(CallMember<Corvane::IAttributeCv*>(s, 9), nullptr);
  EXPECT_EQ(CallMember<Corvane::IEnumCv*>(state, 10), enum_);
  std::int32_t refType = 0;
  EXPECT_EQ((CallMember<Corvane::IEntityCv*, std::int32_t*>(link, 11, &refType)),
            static_cast<Corvane::IEntityCv*>(target_));
  EXPECT_EQ(refType, 2);
  EXPECT_EQ(CallMember<Corvane::IAttributeCv*>(link, 12), nullptr);
  EXPECT_EQ(CallMember<Corvane::IEntityCv*>(s, 15), static_cast<Corvane::IEntityCv*>(entity_));
  EXPECT_FALSE(CallMember<bool>(s, 19));
  // Slot 18 returns nothing, so slot 19 is read before and after it to show the change. Slot 20
  // must still answer false, which tells it apart from its neighbour.
  CallMember<void>(s, 18);
  EXPECT_TRUE(CallMember<bool>(s, 19));
  EXPECT_FALSE(CallMember<bool>(s, 20));
  EXPECT_EQ(CallMember<const WideString*>(s, 22)->Compare(W("size")), 0);
  EXPECT_EQ(CallMember<const WideString*>(s, 23)->Compare(W("size")), 0);
  EXPECT_EQ(*CallMember<const std::int32_t*>(s, 24), 0);
  // Addresses are compared here, not text: the slot has to hand out the attribute's own stored
  // string. A returned reference crosses the table as a pointer.
  EXPECT_EQ(CallMember<const WideString*>(s, 26), &static_cast<ToAttributeCv*>(size)->StoredName());
  const auto* block = CallMember<const Corvane::AttributeTypeBlockCv*>(s, 27);
  EXPECT_EQ(block->dataType, dtI32);
  EXPECT_EQ(block->sequenceFlag, 1);
  // These are the 32-bit bounds as stored, so the upper one is 0 here where slot 6 gave -1 for the
  // same attribute.
  std::int32_t storedMin = 9;
  std::int32_t storedMax = 9;
  CallMember<void, std::int32_t*, std::int32_t*>(s, 28, &storedMin, &storedMax);
  EXPECT_EQ(storedMin, 0);
  EXPECT_EQ(storedMax, 0);
  EXPECT_EQ(CallMember<ToEntityCv*>(s, 29), entity_);
  EXPECT_EQ(CallMember<std::int32_t>(link, 30), 1);
  EXPECT_EQ((CallMember<ToEntityCv*, std::int32_t>(link, 31, 1)), target_);
  const WideString back = W("back");
  // The call has no result to check; its effect is read at the end of the test through
  // GetInverseName.
  CallMember<void, const WideString*>(link, 33, &back);
  // Property index 10 is just past the end and is refused, while 9 is the last one accepted. The 1
  // written to index 9 is what slot 37 then returns.
  EXPECT_EQ((CallMember<std::int32_t, std::int32_t, std::int32_t>(s, 34, 10, 1)), cErrNotApplicable);
  EXPECT_EQ((CallMember<std::int32_t, std::int32_t, std::int32_t>(s, 34, 9, 1)), 0);
  EXPECT_EQ(CallMember<std::int32_t>(s, 37), 1);
  CallMember<void, std::int32_t>(s, 35, 0);
  EXPECT_FALSE(CallMember<bool>(s, 36));
  EXPECT_EQ(CallMember<void*>(s, 38), nullptr);
  EXPECT_EQ(static_cast<ToAttributeCv*>(link)->GetInverseName().Compare(W("back")), 0);
}

TEST_F(AttributeSlotOrderTest, EnumerationSlots) {
  void* e = enum_;
  WideString a = W("a");
  WideString b = W("b");
  // The model's list and the attribute "state" hold one reference each.
  EXPECT_EQ(CallUnknown<ULONG>(e, 1), 3u);
  // This gives back the reference just taken, so the two owners' references stay intact for
  // teardown.
  EXPECT_EQ(CallUnknown<ULONG>(e, 2), 2u);
  // Three slots add an item: by name alone, by name with a value, and by name with a pointer to a
  // value. Afterwards "b" maps to 10, and index 2, counted from 0, holds the 20 passed by pointer.
  CallMember<void, const WideString*>(e, 10, &a);
  CallMember<void, const WideString*, std::int32_t>(e, 11, &b, 10);
  const std::int32_t twenty = 20;
  WideString c = W("c");
  CallMember<void, const WideString*, const std::int32_t*>(e, 12, &c, &twenty);
  EXPECT_EQ((CallMember<std::int32_t, const WideString*>(e, 6, &b)), 10);
  EXPECT_EQ(CallMember<std::int32_t>(e, 7), 3);
  EXPECT_EQ((CallMember<std::int32_t, std::int32_t>(e, 9, 2)), 20);
  EXPECT_EQ(CallMember<Corvane::IModelCv*>(e, 13), static_cast<Corvane::IModelCv*>(model_));
  EXPECT_FALSE(CallMember<bool>(e, 14));
  // The enumeration was created directly on the model, so it has no namespace to return.
  EXPECT_EQ(CallMember<Corvane::IModelNamespaceCv*>(e, 15), nullptr);
  // Slot 16 finds item "a" when asked for "A", so letter case does not matter. Slot 17 checks
  // values instead: 20 belongs to "c", and 21 belongs to no item.
  WideString upper = W("A");
  EXPECT_TRUE((CallMember<bool, const WideString*>(e, 16, &upper)));
  EXPECT_TRUE((CallMember<bool, std::int32_t>(e, 17, 20)));
  EXPECT_FALSE((CallMember<bool, std::int32_t>(e, 17, 21)));
}

TEST_F(AttributeSlotOrderTest, NamespaceSlots) {
  Corvane::IModelNamespaceCv* view = model_->CreateNamespace(W("p"), W("urn:p"));
  void* v = view;
  WideString name = W("e");
  WideString prefix = W("p");
  WideString uri = W("urn:p");
  // Both counts start at 0 although the model already holds two entities and an enumeration,
  // because the view counts its own elements and not the model's.
  EXPECT_EQ(CallMember<std::int32_t>(v, 3), 0);
  EXPECT_EQ(CallMember<std::int32_t>(v, 10), 0);
  auto* made = CallMember<Corvane::IEnumCv*, const WideString*>(v, 13, &name);
  EXPECT_EQ(CallMember<std::int32_t>(v, 10), 1);
  // Access by index and by name must both return the very object that slot 13 made.
  EXPECT_EQ((CallMember<Corvane::IEnumCv*, std::int32_t>(v, 11, 0)), made);
  EXPECT_EQ((CallMember<Corvane::IEnumCv*, const WideString*>(v, 12, &name)), made);
  // "e" is an enumeration, so asking for an entity of that name yields null.
  EXPECT_EQ((CallMember<Corvane::IEntityCv*, const WideString*>(v, 6, &name)), nullptr);
  EXPECT_EQ((CallMember<Corvane::IModelNamespaceCv*, const WideString*>(v, 22, &prefix)), view);
  EXPECT_EQ((CallMember<Corvane::IModelNamespaceCv*, const WideString*>(v, 23, &uri)), view);
  EXPECT_EQ(CallMember<std::int32_t>(v, 24), 1);
  EXPECT_EQ((CallMember<Corvane::IModelNamespaceCv*, std::int32_t>(v, 25, 0)), view);
  EXPECT_EQ(CallMember<Corvane::IModelCv*>(v, 28), static_cast<Corvane::IModelCv*>(model_));
  WideString sub = W("Sub");
  WideString parent = W("Owner");
  // The parent "Owner" was made outside the namespace and is still found. The count afterwards is
  // 1, so the parent is not drawn into the view.
  auto* entity = CallMember<Corvane::IEntityCv*, const WideString*, const WideString*, std::int32_t>(
      v, 7, &sub, &parent, 1);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(CallMember<std::int32_t>(v, 3), 1);
  EXPECT_EQ((CallMember<Corvane::IEntityCv*, std::int32_t>(v, 4, 0)), entity);
  EXPECT_EQ((CallMember<Corvane::IEntityCv*, const WideString*>(v, 5, &sub)), entity);
}

}  // namespace
