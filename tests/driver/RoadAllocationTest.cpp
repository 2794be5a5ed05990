// Memory running out at every allocation of the road through the exports:
// each request answers 81 (or its own code), leaves nothing behind, and the
// driver object serves the next request as if nothing had happened.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "driver/DriverModuleFixture.h"
#include "driver/IPluginInstanceCv.h"
#include "platform/TaskAlloc.h"
#include "store/BaseModelUri.h"
#include "support/TaskAllocFailure.h"
#include "support/hostmodel/HostModel.h"
#include "values/HostAllocator.h"
#include "values/ToValueCv.h"

namespace drivertest {
namespace {

using Corvane::IAttributeCv;
using Corvane::IEntityCv;
using Corvane::IPluginInstanceCv;
using Corvane::ISelectionCv;
using support::FailingFrom;
using support::StoreInstance;
using support::StoreValues;
using support::TrackingAllocator;

// Runs one call with the n-th task allocation failing, or the n-th of the
// host's allocator (n < 0: nothing fails). The host's own objects are made
// before and looked at after, outside the failing stretch.
struct Failure {
  int n = -1;
  bool host = false;
  bool reached = false;

  template <typename Call>
  void operator()(Call call) {
    if (n < 0) {
      call();
    } else if (host) {
      TrackingAllocator::FailAfter(n);
      call();
      TrackingAllocator::FailAfter(-1);
    } else {
      FailingFrom failing(n);
      call();
      reached = FailingFrom::Reached();
    }
  }
};

// A step of the road: one request whose call runs under the failure; it
// cleans up what the host received and answers the code.
typedef std::function<std::int32_t(Failure&)> Step;

class RoadAllocationTest : public DriverModuleTest {
 protected:
  void SetUp() override {
    DriverModuleTest::SetUp();
    if (!FailingFrom::Available()) GTEST_SKIP() << "the task allocator cannot be controlled here";
    BindHostCvAllocators(&support::TrackingCvNew, &support::TrackingCvDelete);
    host_.Import(W("ASAM"), W(""));
    measurement_ = host_.CreateEntity(W("Meas"), W("aoany"), 1);
    for (const char* name : {"speed", "label", "taken", "next"})
      attributes_.push_back(measurement_->CreateAttribute(W(name), dtText, 0, -1));
    driver_ = BoundDriver();
    for (std::int32_t id = 1; id <= 3; ++id)
      control_->AddInstance(StoreInstance{"Meas", id, "row" + std::to_string(id)});
    StoreValues speed;
    speed.type = 6;
    speed.numbers = {1.5, 2.5, 3.5};
    StoreValues label;
    label.type = 8;
    label.texts = {"alpha", "beta"};
    StoreValues taken;
    taken.type = 7;
    taken.times = {{60084288000.0, 0.25}};
    StoreValues next;
    next.type = 9;
    next.references = {StoreInstance{"Meas", 2, "row2"}};
    const StoreValues* values[] = {&speed, &label, &taken, &next};
    const char* names[] = {"speed", "label", "taken", "next"};
    for (int i = 0; i < 4; ++i)
      control_->values[support::TestPluginControl::ValueKey("Meas", 1, names[i])] = *values[i];
    key_ = W(support::TestPluginControl::KeyOf("Meas", 1).c_str());
    ToIntMsgCv status;
    Export<ByKeyFn>("ZAM_102_GetInstanceByPersistentInstanceKey")(driver_, &key_, &instance_, &status);
    ASSERT_NE(instance_, nullptr);
  }
  void TearDown() override {
    if (instance_ != nullptr) instance_->Release();
    if (driver_ != nullptr) Delete(driver_);
    DriverModuleTest::TearDown();
  }

