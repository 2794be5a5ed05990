// The instance and value requests through the exports, against the test
// plug-in's scripted store: what reaches the plug-in, what the host gets back,
// and who frees what when the plug-in misbehaves.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/DriverModuleFixture.h"
#include "driver/IPluginInstanceCv.h"
#include "store/BaseModelUri.h"
#include "store/ModelTestSupport.h"
#include "support/hostmodel/HostModel.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToTimeCv.h"
#include "values/ToValueCv.h"

namespace drivertest {
namespace {

using Corvane::IAttributeCv;
using Corvane::IEntityCv;
using Corvane::IPluginInstanceCv;
using Corvane::ISelectionCv;
using support::StoreInstance;
using support::StoreValues;

// Drives the exported request functions of the driver and checks both ends of each request. A test
// scripts control_ with stored instances, values or prepared answers, calls an export, then
// compares the host's arguments with the calls the plug-in recorded. The fixture supplies a host
// model with entity "Meas" and attribute "speed", plus a bound driver. Identifiers fetched by key
// go into held_ and are released at teardown, while those delivered in arrays must be released by
// the test itself. Buffers come from a tracking allocator, so some tests can also check who owns
// what.
class Selection : public ISelectionCv {
 public:
  explicit Selection(const char* text) : text_(text) {}
  void GetSelectionText(WideString* text) override { *text = text_; }

 private:
  WideString text_;
};

// Holds the host side of a request: the model, its entity and attribute, the driver and the
// identifiers still to be released. SetUp runs the base fixture first and binds the driver last;
// TearDown goes the opposite way.
class RequestsTest : public DriverModuleTest {
 protected:
  void SetUp() override {
    DriverModuleTest::SetUp();
    // The host's own value arrays in this program use the same allocator as the driver.
    BindHostCvAllocators(&support::TrackingCvNew, &support::TrackingCvDelete);
    host_.Import(W("ASAM"), W(""));
    measurement_ = host_.CreateEntity(W("Meas"), W("aoany"), 1);
    speed_ = measurement_->CreateAttribute(W("speed"), dtR64, 0, -1);
    driver_ = BoundDriver();
  }
  void TearDown() override {
    // Identifiers go back while the driver and its module are still in place; the base teardown
    // has to come last.
    for (IPluginInstanceCv* instance : held_) instance->Release();
    if (driver_ != nullptr) Delete(driver_);
    DriverModuleTest::TearDown();
  }

  // The instances of "Meas" that the store holds: ids 1 to n.
  void StoreInstances(std::int32_t n) {
    for (std::int32_t id = 1; id <= n; ++id)
      control_->AddInstance(StoreInstance{"Meas", id, "row" + std::to_string(id)});
  }

  // Lists with no selection and the fixed pass-through word 5, which one test looks for on the
  // plug-in's side. Without an outWord a local takes its place. The identifiers in the returned
  // array are the caller's to release.
  ToValueCv List(std::int32_t count, ToIntMsgCv& status, std::int32_t* outWord = nullptr) {
    ToValueCv instances;
    std::int32_t word = -1;
    Export<GetInstanceFn>("ZAM_102_GetInstance")(driver_, measurement_, nullptr, 5, count,
                                                 outWord != nullptr ? outWord : &word, &instances, &status);
    return instances;
  }

  // The first instance of the store as the host gets it; the fixture releases it.
  IPluginInstanceCv* Instance(std::int32_t id = 1) {
    ToIntMsgCv status;
    IPluginInstanceCv* found = nullptr;
    const WideString key = W(support::TestPluginControl::KeyOf("Meas", id).c_str());
    Export<ByKeyFn>("ZAM_102_GetInstanceByPersistentInstanceKey")(driver_, &key, &found, &status);
    EXPECT_EQ(status.GetCode(), 0);
    if (found != nullptr) held_.push_back(found);
    // Forgets the lookup just made, so a test can read its own first request as calls.at(0).
    control_->calls.clear();
    return found;
  }

  // Exceptions from the export pass through here; the test for a value without an attribute relies
  // on that.
  void Read(IPluginInstanceCv* instance, ToAttrValueCv& value, ToIntMsgCv& status) {
    Export<GetValuesFn>("ZAM_102_GetValues")(driver_, instance, &value, &status);
  }

