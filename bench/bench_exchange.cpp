// Values that the plug-in answers reach the host without a copy, and the
// driver's model reaches the host's model through the interfaces. Each
// figure stands beside its baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/ExchangeAllocation.h"
#include "driver/ToValueExCv.h"
#include "store/IEntityCv.h"
#include "store/IEnumCv.h"
#include "store/IModelNamespaceCv.h"
#include "store/ModelCopy.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"
#include "support/hostmodel/HostModel.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"
#include "values/ToIntMsgCv.h"
#include "values/ToValueCv.h"

namespace {

// A host allocator that, like a real one, does not touch the memory it hands out.
void* CV_CDECL HostNew(std::int32_t, std::int32_t count) {
  return count < 1 ? nullptr : std::malloc(static_cast<std::size_t>(count) * 8);
}
void CV_CDECL HostDelete(std::int32_t, void* buffer) { std::free(buffer); }

struct BindHost {
  BindHost() { BindHostCvAllocators(&HostNew, &HostDelete); }
} g_bindHost;

// GetValues' last step: the plug-in's R64 answer, from a buffer of the
// driver's CvNew, moved into the host's array.
void BM_MoveR64AnswerToHost(benchmark::State& state) {
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  Corvane::ToIntMsgCv status;
  for (auto _ : state) {
    ToValueExCv answer(dtR64, count, ExchangeNew(dtR64, count), 1);
    ToValueCv target;
    answer.MoveToValue(target, nullptr, status);
    benchmark::DoNotOptimize(target.GetData());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MoveR64AnswerToHost)->Arg(1000)->Arg(1000000);

// Baseline: a host buffer handed to a host array as a plain pointer.
void BM_HandOverR64Pointer(benchmark::State& state) {
  const std::int32_t count = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    ToValueCv target(dtR64, count, HostCvNew(dtR64, count), 1);
    benchmark::DoNotOptimize(target.GetData());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_HandOverR64Pointer)->Arg(1000)->Arg(1000000);

const char kBaseUri[] = "http://ostrevo.test/DataModels/ZAM/1_0";
constexpr int kEntities = 2000;

std::string Name(const char* stem, int i) { return stem + std::to_string(i); }

// A base model of a few entities in the base namespace, and a schema of 2,000
// entities with eight typed attributes, an enumeration attribute and a
// reference each; every second entity is derived from the one before.
ToStructureCv* BuildSource() {
  ToStructureCv* m = ToStructureCv::Create();
  m->SetSchemaName(WideString("ASAM23"));
  Corvane::IModelNamespaceCv* base = m->CreateNamespace(WideString(""), WideString(kBaseUri));
  ToEntityCv* root = m->CreateEntity(WideString("asam_base_entity"), 100);
  root->AddTypedAttribute(WideString("id"), dtI64, 0, 1, 1);
  root->AddTypedAttribute(WideString("name"), dtText, 0, 1, 1);
  root->AddTypedAttribute(WideString("instance_attributes"), dtText, 1, 0, 0);
  root->SetNamespace(base);
  for (const char* name : {"aoany", "aotest", "aomeasurement"}) {
    m->CreateDerivedEntity(WideString(name), root, 0)->SetNamespace(base);
  }
  m->CreateEntity(WideString("environment"), 1)->SetNamespace(base);
  m->SetSchemaName(WideString("Application_Model"));
  Corvane::IEnumCv* kind = m->CreateEnum(WideString("kind"));
  for (int v = 0; v < 8; ++v) kind->AddItemWithValue(WideString(Name("k", v).c_str()), v);
  Corvane::IEntityCv* aotest = m->FindEntity(WideString("aotest"));
  Corvane::IEntityCv* previous = nullptr;
  for (int i = 0; i < kEntities; ++i) {
    const WideString name(Name("E", i).c_str());
    Corvane::IEntityCv* entity =
        (i % 2 == 1) ? m->CreateEntityFrom(name, previous, 1) : m->CreateEntityFrom(name, aotest, 0);
    if (i % 2 == 0) {
      entity->CreateAttributeFromBase(WideString("name"), WideString("name"));
      for (int a = 0; a < 8; ++a) {
        entity->CreateAttribute(WideString(Name("a", a).c_str()), dtByte + a % 6, 0, 1);
      }
      entity->CreateEnumAttribute(WideString("kind"), kind, 1, 1);
    }
    if (previous != nullptr)
      entity->CreateReference(WideString(Name("r", i).c_str()), previous->GetName(), 0, -1, 1);
    previous = entity;
  }
  return m;
}

ToStructureCv* Source() {
  static ToStructureCv* model = BuildSource();
  return model;
}

void BM_CopyModelIntoHost(benchmark::State& state) {
  ToStructureCv* source = Source();
  for (auto _ : state) {
    support::HostModel host{WideString(kBaseUri)};
    Corvane::CopyModelInto(source, &host, WideString("ASAM"), WideString("29"));
    benchmark::DoNotOptimize(host.GetEntityCount());
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_CopyModelIntoHost)->Unit(benchmark::kMillisecond);

// Baseline: the driver's own model built with the same schema through the
// same interface slots.
void BM_BuildTheSourceModel(benchmark::State& state) {
  for (auto _ : state) {
    ToStructureCv* model = BuildSource();
    benchmark::DoNotOptimize(model->CountEntities());
    ToStructureCv::Destroy(model);
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}
BENCHMARK(BM_BuildTheSourceModel)->Unit(benchmark::kMillisecond);

}  // namespace
