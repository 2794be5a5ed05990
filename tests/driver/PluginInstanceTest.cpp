// The instance identifier handed to the host: counting, identity, and its slots as a host calls them.
#include <gtest/gtest.h>

#include <cstdint>

#include "driver/ToIPluginInstanceImp.h"
#include "platform/ComBase.h"
#include "platform/TaskAlloc.h"
#include "store/IEntityCv.h"
#include "store/IModelCv.h"
#include "store/ModelTestSupport.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/OtherObject.h"
#include "support/SlotCalls.h"
#include "support/TaskAllocFailure.h"
#include "support/TrackingAllocator.h"
#include "values/BasicValueArray.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"
#include "values/ToValueCv.h"

namespace {

using Corvane::IPluginInstanceCv;
using Corvane::ToIPluginInstanceImp;
using support::CallMember;
using support::CallUnknown;

// Checks the plug-in instance identifier from creation to release: its reference count, its notion
// of sameness, its slots called by number, its behavior when memory runs out, and the factories
// and array comparison around it. Make hands each test an object that carries one reference, and
// the test has to give that reference back with Release or the helper. Some tests also change
// shared settings, namely the failing task allocator, the host allocators and the reference
// comparison. These are put back before the test ends, so the order of tests does not matter to
// them.
WideString W(const char* ascii) { return WideString(ascii); }

// The caller owns the single reference of the result. The status starts at -1 so that the check
// for 0 passes when Create has really written it.
IPluginInstanceCv* Make(const char* firstText, std::int32_t id, const char* entityName) {
  std::int32_t status = -1;
  IPluginInstanceCv* instance = ToIPluginInstanceImp::Create(W(firstText), id, W(entityName), &status);
  EXPECT_NE(instance, nullptr);
  EXPECT_EQ(status, 0);
  return instance;
}

TEST(PluginInstanceTest, CountsReferencesAndFreesItselfAtZero) {
  IPluginInstanceCv* instance = Make("key", 7, "Meas");
  // Create leaves the count at 1, so the answers run 2, 1, 0.
  EXPECT_EQ(instance->AddRef(), 2u);
  EXPECT_EQ(instance->Release(), 1u);
  EXPECT_EQ(instance->Release(), 0u);  // freed; the sanitizer leg sees any use after this

  instance = Make("key", 7, "Meas");
  void* out = nullptr;
  // Both identifiers must yield the object's own address, as COM compares objects by their
  // IUnknown pointer.
  EXPECT_EQ(instance->QueryInterface(Corvane::IID_IUnknown, &out), 0);
  EXPECT_EQ(out, static_cast<void*>(instance));
  EXPECT_EQ(instance->QueryInterface(Corvane::IID_IPluginInstanceCv, &out), 0);
  EXPECT_EQ(out, static_cast<void*>(instance));
  const Corvane::GUID modelIid = Corvane::GuidFromText("43580cd3-efff-43ba-bb8f-d0b6b26874da");
  // The pointer still holds the instance from the query before, so finding null here proves that a
  // refused query clears it.
  EXPECT_EQ(instance->QueryInterface(modelIid, &out), Corvane::kNoInterface);
  EXPECT_EQ(out, nullptr);
  // One reference from Make and two from the answered queries make 3; the refused query added
  // none. This call leaves 2, which the next two calls take to 0.
  EXPECT_EQ(instance->Release(), 2u) << "each answered query added one";
  instance->Release();
  instance->Release();
}

TEST(PluginInstanceTest, IsSameByIdAndEntityNameWithCompatibleBoundObjects) {
  // These supply two distinct addresses to bind. The interface takes them as void pointers, so
  // their types play no part.
  int one = 1;
  int two = 2;
  struct Side {
    const char* firstText;
    std::int32_t id;
    const char* entityName;
    void* bound;
  };
  struct Case {
    const char* shows;
    Side a;
    Side b;
    bool same;
  } cases[] = {
      {"same id and name, first texts apart", {"x", 5, "Meas", nullptr}, {"y", 5, "Meas", nullptr}, true},
      {"one side bound", {"", 5, "Meas", &one}, {"", 5, "Meas", nullptr}, true},
      {"the same bound object", {"", 5, "Meas", &one}, {"", 5, "Meas", &one}, true},
      {"different bound objects", {"", 5, "Meas", &one}, {"", 5, "Meas", &two}, false},
      {"names apart in case", {"", 5, "Meas", nullptr}, {"", 5, "MEAS", nullptr}, false},
      {"ids apart", {"", 5, "Meas", nullptr}, {"", 6, "Meas", nullptr}, false},
  };
  for (const Case& c : cases) {
    IPluginInstanceCv* a = Make(c.a.firstText, c.a.id, c.a.entityName);
    IPluginInstanceCv* b = Make(c.b.firstText, c.b.id, c.b.entityName);
    a->SetBoundObject(c.a.bound);
    b->SetBoundObject(c.b.bound);
    // Asked from both sides because the answer must not depend on which identifier is the
    // receiver, above all in the row where one side alone is bound.
    EXPECT_EQ(a->IsSame(b), c.same) << c.shows;
    EXPECT_EQ(b->IsSame(a), c.same) << c.shows;
    a->Release();
    b->Release();
  }
  IPluginInstanceCv* alone = Make("", 1, "Meas");
  EXPECT_FALSE(alone->IsSame(nullptr));
  alone->Release();
}

TEST(PluginInstanceTest, SlotsAsAHostCallsThem) {
  IPluginInstanceCv* instance = Make("first", 42, "Meas");
  // Going through a bare pointer and slot numbers pins the order of the virtual functions.
  // Reordering them would still compile, yet a host that calls by position would land in the wrong
  // function.
  void* object = instance;
  // Slots 0 to 2: the callee removes the arguments, the object comes first.
  void* out = nullptr;
  EXPECT_EQ(
      (CallUnknown<HRESULT, const Corvane::GUID&, void**>(object, 0, Corvane::IID_IPluginInstanceCv, &out)),
      0);
  EXPECT_EQ(out, object);
  // Make gave 1 and the query through slot 0 made it 2, so this answers 3. The two releases below
  // return to 1, which the last line of the test gives back.
  EXPECT_EQ(CallUnknown<ULONG>(object, 1), 3u);
  EXPECT_EQ(CallUnknown<ULONG>(object, 2), 2u);
  EXPECT_EQ(CallUnknown<ULONG>(object, 2), 1u);

  // Slots 3 to 10: member calls.
  WideString text;
  // The getter fills the caller's text and returns that same object; comparing addresses tells it
  // from a returned copy.
  EXPECT_EQ(&(CallMember<WideString&, WideString&>(object, 3, text)), &text);
  EXPECT_EQ(LocalString(text), LocalString("first"));
  EXPECT_EQ((CallMember<std::int32_t>(object, 4)), 42);
  CallMember<WideString&, WideString&>(object, 5, text);
  EXPECT_EQ(LocalString(text), LocalString("Meas"));
  // Slot 6 throws while nothing is bound, whereas slot 8 answers null in the same state. Once slot
  // 9 has bound an object, both return its address.
  EXPECT_EQ(model_test::ThrownCode([&] { instance->GetBoundObject(); }), cErrNotBound) << "slot 6 without a bound object";
  const WideString replaced = W("second");
  EXPECT_EQ((CallMember<std::int32_t, const WideString&>(object, 7, replaced)), 0);
  EXPECT_EQ(LocalString(instance->GetFirstText(text)), LocalString("second"));
  EXPECT_EQ((CallMember<void*>(object, 8)), nullptr);
  int bound = 0;
  EXPECT_EQ((CallMember<void*, void*>(object, 9, &bound)), static_cast<void*>(&bound));
  EXPECT_EQ((CallMember<void*>(object, 8)), static_cast<void*>(&bound));
  EXPECT_EQ((CallMember<void*>(object, 6)), static_cast<void*>(&bound));
  // The twin lacks both the first text and the bound object, and is still the same: id 42 and
  // "Meas" agree, and one bound side does not conflict with an unbound one.
  IPluginInstanceCv* twin = Make("", 42, "Meas");
  EXPECT_TRUE((CallMember<bool, IPluginInstanceCv*>(object, 10, twin)));
  EXPECT_FALSE((CallMember<bool, IPluginInstanceCv*>(object, 10, nullptr)));
  twin->Release();
  instance->Release();
}

TEST(PluginInstanceTest, CreateAnswers81WhenMemoryRunsOut) {
  // The probing temporary is gone once the condition has been evaluated, so it does not reach into
  // the loop below.
  if (!support::FailingFrom(-1).Active()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  const WideString first = W("first text");
  const WideString entity = W("Meas");
  // Taken after the two texts are built, so that their memory belongs to the baseline.
  const long before = platform::TaskAllocLiveBlocks();
  // Each round moves the first failing allocation one further: n = 0 fails at once, n = 1 at the
  // second, until Create gets through. That way each allocation inside Create has its turn to
  // fail.
  for (int n = 0;; ++n) {
    std::int32_t status = -1;
    ToIPluginInstanceImp* instance = nullptr;
    {
      // The inner block confines the failure to Create; the checks and the Release that follow run
      // with a working allocator.
      support::FailingFrom failing(n);
      instance = ToIPluginInstanceImp::Create(first, 1, entity, &status);
    }
    if (instance != nullptr) {
      EXPECT_EQ(status, 0);
      EXPECT_GT(n, 0) << "the identifier's texts need task memory";
      instance->Release();
      break;
    }
    EXPECT_EQ(status, cErrOutOfMemory) << n;
    EXPECT_EQ(platform::TaskAllocLiveBlocks(), before) << n;
    // Stops the otherwise endless loop if Create keeps failing.
    ASSERT_LT(n, 10);
  }
  EXPECT_EQ(platform::TaskAllocLiveBlocks(), before);
}

TEST(PluginInstanceTest, FactoriesAndTheReleaseHelper) {
  std::int32_t status = -1;
  IPluginInstanceCv* plain = Corvane::CreatePluginInstance(W("t"), 3, W("Meas"), &status);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(plain->GetId(), 3);
  Corvane::ReleasePluginInstance(plain);
  Corvane::ReleasePluginInstance(nullptr);

  ToStructureCv* model = ToStructureCv::Create();
  Corvane::IEntityCv* entity = model->CreateEntity(W("Meas"), 1);
  // Starting from a failure code and a known text makes it visible which of the two a call writes.
  Corvane::ToIntMsgCv result(cErrFailed, W("text"));
  IPluginInstanceCv* bound = Corvane::CreatePluginInstanceFor(W("t"), 4, entity, &result);
  ASSERT_NE(bound, nullptr);
  WideString name;
  EXPECT_EQ(LocalString(bound->GetEntityName(name)), LocalString("Meas"));
  EXPECT_EQ(bound->PeekBoundObject(), static_cast<void*>(entity));
  EXPECT_EQ(result.GetCode(), cErrFailed) << "success leaves the status alone";
  // The entity belongs to the model, so the identifier bound to it is released before the model is
  // destroyed.
  bound->Release();
  EXPECT_EQ(Corvane::CreatePluginInstanceFor(W("t"), 4, nullptr, &result), nullptr);
  EXPECT_EQ(result.GetCode(), cErrNotExternal);
  EXPECT_EQ(LocalString(result.Text()), LocalString("text")) << "the code alone is assigned";
  ToStructureCv::Destroy(model);
}

TEST(PluginInstanceTest, ReferenceArraysCompareIdentifiersByIdAndName) {
  support::TrackingAllocator::Reset();
  BindHostCvAllocators(&support::TrackingCvNew, &support::TrackingCvDelete);
  Corvane::InstallPluginInstanceEquality();
  IPluginInstanceCv* a = Make("x", 5, "Meas");
  IPluginInstanceCv* b = Make("y", 5, "Meas");
  IPluginInstanceCv* c = Make("x", 5, "MEAS");
  // Any IUnknown object may stand in a reference array; one of another kind is compared by identity.
  support::OtherObject other;
  Corvane::IUnknown* first[1] = {a};
  Corvane::IUnknown* second[1] = {b};
  Corvane::IUnknown* third[1] = {c};
  Corvane::IUnknown* fourth[1] = {&other};
  // Separate objects with different first texts, equal through the installed comparison because id
  // 5 and "Meas" match. The third one differs in the case of its name alone.
  EXPECT_TRUE(ToValueCv(dtReference, 1, first) == ToValueCv(dtReference, 1, second));
  EXPECT_FALSE(ToValueCv(dtReference, 1, first) == ToValueCv(dtReference, 1, third));
  EXPECT_FALSE(ToValueCv(dtReference, 1, first) == ToValueCv(dtReference, 1, fourth));
  // The same pair in the other order, so that the foreign object is also met on the left side.
  EXPECT_FALSE(ToValueCv(dtReference, 1, fourth) == ToValueCv(dtReference, 1, first));
  SetReferenceEqualityCv(nullptr);
  // The temporary arrays are gone by now, so an answer of 0 shows that comparing left no reference
  // behind.
  for (IPluginInstanceCv* instance : {a, b, c}) EXPECT_EQ(instance->Release(), 0u) << "no reference kept";
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), 0);
  BindHostCvAllocators(nullptr, nullptr);
}

}  // namespace
