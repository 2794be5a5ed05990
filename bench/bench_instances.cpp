// Instances of an entity with ten attributes: made, every value written and read by number and by
// name, and deleted by id. The aim is a flat cost per value as the count grows; each case reports
// the time per value beside plain rows doing the same work on a vector.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"

namespace {

constexpr int kAttributes = 10;

const char* const kNames[kAttributes] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"};

// Eight numbers, a text and a time.
constexpr std::int32_t kTypes[kAttributes] = {dtI32, dtR64, dtI64, dtR32, dtByte, dtI16, dtU64, dtR64, dtText, dtTime};

struct Model {
  Model() : model(ToStructureCv::Create()) {
    entity = model->CreateEntity(WideString("row"), 0);
    for (int k = 0; k < kAttributes; ++k) {
      names[k] = WideString(kNames[k]);
      entity->AddTypedAttribute(names[k], kTypes[k], 0, 1, 1);
    }
  }
  ~Model() { ToStructureCv::Destroy(model); }

  ToStructureCv* model;
  ToEntityCv* entity = nullptr;
  WideString names[kAttributes];
};

// One element of every type, written through the untyped slot with the attribute's own type.
struct Values {
  std::int32_t i32 = 7;
  double r64 = 2.5;
  std::int64_t i64 = 1 << 20;
  float r32 = 1.5f;
  std::uint8_t byte = 3;
  std::int16_t i16 = -4;
  std::uint64_t u64 = 9;
  WideString text = WideString("value");
  Corvane::ToTimeCv time = Corvane::ToTimeCv(63700000000.0);

  const void* At(int k) const {
    const void* elements[kAttributes] = {&i32, &r64, &i64, &r32, &byte, &i16, &u64, &r64, &text, &time};
    return elements[k];
  }
  void* At(int k) { return const_cast<void*>(static_cast<const Values*>(this)->At(k)); }
};

void Create(Model& m, std::vector<ToInstCv*>& made, std::int64_t n) {
  std::int32_t status = 0;
  for (std::int64_t i = 0; i < n; ++i) made.push_back(m.entity->CreateInstance(status));
}

void WriteAndRead(Model& m, const std::vector<ToInstCv*>& made) {
  const Values in;
  Values out;
  for (ToInstCv* instance : made) {
    for (int k = 0; k < kAttributes; ++k) {
      instance->SetValues(k + 1, 1, 1, in.At(k), kTypes[k]);
      instance->GetValues(k + 1, 1, 1, out.At(k), kTypes[k]);
      instance->SetValuesByName(m.names[k], 1, 1, in.At(k), kTypes[k]);
      instance->GetValuesByName(m.names[k], 1, 1, out.At(k), kTypes[k]);
    }
  }
  benchmark::DoNotOptimize(out);
}

void DeleteById(Model& m, const std::vector<ToInstCv*>& made) {
  std::vector<std::int32_t> ids;
  ids.reserve(made.size());
  for (ToInstCv* instance : made) ids.push_back(instance->GetId());
  for (std::int32_t id : ids) m.entity->DeleteInstanceById(id);
}

void PerValue(benchmark::State& state) {
  // Seconds per value, shown with an SI prefix (n for nanoseconds).
  state.counters["per_value"] = benchmark::Counter(static_cast<double>(state.range(0) * kAttributes),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}

void BM_InstancesWhole(benchmark::State& state) {
  for (auto _ : state) {
    Model m;
    std::vector<ToInstCv*> made;
    made.reserve(static_cast<std::size_t>(state.range(0)));
    Create(m, made, state.range(0));
    WriteAndRead(m, made);
    DeleteById(m, made);
  }
  PerValue(state);
}
BENCHMARK(BM_InstancesWhole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The phases one by one; the others run with the timer paused.
void BM_InstancesCreate(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Model m;
      std::vector<ToInstCv*> made;
      made.reserve(static_cast<std::size_t>(state.range(0)));
      state.ResumeTiming();
      Create(m, made, state.range(0));
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  PerValue(state);
}
BENCHMARK(BM_InstancesCreate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_InstancesWriteAndRead(benchmark::State& state) {
  Model m;
  std::vector<ToInstCv*> made;
  Create(m, made, state.range(0));
  for (auto _ : state) WriteAndRead(m, made);
  PerValue(state);
}
BENCHMARK(BM_InstancesWriteAndRead)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_InstancesDeleteById(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      Model m;
      std::vector<ToInstCv*> made;
      Create(m, made, state.range(0));
      state.ResumeTiming();
      DeleteById(m, made);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  PerValue(state);
}
BENCHMARK(BM_InstancesDeleteById)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Baseline: rows of ten doubles in a vector, names through an ordered map, ids through a hash map.
void BM_PlainRowsWhole(benchmark::State& state) {
  std::map<std::string, int> byName;
  for (int k = 0; k < kAttributes; ++k) byName.emplace(kNames[k], k);
  for (auto _ : state) {
    const std::int64_t n = state.range(0);
    std::vector<std::array<double, kAttributes>> rows;
    std::unordered_map<std::int64_t, std::size_t> byId;
    for (std::int64_t i = 0; i < n; ++i) {
      rows.emplace_back();
      byId.emplace(i + 2, rows.size() - 1);
    }
    double sum = 0.0;
    for (auto& row : rows) {
      for (int k = 0; k < kAttributes; ++k) {
        row[k] = 2.5;
        sum += row[k];
        row[byName.find(kNames[k])->second] = 2.5;
        sum += row[byName.find(kNames[k])->second];
      }
    }
    benchmark::DoNotOptimize(sum);
    for (std::int64_t i = 0; i < n; ++i) {
      auto it = byId.find(i + 2);
      rows[it->second] = rows.back();
      rows.pop_back();
      byId.erase(it);
    }
  }
  PerValue(state);
}
BENCHMARK(BM_PlainRowsWhole)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
