// The road through the driver module's exports against a benchmark plug-in,
// each figure beside its baseline: loading the base model and a schema of
// 2,000 entities and copying them into a host model, beside the same imports
// and copy made directly; reading a million 64-bit floats, beside a direct
// call of the plug-in's function; listing instances, at two counts to show
// that the cost per instance stays, beside the plug-in making the same
// records.
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/IPluginInstanceCv.h"
#include "driver/IPluginInterfaceCv.h"
#include "driver/PluginFunctions.h"
#include "sources/ModelSourcesInstall.h"
#include "store/ModelCopy.h"
#include "store/ToStructureCv.h"
#include "support/DriverExportTypes.h"
#include "support/PlainHostAllocator.h"
#include "support/hostmodel/HostModel.h"
#include "values/HostAllocator.h"
#include "values/ToIntMsgCv.h"
#include "values/ToValueCv.h"

using Corvane::IPluginInstanceCv;
using Corvane::IPluginInterfaceCv;
using Corvane::ToIntMsgCv;

// The host's allocator, found by the driver on this program.
CV_EXPORT void* CV_CDECL CvNew(std::int32_t type, std::int32_t count) {
  return support::PlainCvNew(type, count);
}
CV_EXPORT void CV_CDECL CvDelete(std::int32_t type, void* buffer) { support::PlainCvDelete(type, buffer); }

namespace {

using namespace driver_exports;

constexpr int kEntities = 2000;
const char kBaseUri[] = "http://www.ostrevo.org/DataModels/ZAM/1_0";

typedef void (*SetupFn)(const char*, std::int32_t, std::int32_t);
typedef void (*CvDeleteExportFn)(std::int32_t, void*);
typedef void (*DeleteIdFn)(ToInstExIdCv*);

// A schema of 2,000 entities, eight typed attributes each and a reference to
// the one before; every second entity is a subtype of the one before.
std::string WriteSchema(const std::string& path) {
  static const char* const kTypes[] = {"INTEGER", "REAL",    "STRING",     "INTEGER(2)",
                                       "REAL(4)", "BOOLEAN", "INTEGER(1)", "t_date"};
  std::string text = "SCHEMA bench_road;\nTYPE t_date = STRING;\nEND_TYPE;\n";
  for (int i = 0; i < kEntities; ++i) {
    text += "ENTITY e" + std::to_string(i);
    if (i % 2 == 1) text += " SUBTYPE OF (e" + std::to_string(i - 1) + ")";
    text += ";\n";
    for (int a = 0; a < 8; ++a)
      text += "  a" + std::to_string(i) + "_" + std::to_string(a) + " : " + kTypes[a] + ";\n";
    if (i > 0) text += "  r" + std::to_string(i) + " : e" + std::to_string(i - 1) + ";\n";
    text += "END_ENTITY;\n";
  }
  text += "END_SCHEMA;\n";
  FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) std::abort();
  std::fputs(text.c_str(), file);
  std::fclose(file);
  return path;
}

struct Road {
  void* driverModule = nullptr;
  void* plugin = nullptr;
  std::string dllpath;
  std::string schema;
  IPluginInterfaceCv* driver = nullptr;  // bound to the plug-in, for the requests
  support::HostModel* host = nullptr;    // a host model with "sensor" and "level"
  Corvane::IEntityCv* sensor = nullptr;
  Corvane::IAttributeCv* level = nullptr;

  template <typename Function>
  Function Export(void* module, const char* name) const {
    void* found = dlsym(module, name);
    if (found == nullptr) std::abort();
    return reinterpret_cast<Function>(found);
  }

  IPluginInterfaceCv* NewBoundDriver() const {
    ToIntMsgCv status;
    IPluginInterfaceCv* made = nullptr;
    Export<CreateDriverObjectFn>(driverModule, "ZAM_102_CreateDriverObject")(&made, &status);
    const WideString parameter =
        WideString("<dllpath>") + WideString(dllpath.c_str()) + WideString("</dllpath>");
    Export<ConstTextFn>(driverModule, "ZAM_102_SetParameter")(made, &parameter, &status);
    if (status.GetCode() != cErrOk) std::abort();
    return made;
  }
};

