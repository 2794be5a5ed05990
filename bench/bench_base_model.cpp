// The base model is built for every model a driver loads; the aim is well under 1 ms per build.
#include <benchmark/benchmark.h>

#include "sources/ModelSourcesInstall.h"
#include "sources/ToBaseModelBuilderCv.h"
#include "store/ToStructureCv.h"

namespace {

// Baseline: the empty model that each build starts from.
void BM_EmptyModelCreateDestroy(benchmark::State& state) {
  for (auto _ : state) {
    ToStructureCv* model = ToStructureCv::Create();
    benchmark::DoNotOptimize(model);
    ToStructureCv::Destroy(model);
  }
}
BENCHMARK(BM_EmptyModelCreateDestroy);

void BM_BuildNewestBaseModel(benchmark::State& state) {
  for (auto _ : state) {
    ToStructureCv* model = ToStructureCv::Create();
    ToBaseModelBuilderCv builder(29);
    benchmark::DoNotOptimize(builder.Build(model));
    ToStructureCv::Destroy(model);
  }
}
BENCHMARK(BM_BuildNewestBaseModel);

// As the driver does it: through the model's import.
void BM_ImportNewestBaseModel(benchmark::State& state) {
  Corvane::InstallModelSources();
  const WideString kind("ASAM");
  const WideString version("29");
  for (auto _ : state) {
    ToStructureCv* model = ToStructureCv::Create();
    model->Import(kind, version);
    benchmark::DoNotOptimize(model->CountEntities());
    ToStructureCv::Destroy(model);
  }
}
BENCHMARK(BM_ImportNewestBaseModel);

}  // namespace