  support::HostModel host_{WideString(Corvane::kBaseModelUri.CStr())};
  IEntityCv* measurement_ = nullptr;
  IAttributeCv* speed_ = nullptr;
  IPluginInterfaceCv* driver_ = nullptr;
  // Each entry stands for one reference that TearDown gives back, so an identifier pushed here
  // must not be released by the test as well.
  std::vector<IPluginInstanceCv*> held_;
};

// The getter writes into the local text and returns it, so the conversion to a narrow string
// happens before that text goes away.
std::string EntityOf(IPluginInstanceCv* instance) {
  WideString name;
  return N(instance->GetEntityName(name));
}

std::string FirstTextOf(IPluginInstanceCv* instance) {
  WideString text;
  return N(instance->GetFirstText(text));
}

// Releases the identifiers of a reference array the host received.
void ReleaseAll(ToValueCv& instances) { instances.ReleaseAll(); }

TEST_F(RequestsTest, CountInstancesNamesTheStoresEntityAndTheSelection) {
  StoreInstances(3);
  Selection selection("speed > 3");
  struct Case {
    const char* shows;
    ISelectionCv* selection;
    const char* text;
  } const cases[] = {{"with a selection", &selection, "speed > 3"}, {"without one", nullptr, ""}};
  for (const Case& c : cases) {
    // Cleared for each row, or the second row would find two calls and read the first row's texts.
    control_->calls.clear();
    std::int32_t count = -1;
    // The "host" text is there to be found in the plug-in's record, which shows that the host's
    // status travels along with the request.
    ToIntMsgCv status(cErrOk, W("host"));
    Export<CountInstancesFn>("ZAM_102_CountInstances")(driver_, measurement_, c.selection, &count, &status);
    EXPECT_EQ(status.GetCode(), 0) << c.shows;
    EXPECT_EQ(count, 3) << c.shows;
    ASSERT_EQ(control_->calls.size(), 1u) << c.shows;
    EXPECT_EQ(control_->calls[0].texts, (std::vector<std::string>{"Meas", c.text})) << c.shows;
    EXPECT_EQ(control_->calls[0].numbers, (std::vector<long long>{0})) << c.shows;
    EXPECT_EQ(control_->calls[0].statusText, "host") << c.shows;
  }
  // Answers are scripted under the name of the plug-in's function and replace what the store would
  // say. Code and text must both arrive at the host.
  control_->answers["IndCountInstances"] = Answer(14, "no such selection");
  ToIntMsgCv status;
  std::int32_t count = 0;
  Export<CountInstancesFn>("ZAM_102_CountInstances")(driver_, measurement_, nullptr, &count, &status);
  EXPECT_EQ(status.GetCode(), 14);
  EXPECT_EQ(N(status.Text()), "no such selection");
}

TEST_F(RequestsTest, GetInstanceHandsOutIdentifiersOfTheStoresInstances) {
  StoreInstances(3);
  ToIntMsgCv status;
  std::int32_t outWord = -1;
  // Three rows are stored and two are asked for, so ids 1 and 2 come back. The out word starts at
  // -1, so the 7 must come from the call.
  ToValueCv instances = List(2, status, &outWord);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(outWord, 7) << "the plug-in's out word reaches the host";
  ASSERT_EQ(instances.GetType(), dtReference);
  ASSERT_EQ(instances.GetCount(), 2);
  // A reference array stores IUnknown pointers. Casting down to the identifier type is valid here
  // because the list request fills it with identifiers.
  auto** objects = static_cast<Corvane::IUnknown**>(instances.GetData());
  for (std::int32_t i = 0; i < 2; ++i) {
    auto* instance = static_cast<IPluginInstanceCv*>(objects[i]);
    EXPECT_EQ(instance->GetId(), i + 1);
    EXPECT_EQ(EntityOf(instance), "Meas");
    EXPECT_EQ(FirstTextOf(instance), "row" + std::to_string(i + 1));
  }
  const support::PluginCall call = control_->CallsOf("IndGetInstance").at(0);
  EXPECT_EQ(call.texts, (std::vector<std::string>{"Meas", ""}));
  EXPECT_EQ(call.numbers, (std::vector<long long>{5, 2})) << "pass-through word and count unchanged";
  // Each identifier starts with one reference, the host's.
  EXPECT_EQ(objects[0]->AddRef(), 2u);
  // Undoes the AddRef above, so that ReleaseAll finds one reference on each identifier and frees
  // it.
  objects[0]->Release();
  ReleaseAll(instances);
}

TEST_F(RequestsTest, GetInstanceCountsFirstAboveTenMillion) {
  StoreInstances(2);
  // Pins the limit from both sides: 10000000 goes to the plug-in as it is, while 10000001 triggers
  // a counting call, whose answer of 2 becomes the count asked for.
  struct Case {
    const char* shows;
    std::int32_t count;
    bool counted;
    long long asked;
  } const cases[] = {
      {"exactly ten million is a count", 10000000, false, 10000000},
      {"above it means all: counted first", 10000001, true, 2},
  };
  for (const Case& c : cases) {
    control_->calls.clear();
    ToIntMsgCv status;
    ToValueCv instances = List(c.count, status);
    EXPECT_EQ(status.GetCode(), 0) << c.shows;
    EXPECT_EQ(control_->CallsOf("IndCountInstances").size(), c.counted ? 1u : 0u) << c.shows;
    ASSERT_EQ(control_->CallsOf("IndGetInstance").size(), 1u) << c.shows;
    EXPECT_EQ(control_->CallsOf("IndGetInstance")[0].numbers.at(1), c.asked) << c.shows;
    // Either way the host gets the two stored rows, whatever number was asked for.
    EXPECT_EQ(instances.GetCount(), 2) << c.shows;
    ReleaseAll(instances);
  }
}

TEST_F(RequestsTest, GetInstanceEndsEarlyWhenNothingIsCountedOrTheCountIsNegative) {
  // Nothing counted: the out word is 0 and the plug-in is not asked to list.
  ToIntMsgCv status;
  std::int32_t outWord = -1;
  // No instance is stored in this test, and 20000000 lies above the limit, so counting runs first
  // and finds 0.
  ToValueCv instances = List(20000000, status, &outWord);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(outWord, 0);
  EXPECT_TRUE(control_->CallsOf("IndGetInstance").empty());

  // The counting fails: its outcome stays.
  control_->answers["IndCountInstances"] = Answer(14, "count refused");
  // Set back to -1, since the 0 from the request before would otherwise satisfy the check.
  outWord = -1;
  instances = List(20000000, status, &outWord);
  EXPECT_EQ(status.GetCode(), 14);
  EXPECT_EQ(N(status.Text()), "count refused");
  EXPECT_EQ(outWord, 0);
  EXPECT_TRUE(control_->CallsOf("IndGetInstance").empty());

  // A negative count cannot be an array.
  ToIntMsgCv negative(cErrOk, W("host"));
  // Being below the limit, -3 skips the counting. The exception it causes is caught inside the
  // export and turned into code 65, with a text that replaces "host".
  instances = List(-3, negative);
  EXPECT_EQ(negative.GetCode(), 65);
  EXPECT_EQ(N(negative.Text()), "std:: exception catched!");
  EXPECT_TRUE(control_->CallsOf("IndGetInstance").empty());
  EXPECT_EQ(instances.GetCount(), 0);
}

TEST_F(RequestsTest, GetInstanceTakesOnlyWhatTheArrayHoldsAndFreesEveryRecord) {
  StoreInstances(4);
  // Separates three numbers that may disagree: how many were asked for, how many records the
  // plug-in writes and how many it reports. In the first row 2 are asked for and written but 9
  // reported, and the host gets 2. The positions in nulls count from 0, so {0, 2} out of ids 1 to
  // 4 leaves 2 and 4, packed together.
  struct Case {
    const char* shows;
    std::int32_t count;
    int written;   // records the plug-in writes (-1: as many as asked)
    int returned;  // the number it reports (-1: those written)
    std::vector<std::int32_t> nulls;
    std::vector<std::int32_t> ids;  // identifiers the host gets
  } const cases[] = {
      {"more reported than asked", 2, -1, 9, {}, {1, 2}},
      {"fewer reported than written: the rest is freed", 4, 4, 1, {}, {1}},
      {"null addresses leave no gap", 4, -1, -1, {0, 2}, {2, 4}},
      {"nothing reported: every record freed, the array untouched", 3, 3, 0, {}, {}},
  };
  for (const Case& c : cases) {
    // Without a reset, a row that uses -1 would inherit the number scripted by the row before.
    control_->instancesWritten.reset();
    control_->instancesReturned.reset();
    if (c.written >= 0) control_->instancesWritten = c.written;
    if (c.returned >= 0) control_->instancesReturned = c.returned;
    control_->nullInstances = std::set<std::int32_t>(c.nulls.begin(), c.nulls.end());
    ToIntMsgCv status;
    ToValueCv instances = List(c.count, status);
    EXPECT_EQ(status.GetCode(), 0) << c.shows;
    std::vector<std::int32_t> ids;
    auto** objects = static_cast<Corvane::IUnknown**>(instances.GetData());
    // An empty result makes no pass, so the data pointer is not touched then.
    for (std::int32_t i = 0; i < instances.GetCount(); ++i)
      ids.push_back(static_cast<IPluginInstanceCv*>(objects[i])->GetId());
    EXPECT_EQ(ids, c.ids) << c.shows;
    if (c.ids.empty()) {
      // List starts with a fresh array, so type 0 means that the request did not even set it up as
      // a reference array.
      EXPECT_EQ(instances.GetType(), 0) << c.shows;
    }
    ReleaseAll(instances);
  }
}

TEST_F(RequestsTest, GetInstanceWithoutAHostBufferAnswers81) {
  StoreInstances(2);
  // Makes the tracked allocation for the host's array fail. Normal service resumes right after the
  // request, before the checks and the teardown need memory.
  support::TrackingAllocator::FailAfter(0);
  ToIntMsgCv status;
  ToValueCv instances = List(2, status);
  support::TrackingAllocator::FailAfter(-1);
  EXPECT_EQ(status.GetCode(), 81);
  EXPECT_EQ(instances.GetCount(), 0);
}

TEST_F(RequestsTest, PersistentKeysBothWays) {
  StoreInstances(2);
  IPluginInstanceCv* second = Instance(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetId(), 2);
  EXPECT_EQ(EntityOf(second), "Meas");

  // Preset so that the plug-in's record can show whether the host's former text was handed over;
  // it must see an empty one.
  WideString key = W("old");
  ToIntMsgCv status;
  Export<GetKeyFn>("ZAM_102_GetPersistentInstanceKey")(driver_, second, &key, &status);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(N(key), "key:Meas:2");
  EXPECT_EQ(control_->calls.at(0).texts.at(0), "") << "the plug-in fills a fresh text";

  IPluginInstanceCv* back = nullptr;
  Export<ByKeyFn>("ZAM_102_GetInstanceByPersistentInstanceKey")(driver_, &key, &back, &status);
  ASSERT_NE(back, nullptr);
  held_.push_back(back);
  // A second object for the same instance, so this compares id and entity name rather than
  // addresses.
  EXPECT_TRUE(back->IsSame(second));

  // The key text is the plug-in's, whatever the code.
  control_->answers["IndGetPersistentInstanceKey"] = Answer(34, "gone");
  // Added after the entry was assigned as a whole, because that assignment would wipe these
  // fields. The plug-in now writes a text although it answers with code 34.
  control_->answers["IndGetPersistentInstanceKey"].setOutText = true;
  control_->answers["IndGetPersistentInstanceKey"].outText = "stale";
  Export<GetKeyFn>("ZAM_102_GetPersistentInstanceKey")(driver_, second, &key, &status);
  EXPECT_EQ(status.GetCode(), 34);
  EXPECT_EQ(N(key), "stale");
}

TEST_F(RequestsTest, KeyWithoutInstance) {
  StoreInstances(1);
  auto byKey = Export<ByKeyFn>("ZAM_102_GetInstanceByPersistentInstanceKey");
  const WideString unknown = W("key:Meas:99");

  // The plug-in finds nothing and reports success: 34, with the text kept.
  IPluginInstanceCv* out = nullptr;
  ToIntMsgCv status(cErrOk, W("host"));
  // An answer of success without a record does not pass as success: the host must see 34 and a
  // null pointer.
  byKey(driver_, &unknown, &out, &status);
  EXPECT_EQ(status.GetCode(), 34);
  EXPECT_EQ(out, nullptr);

  // With a code the host's pointer is left alone, and a record that came
  // with the code is freed all the same.
  control_->answers["IndGetInstanceByPersistentInstanceKey"] = Answer(14, "refused");
  // Makes the plug-in deliver a record together with its refusal, a combination in which the
  // driver must not give the record to the host.
  control_->keyRecordDespiteCode = true;
  const WideString known = W("key:Meas:1");
  // Any address that is not null will do, as it is compared and not dereferenced. Had the export
  // written null or an instance, the pointer would differ.
  IPluginInstanceCv* sentinel = reinterpret_cast<IPluginInstanceCv*>(&status);
  out = sentinel;
  byKey(driver_, &known, &out, &status);
  EXPECT_EQ(status.GetCode(), 14);
  EXPECT_EQ(N(status.Text()), "refused");
  EXPECT_EQ(out, sentinel);
}

TEST_F(RequestsTest, IsInstanceIdValid) {
  StoreInstances(1);
  IPluginInstanceCv* instance = Instance(1);
  auto isValid = Export<IsValidFn>("ZAM_102_IsInstanceIdValid");
  // Valid means result 1 together with code 0. Results 0 and 2 fail, and so does 1 with code 20;
  // the host sees 34 in each of these rows, not the plug-in's own code.
  struct Case {
    const char* shows;
    bool scripted;
    std::int32_t code;
    std::int32_t result;
    std::int32_t expected;
  } const cases[] = {
      {"the store knows it", false, 0, 0, 0},
      {"the plug-in answers 0", true, 0, 0, 34},
      {"the plug-in answers 2", true, 0, 2, 34},
      {"the plug-in answers 1 with a code", true, 20, 1, 34},
  };
  for (const Case& c : cases) {
    // Removes the script of the row before, so that an unscripted row gets the store's own answer.
    control_->answers.erase("IndIsInstanceIdValid");
    if (c.scripted) {
      control_->answers["IndIsInstanceIdValid"].code = c.code;
      control_->answers["IndIsInstanceIdValid"].result = c.result;
    }
    // Starts as failed, so the first row passes when success is really written. The returned
    // number and the status must agree.
    ToIntMsgCv status(cErrFailed);
    EXPECT_EQ(isValid(driver_, instance, &status), c.expected) << c.shows;
    EXPECT_EQ(status.GetCode(), c.expected) << c.shows;
  }
  EXPECT_EQ(control_->CallsOf("IndIsInstanceIdValid").at(0).numbers, (std::vector<long long>{1}));
}

TEST_F(RequestsTest, CountValuesNamesTheAttributeAsTheStoreDoes) {
  StoreInstances(1);
  StoreValues values;
  values.type = 6;
  values.numbers = {1.5, 2.5, 3.5};
  // Values are filed under entity, instance id and attribute name together; a request for another
  // combination would not find them.
  control_->values[support::TestPluginControl::ValueKey("Meas", 1, "speed")] = values;
  IPluginInstanceCv* instance = Instance(1);
  std::int32_t count = -1;
  ToIntMsgCv status;
  Export<CountValuesFn>("ZAM_102_CountValues")(driver_, instance, speed_, &count, &status);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(control_->calls.at(0).texts, (std::vector<std::string>{"speed"}));
  EXPECT_EQ(control_->calls.at(0).numbers, (std::vector<long long>{1}));

  // The driver's model (empty here) lacks the entity: the attribute's own stored name goes.
  IAttributeCv* title = measurement_->CreateAttributeFromBase(W("Title"), W("name"));
  // The next check reads calls.at(0), which would still be the "speed" request.
  control_->calls.clear();
  Export<CountValuesFn>("ZAM_102_CountValues")(driver_, instance, title, &count, &status);
  EXPECT_EQ(control_->calls.at(0).texts, (std::vector<std::string>{"name"}));
}

// One row per exchange type: what the store holds and what the host reads.
TEST_F(RequestsTest, GetValuesOfEveryType) {
  StoreInstances(2);
  IPluginInstanceCv* instance = Instance(1);
  // One day of 86400 seconds on top of the value for 1904-01-01. Whole numbers of this size are
  // exact in a double, so the test can compare without a tolerance.
  const double whole = 60084288000.0 + 86400.0;  // 1904-01-02
  struct Case {
    std::int32_t type;
    StoreValues values;
  };
  std::vector<Case> cases;
  for (std::int32_t type = 1; type <= 6; ++type) {
    StoreValues v;
    v.type = type;
    // Small whole numbers come through each numeric type unchanged, so the same expected values
    // serve types 1 to 6.
    v.numbers = {1, 2, 100};
    cases.push_back({type, v});
  }
  StoreValues times;
  times.type = 7;
  times.times = {{whole, 0.5}};
  cases.push_back({7, times});
  StoreValues texts;
  texts.type = 8;
  // The last text holds a character outside ASCII and the middle one is empty, so both the
  // conversion and zero length are covered.
  texts.texts = {"first", "", "caf\xE9"};
  cases.push_back({8, texts});
  StoreValues references;
  references.type = 9;
  references.references = {StoreInstance{"Meas", 2, "row2"}, std::nullopt};
  cases.push_back({9, references});

  for (const Case& c : cases) {
    control_->values[support::TestPluginControl::ValueKey("Meas", 1, "speed")] = c.values;
    // Starts at the first value with a count of 0, which sets no limit: the three stored numbers
    // all arrive.
    ToAttrValueCv value(speed_, 1, 0);
    ToIntMsgCv status;
    Read(instance, value, status);
    EXPECT_EQ(status.GetCode(), 0) << "type " << c.type;
    const ToValueCv& got = value.Value();
    EXPECT_EQ(got.GetType(), c.type);
    // Calls pile up across the rows, so the latest one belongs to this row.
    const support::PluginCall call = control_->CallsOf("IndGetValues").back();
    EXPECT_EQ(call.texts, (std::vector<std::string>{"Meas", "row1", "speed"})) << "type " << c.type;
    EXPECT_EQ(call.numbers.at(0), 1);
    switch (c.type) {
      case 7: {
        ASSERT_EQ(got.GetCount(), 1);
        const auto* time = static_cast<const Corvane::ToTimeCv*>(got.GetData());
        EXPECT_EQ(time->GetWholeSecondsAsDouble(), whole);
        EXPECT_EQ(time->GetFraction(), 0.5);
        break;
      }
      case 8: {
        ASSERT_EQ(got.GetCount(), 3);
        const auto* text = static_cast<const WideString*>(got.GetData());
        EXPECT_EQ(N(text[0]), "first");
        EXPECT_EQ(N(text[1]), "");
        EXPECT_EQ(N(text[2]), "caf\xE9");
        break;
      }
      case 9: {
        ASSERT_EQ(got.GetCount(), 2);
        auto** objects = static_cast<Corvane::IUnknown**>(got.GetData());
        ASSERT_NE(objects[0], nullptr);
        EXPECT_EQ(static_cast<IPluginInstanceCv*>(objects[0])->GetId(), 2);
        EXPECT_EQ(objects[1], nullptr) << "a null address stays a null element";
        // Goes through value because got is a const view of the same array. The host owns the
        // identifier in element 0 and has to release it.
        value.Value().ReleaseAll();
        break;
      }
      default: {
        // The numeric getters convert any numeric element.
        ASSERT_EQ(got.GetCount(), 3) << "type " << c.type;
        EXPECT_EQ(got.GetR64(0), 1.0) << "type " << c.type;
        EXPECT_EQ(got.GetR64(2), 100.0) << "type " << c.type;
        break;
      }
    }
  }
}

TEST_F(RequestsTest, GetValuesAsksForTheHostsRangeAndPassesTheCodeOn) {
  StoreInstances(1);
  IPluginInstanceCv* instance = Instance(1);
  StoreValues values;
  values.type = 3;
  values.numbers = {10, 20, 30, 40};
  const std::string key = support::TestPluginControl::ValueKey("Meas", 1, "speed");
  control_->values[key] = values;
  // Start 2 counts from 1, so of 10, 20, 30, 40 the host gets 20 and 30.
  ToAttrValueCv value(speed_, 2, 2);
  ToIntMsgCv status;
  Read(instance, value, status);
  EXPECT_EQ(control_->calls.back().numbers.at(1), 2) << "start";
  EXPECT_EQ(control_->calls.back().numbers.at(2), 2) << "count";
  ASSERT_EQ(value.Value().GetCount(), 2);
  EXPECT_EQ(value.Value().GetI32(0), 20);
  EXPECT_EQ(value.Value().GetI32(1), 30);

  // A plug-in code and text reach the host.
  control_->values[key].code = 35;
  control_->answers["IndGetValues"] = Answer(35, "no such attribute");
  Read(instance, value, status);
  EXPECT_EQ(status.GetCode(), 35);
  EXPECT_EQ(N(status.Text()), "no such attribute");
}

TEST_F(RequestsTest, GetValuesWithoutAttributeThrows21ToTheHost) {
  StoreInstances(1);
  IPluginInstanceCv* instance = Instance(1);
  // Built without an attribute, so there is no name to ask the plug-in for.
  ToAttrValueCv value;
  ToIntMsgCv status;
  // Unlike the negative count of a list request, this failure leaves the export as an exception
  // instead of a status code, and it does so before the plug-in is called.
  EXPECT_EQ(model_test::ThrownCode([&] { Read(instance, value, status); }), 21);
  EXPECT_TRUE(control_->CallsOf("IndGetValues").empty());
}

// The host's former numbers reach the plug-in in the host's own buffer; when
// the plug-in answers in that very buffer, it stays the host array's, owned
// once and freed once.
TEST_F(RequestsTest, AnAnswerLeftInTheHostsBufferIsOwnedOnce) {
  StoreInstances(1);
  IPluginInstanceCv* instance = Instance(1);
  StoreValues values;
  // Tells the plug-in to answer in the buffer it was lent instead of supplying a new one.
  values.leaveInPlace = true;
  control_->values[support::TestPluginControl::ValueKey("Meas", 1, "speed")] = values;
  ToAttrValueCv value(speed_, 1, 0);
  const double former[] = {4.0, 5.0};
  value.Value().SetR64(former, 2);
  const void* buffer = value.Value().GetData();
  // The baseline already includes the host's buffer. The same count after the request means that
  // nothing was leaked and nothing freed too early.
  const long live = support::TrackingAllocator::LiveCount();
  ToIntMsgCv status;
  Read(instance, value, status);
  EXPECT_EQ(status.GetCode(), 0);
  EXPECT_EQ(control_->calls.back().lentData, buffer) << "lent, not copied";
  EXPECT_EQ(value.Value().GetData(), buffer);
  EXPECT_EQ(value.Value().GetCount(), 2);
  // The array lent its buffer for the length of the call and must own it again afterwards; a
  // borrowed one would not be freed with the array.
  EXPECT_FALSE(value.Value().IsBorrowed());
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), live);