  // The step with the n-th task allocation failing, n = 0, 1, ... until the
  // step needs fewer; then the same with the host's allocations. Each failing
  // run answers 0, 81 or one of `codes`, frees all it took, and the clean run
  // after it passes `check`.
  void FailEveryAllocation(const char* what, const Step& step, const std::function<void()>& check,
                           std::vector<std::int32_t> codes = {}) {
    codes.push_back(0);
    codes.push_back(81);
    auto allowed = [&](std::int32_t code) {
      for (std::int32_t c : codes)
        if (c == code) return true;
      return false;
    };
    // A clean run first makes what lives as long as the modules (shared texts, the reader's state).
    Failure warmUp;
    step(warmUp);
    int failures = 0;
    for (int n = 0;; ++n) {
      const long tasks = platform::TaskAllocLiveBlocks();
      const long buffers = TrackingAllocator::LiveCount();
      Failure failure{n, false};
      const std::int32_t code = step(failure);
      ASSERT_TRUE(allowed(code)) << what << ": code " << code << " at task allocation " << n;
      ASSERT_EQ(platform::TaskAllocLiveBlocks(), tasks)
          << what << ": task allocation " << n << ", code " << code;
      ASSERT_EQ(TrackingAllocator::LiveCount(), buffers) << what << ": task allocation " << n;
      check();
      if (!failure.reached) break;
      ++failures;
    }
    const long before = TrackingAllocator::NewCalls();
    Failure none;
    step(none);
    const long hostCalls = TrackingAllocator::NewCalls() - before;
    for (long n = 0; n < hostCalls; ++n) {
      const long buffers = TrackingAllocator::LiveCount();
      Failure failure{static_cast<int>(n), true};
      const std::int32_t code = step(failure);
      ASSERT_TRUE(allowed(code)) << what << ": code " << code << " at host allocation " << n;
      ASSERT_EQ(TrackingAllocator::LiveCount(), buffers) << what << ": host allocation " << n;
      check();
    }
    EXPECT_GT(failures + hostCalls, 0) << what << " made no allocation to fail";
  }

  std::int32_t Count(Failure& failure, std::int32_t& count) {
    ToIntMsgCv status;
    failure([&] {
      Export<CountInstancesFn>("ZAM_102_CountInstances")(driver_, measurement_, nullptr, &count, &status);
    });
    return status.GetCode();
  }

  std::int32_t List(Failure& failure, std::vector<std::int32_t>& ids) {
    ToIntMsgCv status;
    ToValueCv instances;
    std::int32_t word = 0;
    failure([&] {
      Export<GetInstanceFn>("ZAM_102_GetInstance")(driver_, measurement_, nullptr, 0, 3, &word, &instances,
                                                   &status);
    });
    ids.clear();
    auto** objects = static_cast<Corvane::IUnknown**>(instances.GetData());
    for (std::int32_t i = 0; i < instances.GetCount(); ++i)
      ids.push_back(static_cast<IPluginInstanceCv*>(objects[i])->GetId());
    instances.ReleaseAll();
    return status.GetCode();
  }

  std::int32_t Read(Failure& failure, IAttributeCv* attribute, std::int32_t& type, std::int32_t& count) {
    ToIntMsgCv status;
    ToAttrValueCv value(attribute, 1, 0);
    failure([&] { Export<GetValuesFn>("ZAM_102_GetValues")(driver_, instance_, &value, &status); });
    type = value.Value().GetType();
    count = value.Value().GetCount();
    if (type == dtReference) value.Value().ReleaseAll();
    return status.GetCode();
  }

  std::int32_t KeyAndBack(Failure& failure, std::int32_t& id) {
    ToIntMsgCv status;
    WideString key;
    IPluginInstanceCv* back = nullptr;
    failure([&] {
      Export<GetKeyFn>("ZAM_102_GetPersistentInstanceKey")(driver_, instance_, &key, &status);
      if (status.GetCode() != 0) return;
      Export<ByKeyFn>("ZAM_102_GetInstanceByPersistentInstanceKey")(driver_, &key, &back, &status);
    });
    id = back != nullptr ? back->GetId() : 0;
    if (back != nullptr) back->Release();
    return status.GetCode();
  }