Road& TheRoad() {
  static Road road = [] {
    Road r;
    const std::string folder = ProgramFolder();
    r.driverModule = dlopen((folder + "libOstrevo.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    r.dllpath = folder + "libbench_plugin.so";
    r.plugin = dlopen(r.dllpath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (r.driverModule == nullptr || r.plugin == nullptr) std::abort();
    r.schema = WriteSchema(folder + "bench_road.exp");
    r.Export<SetupFn>(r.plugin, "BenchPluginSetup")(r.schema.c_str(), 0, 0);
    const HMODULE self = dlopen(nullptr, RTLD_NOW);
    ToIntMsgCv status;
    r.Export<DriverInitFn>(r.driverModule, "ZAM_102_DriverInit")(&self, 0, &status);
    BindHostCvAllocators(&CvNew, &CvDelete);
    Corvane::InstallModelSources();
    r.driver = r.NewBoundDriver();
    r.host = new support::HostModel(WideString(kBaseUri));
    r.host->Import(WideString("ASAM"), WideString(""));
    r.sensor = r.host->CreateEntity(WideString("sensor"), WideString("aoany"), 1);
    r.level = r.sensor->CreateAttribute(WideString("level"), dtR64, 0, -1);
    return r;
  }();
  return road;
}

// Argument 1 times only the load call and the copy it makes into the host's
// model; argument 0 the whole cycle, with making and destroying the driver and
// the host's model (the host double's own teardown is a large part of it).
void BM_LoadModelThroughTheDriver(benchmark::State& state) {
  Road& road = TheRoad();
  const bool callOnly = state.range(0) == 1;
  for (auto _ : state) {
    if (callOnly) state.PauseTiming();
    IPluginInterfaceCv* driver = road.NewBoundDriver();
    auto* host = new support::HostModel{WideString(kBaseUri)};
    ToIntMsgCv status;
    WideString message;
    if (callOnly) state.ResumeTiming();
    road.Export<LoadModelFn>(road.driverModule, "ZAM_102_LoadModel")(driver, host, &message, 0, &status);
    if (callOnly) state.PauseTiming();
    if (status.GetCode() != cErrOk) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(host->GetEntityCount());
    road.Export<DeleteDriverObjectFn>(road.driverModule, "ZAM_102_DeleteDriverObject")(driver);
    delete host;
    if (callOnly) state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_LoadModelThroughTheDriver)->ArgName("call_only")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Baseline: the base model and the schema imported into a model of our own,
// and copied into the host's model, without the driver in between; the same
// two measures.
void BM_ImportAndCopyDirectly(benchmark::State& state) {
  Road& road = TheRoad();
  const bool callOnly = state.range(0) == 1;
  for (auto _ : state) {
    if (callOnly) state.PauseTiming();
    auto* host = new support::HostModel{WideString(kBaseUri)};
    if (callOnly) state.ResumeTiming();
    ToStructureCv* model = ToStructureCv::Create();
    model->Import(WideString("ASAM"), WideString("29"));
    model->Import(WideString("EXP"), WideString(road.schema.c_str()));
    Corvane::CopyModelInto(model, host, WideString("ASAM"), WideString("29"));
    if (callOnly) state.PauseTiming();
    benchmark::DoNotOptimize(host->GetEntityCount());
    ToStructureCv::Destroy(model);
    delete host;
    if (callOnly) state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_ImportAndCopyDirectly)->ArgName("call_only")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

IPluginInstanceCv* FirstSensor(Road& road) {
  road.Export<SetupFn>(road.plugin, "BenchPluginSetup")(road.schema.c_str(), 1, 0);
  ToValueCv instances;
  ToIntMsgCv status;
  std::int32_t word = 0;
  road.Export<GetInstanceFn>(road.driverModule, "ZAM_102_GetInstance")(road.driver, road.sensor, nullptr, 0,
                                                                       1, &word, &instances, &status);
  auto* instance = static_cast<IPluginInstanceCv*>(instances.GetReference(0));
  instance->AddRef();
  instances.ReleaseAll();
  return instance;
}

void BM_GetValuesR64(benchmark::State& state) {
  Road& road = TheRoad();
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  IPluginInstanceCv* instance = FirstSensor(road);
  road.Export<SetupFn>(road.plugin, "BenchPluginSetup")(road.schema.c_str(), 1, count);
  auto getValues = road.Export<GetValuesFn>(road.driverModule, "ZAM_102_GetValues");
  for (auto _ : state) {
    ToAttrValueCv value(road.level, 1, count);
    ToIntMsgCv status;
    getValues(road.driver, instance, &value, &status);
    benchmark::DoNotOptimize(value.Value().GetData());
  }
  instance->Release();
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GetValuesR64)->Arg(1000000)->Unit(benchmark::kMicrosecond);

// Baseline: the plug-in's own function called directly, its buffer freed as the host frees its arrays.
void BM_DirectIndGetValuesR64(benchmark::State& state) {
  Road& road = TheRoad();
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  road.Export<SetupFn>(road.plugin, "BenchPluginSetup")(road.schema.c_str(), 1, count);
  auto indGetValues = road.Export<cabi::IndGetValuesFn>(road.plugin, "IndGetValues");
  auto cvDelete = road.Export<CvDeleteExportFn>(road.driverModule, "CvDelete");
  cabi::ToInstExIdCv instance = {{""}, {"sensor"}, 1, 0};
  for (auto _ : state) {
    cabi::ToNamedValueExCv value = {{nullptr, 0, 0, 0}, 1, count, {"level"}};
    cabi::ToIntMsgExCv status = {0, {""}};
    indGetValues(nullptr, &instance, &value, &status);
    benchmark::DoNotOptimize(value.value.data);
    cvDelete(value.value.type, value.value.data);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DirectIndGetValuesR64)->Arg(1000000)->Unit(benchmark::kMicrosecond);

void BM_GetInstance(benchmark::State& state) {
  Road& road = TheRoad();
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  road.Export<SetupFn>(road.plugin, "BenchPluginSetup")(road.schema.c_str(), count, 0);
  auto getInstance = road.Export<GetInstanceFn>(road.driverModule, "ZAM_102_GetInstance");
  for (auto _ : state) {
    ToValueCv instances;
    ToIntMsgCv status;
    std::int32_t word = 0;
    getInstance(road.driver, road.sensor, nullptr, 0, count, &word, &instances, &status);
    if (instances.GetCount() != count) state.SkipWithError("instances missing");
    instances.ReleaseAll();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GetInstance)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: the plug-in's own function called directly, and its records freed.
void BM_DirectIndGetInstance(benchmark::State& state) {
  Road& road = TheRoad();
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  road.Export<SetupFn>(road.plugin, "BenchPluginSetup")(road.schema.c_str(), count, 0);
  auto indGetInstance = road.Export<cabi::IndGetInstanceFn>(road.plugin, "IndGetInstance");
  auto deleteId = road.Export<DeleteIdFn>(road.driverModule, "DeleteToInstExIdCv");
  for (auto _ : state) {
    std::vector<cabi::ToInstExIdCv*> records(static_cast<std::size_t>(count));
    const cabi::NarrowString entity = {"sensor"};
    const cabi::NarrowString selection = {""};
    std::int32_t word = 0;
    std::int32_t returned = 0;
    cabi::ToIntMsgExCv status = {0, {""}};
    indGetInstance(nullptr, &entity, &selection, 0, count, &word, records.data(), &returned, &status);
    for (cabi::ToInstExIdCv* record : records) deleteId(reinterpret_cast<ToInstExIdCv*>(record));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DirectIndGetInstance)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