  // A new answer replaces the lent buffer, which goes back once.
  control_->values[support::TestPluginControl::ValueKey("Meas", 1, "speed")].leaveInPlace = false;
  control_->values[support::TestPluginControl::ValueKey("Meas", 1, "speed")].type = 6;
  control_->values[support::TestPluginControl::ValueKey("Meas", 1, "speed")].numbers = {7.0};
  Read(instance, value, status);
  EXPECT_NE(value.Value().GetData(), buffer);
  ASSERT_EQ(value.Value().GetCount(), 1);
  EXPECT_EQ(value.Value().GetR64(0), 7.0);
  // One buffer came and one went, so the count is where it was.
  EXPECT_EQ(support::TrackingAllocator::LiveCount(), live);
  EXPECT_EQ(support::TrackingAllocator::ErrorCount(), 0);
}

TEST_F(RequestsTest, MisbehavingValueAnswers) {
  StoreInstances(1);
  IPluginInstanceCv* instance = Instance(1);
  const std::string key = support::TestPluginControl::ValueKey("Meas", 1, "speed");
  // Two elements really exist in each row, whatever count is reported. Reports of 50 or 9 are cut
  // to 2, and -4 leaves the array empty and without a type. Type 12 loses its type yet keeps the
  // count of 2, while the reserved flag discards the whole answer.
  struct Case {
    const char* shows;
    std::int32_t type;
    std::int32_t reported;
    std::uint32_t flags;
    std::int32_t hostType;  // what the host gets
    std::int32_t count;
  } const cases[] = {
      {"a count above the buffer", 3, 50, 0, 3, 2},
      {"a negative count", 3, -4, 0, 0, 0},
      {"a type outside the exchange: no type", 12, 2, 0, 0, 2},
      {"texts with a count above the buffer", 8, 9, 0, 8, 2},
      {"references with a count above the buffer", 9, 9, 0, 9, 2},
      {"a reserved answer", 6, 2, 1, 0, 0},
  };
  for (const Case& c : cases) {
    StoreValues values;
    values.type = c.type;
    // Filled for each row alike; the scripted type decides which of the three lists is used.
    values.numbers = {1, 2};
    values.texts = {"a", "b"};
    values.references = {StoreInstance{"Meas", 1, "row1"}, StoreInstance{"Meas", 1, "row1"}};
    values.reportedCount = c.reported;
    values.flags = c.flags;
    control_->values[key] = values;
    ToAttrValueCv value(speed_, 1, 0);
    ToIntMsgCv status;
    Read(instance, value, status);
    // None of these answers is reported as an error: the host gets what could be used and code 0.
    EXPECT_EQ(status.GetCode(), 0) << c.shows;
    EXPECT_EQ(value.Value().GetType(), c.hostType) << c.shows;
    EXPECT_EQ(value.Value().GetCount(), c.count) << c.shows;
    // Reference elements carry a reference for the host, which dropping the array alone would not
    // be trusted to return here; numbers and texts need no such step.
    if (value.Value().GetType() == dtReference) value.Value().ReleaseAll();
  }
  EXPECT_EQ(support::TrackingAllocator::ErrorCount(), 0);
}