  support::HostModel host_{WideString(Corvane::kBaseModelUri.CStr())};
  IEntityCv* measurement_ = nullptr;
  std::vector<IAttributeCv*> attributes_;
  IPluginInterfaceCv* driver_ = nullptr;
  IPluginInstanceCv* instance_ = nullptr;
  WideString key_;
};

TEST_F(RoadAllocationTest, CountListReadAndKeys) {
  std::int32_t count = 0;
  FailEveryAllocation(
      "count", [&](Failure& f) { return Count(f, count); },
      [&] {
        std::int32_t clean = 0;
        Failure none;
        ASSERT_EQ(Count(none, clean), 0);
        ASSERT_EQ(clean, 3);
      });

  std::vector<std::int32_t> ids;
  FailEveryAllocation(
      "list", [&](Failure& f) { return List(f, ids); },
      [&] {
        std::vector<std::int32_t> clean;
        Failure none;
        ASSERT_EQ(List(none, clean), 0);
        ASSERT_EQ(clean, (std::vector<std::int32_t>{1, 2, 3}));
      });

  const std::int32_t types[] = {6, 8, 7, 9};
  const std::int32_t counts[] = {3, 2, 1, 1};
  for (int i = 0; i < 4; ++i) {
    std::int32_t type = 0;
    std::int32_t n = 0;
    FailEveryAllocation(
        "read", [&](Failure& f) { return Read(f, attributes_[i], type, n); },
        [&] {
          std::int32_t cleanType = 0;
          std::int32_t cleanCount = 0;
          Failure none;
          ASSERT_EQ(Read(none, attributes_[i], cleanType, cleanCount), 0);
          ASSERT_EQ(cleanType, types[i]);
          ASSERT_EQ(cleanCount, counts[i]);
        });
  }

  std::int32_t id = 0;
  // A key lost on the way finds no instance: 34.
  FailEveryAllocation(
      "keys", [&](Failure& f) { return KeyAndBack(f, id); },
      [&] {
        std::int32_t clean = 0;
        Failure none;
        ASSERT_EQ(KeyAndBack(none, clean), 0);
        ASSERT_EQ(clean, 1);
      },
      {34});
}

// The load: the base model, a schema and the store's name maps, copied into a
// host model. A load that fails leaves the driver object as new: the same
// object then loads the whole model.
TEST_F(RoadAllocationTest, Load) {
  const std::string schema = support::ModuleBesideProgram("road_allocation_test.exp");
  FILE* file = std::fopen(schema.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs(
      "SCHEMA road;\nENTITY sensor;\n  tag : STRING;\nEND_ENTITY;\n"
      "ENTITY reading SUBTYPE OF (sensor);\n  level : REAL;\nEND_ENTITY;\nEND_SCHEMA;\n",
      file);
  std::fclose(file);
  control_->AddInstance(StoreInstance{"name_map", 1, ""});
  control_->AddInstance(StoreInstance{"attribute_map", 1, ""});
  auto text = [&](const char* entity, const char* attribute, const char* value) {
    StoreValues values;
    values.type = 8;
    values.texts = {value};
    control_->values[support::TestPluginControl::ValueKey(entity, 1, attribute)] = values;
  };
  text("name_map", "entity_name", "sensor");
  text("name_map", "alias_names", "Probe");
  text("attribute_map", "attribute_name", "tag");
  text("attribute_map", "alias_names", "Label");
  StoreValues mapping;
  mapping.type = 9;
  mapping.references = {StoreInstance{"attribute_map", 1, ""}};
  control_->values[support::TestPluginControl::ValueKey("name_map", 1, "attribute_mapping")] = mapping;
  control_->answers["IndLoadModel"].setOutText = true;
  control_->answers["IndLoadModel"].outText = "<modelfile buildmodel=1>" + schema + "</modelfile>";

  auto load = [&](IPluginInterfaceCv* driver, Failure& failure, std::vector<std::string>& entities) {
    support::HostModel host{WideString(Corvane::kBaseModelUri.CStr())};
    ToIntMsgCv status;
    WideString message;
    failure([&] { Export<LoadModelFn>("ZAM_102_LoadModel")(driver, &host, &message, 0, &status); });
    entities.clear();
    for (const std::string& name : host.EntityNames())
      if (name == "Probe" || name == "reading") entities.push_back(name);
    return status.GetCode();
  };
  // A whole load costs far more than a failed one: the same object loads again
  // after every eighth failure, and after the last.
  int runs = 0;
  FailEveryAllocation(
      "load",
      [&](Failure& failure) {
        IPluginInterfaceCv* driver = BoundDriver();
        std::vector<std::string> entities;
        const std::int32_t code = load(driver, failure, entities);
        if (runs++ % 8 == 0 || !failure.reached) {
          Failure none;
          EXPECT_EQ(load(driver, none, entities), 0) << "after allocation " << failure.n << " failed";
          EXPECT_EQ(entities, (std::vector<std::string>{"Probe", "reading"}))
              << "after allocation " << failure.n;
        }
        Delete(driver);
        return code;
      },
      [] {});
  std::remove(schema.c_str());
}

}  // namespace
}  // namespace drivertest