TEST_F(RequestsTest, SetDefaultsPassesTheNamesUnchanged) {
  auto setDefaults = Export<SetDefaultsFn>("ZAM_102_SetDefaults");
  std::vector<ToNamedValueCv> values(2);
  values[0] = ToNamedValueCv(W("Speed"), 0, 1);
  values[0].Value() = 2.5;
  values[1] = ToNamedValueCv(W("label"), 3, 1);
  values[1].Value() = "x";
  ToIntMsgCv status(cErrOk, W("host"));
  setDefaults(driver_, values.data(), 2, &status);
  EXPECT_EQ(status.GetCode(), 0);
  const support::PluginCall call = control_->CallsOf("IndSetDefaults").at(0);
  EXPECT_EQ(call.texts, (std::vector<std::string>{"Speed", "label"}));
  // After the leading pair come four numbers for each item: the two it was built with, then its
  // value type and count. So "Speed" gives 0, 1, 6, 1 for one real number, and "label" gives 3, 1,
  // 8, 1 for one text.
  EXPECT_EQ(call.numbers, (std::vector<long long>{1, 2, 0, 1, 6, 1, 3, 1, 8, 1}));

  struct Case {
    const char* shows;
    std::int32_t count;
  } const none[] = {{"count 0", 0}, {"a negative count counts as 0", -5}};
  for (const Case& c : none) {
    control_->calls.clear();
    // The array still holds two items, but with a count of 0 or -5 none of them may reach the
    // plug-in.
    setDefaults(driver_, values.data(), c.count, &status);
    EXPECT_EQ(status.GetCode(), 0) << c.shows;
    EXPECT_EQ(control_->CallsOf("IndSetDefaults").at(0).numbers, (std::vector<long long>{0, 0})) << c.shows;
  }
  control_->answers["IndSetDefaults"] = Answer(24, "not here");
  // With a count of 0 the array may be null. The request still reaches the plug-in, whose code and
  // text come back.
  setDefaults(driver_, nullptr, 0, &status);
  EXPECT_EQ(status.GetCode(), 24);
  EXPECT_EQ(N(status.Text()), "not here");
}

}  // namespace
}  // namespace drivertest
