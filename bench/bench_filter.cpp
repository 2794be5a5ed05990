// The selection filter over many instances beside the same test written by hand against the value
// store, and the wildcard matcher over long texts beside a plain search of the text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "store/MatchWildcard.h"
#include "store/ToEntityCv.h"
#include "store/ToFilterCv.h"
#include "store/ToInstCv.h"
#include "store/ToStructureCv.h"
#include "support/PlainHostAllocator.h"
#include "values/HostAllocator.h"
#include "values/StatusCodes.h"

namespace {

struct ModelDeleter {
  void operator()(ToStructureCv* model) const { ToStructureCv::Destroy(model); }
};

// Parts with a size, a weight and a unit; a hundred units named u0 to u99. The filter is
// size >= 500 AND (weight < 250 OR unit.name = "u1*"), about half the parts being large.
struct Parts {
  std::unique_ptr<ToStructureCv, ModelDeleter> model{ToStructureCv::Create()};
  ToEntityCv* part = nullptr;
  std::vector<ToInstCv*> instances;
  ToFilterCv filter;

  explicit Parts(int count) {
    BindHostCvAllocators(&support::PlainCvNew, &support::PlainCvDelete);
    ToEntityCv* unit = model->CreateEntity(WideString("unit"), 1);
    unit->AddTypedAttribute(WideString("name"), dtText, 0, 1, 1);
    part = model->CreateEntity(WideString("part"), 2);
    part->AddTypedAttribute(WideString("size"), dtI32, 0, 1, 1);
    part->AddTypedAttribute(WideString("weight"), dtR64, 0, 1, 1);
    part->AddReferenceAttribute(WideString("unit"), unit, 0, 1, 1);
    std::vector<ToInstCv*> units;
    std::int32_t status = 0;
    for (int i = 0; i < 100; ++i) {
      ToInstCv* u = unit->CreateInstance(status);
      u->SetTextValuesByName(WideString("name"), WideString(("u" + std::to_string(i)).c_str()), 1, 1);
      units.push_back(u);
    }
    std::uint32_t random = 2024;
    for (int i = 0; i < count; ++i) {
      random = random * 1103515245u + 12345u;
      ToInstCv* p = part->CreateInstance(status);
      p->SetValueByName(WideString("size"), std::int32_t(random >> 16) % 1000, 1, 1);
      p->SetValueByName(WideString("weight"), double((random >> 8) % 1000), 1, 1);
      p->AddReference(WideString("unit"), units[(random >> 4) % 100]);
      instances.push_back(p);
    }
    ToFilterCv::Condition condition;
    const std::int32_t size = 500;
    condition.Set(WideString("size"), 5, dtI32, &size, 1);
    filter.AddCondition(condition);
    filter.AddOperator(ToFilterCv::kAnd);
    filter.AddOperator(ToFilterCv::kOpen);
    const double weight = 250.0;
    condition.Set(WideString("weight"), 2, dtR64, &weight, 1);
    filter.AddCondition(condition);
    filter.AddOperator(ToFilterCv::kOr);
    const WideString pattern("u1*");
    condition.Set(WideString("unit.name"), 10, dtText, &pattern, 1);
    filter.AddCondition(condition);
    filter.AddOperator(ToFilterCv::kClose);
    filter.Compile(part);
  }
};

Parts& SharedParts(int count) {
  static Parts small(10000);
  static Parts large(100000);
  return count == 10000 ? small : large;
}

void FilterMatches(benchmark::State& state) {
  Parts& parts = SharedParts(static_cast<int>(state.range(0)));
  std::int64_t matched = 0;
  for (auto _ : state) {
    matched = 0;
    for (ToInstCv* instance : parts.instances) {
      std::int32_t status = 0;
      matched += parts.filter.Matches(instance, status) ? 1 : 0;
    }
    benchmark::DoNotOptimize(matched);
  }
  state.counters["matched"] = double(matched);
  state.counters["per_instance"] = benchmark::Counter(double(parts.instances.size()),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(FilterMatches)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same decision written by hand: each value read through the store in its own type, the unit's
// name read as text and its prefix compared.
void HandWrittenTest(benchmark::State& state) {
  Parts& parts = SharedParts(static_cast<int>(state.range(0)));
  const std::int32_t size = parts.part->FindAttributeIndex(WideString("size"));
  const std::int32_t weight = parts.part->FindAttributeIndex(WideString("weight"));
  const std::int32_t unit = parts.part->FindAttributeIndex(WideString("unit"));
  std::int64_t matched = 0;
  for (auto _ : state) {
    matched = 0;
    for (ToInstCv* instance : parts.instances) {
      std::int32_t s = 0;
      instance->GetValues(size, 1, 1, &s, dtI32);
      if (s < 500) continue;
      double w = 0;
      instance->GetValues(weight, 1, 1, &w, dtR64);
      if (w < 250.0) {
        ++matched;
        continue;
      }
      ToInstCv* u = nullptr;
      instance->GetValues(unit, 1, 1, &u, dtReference);
      WideString name;
      u->GetValues(1, 1, 1, &name, dtText);
      matched += name.Length() >= 2 && name[0] == 'u' && name[1] == '1' ? 1 : 0;
    }
    benchmark::DoNotOptimize(matched);
  }
  state.counters["matched"] = double(matched);
  state.counters["per_instance"] = benchmark::Counter(double(parts.instances.size()),
                                                         benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}
BENCHMARK(HandWrittenTest)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A text of x's with "needle" at its end.
std::vector<unsigned short> LongText(std::int64_t length) {
  std::vector<unsigned short> text(static_cast<std::size_t>(length), 'x');
  const char needle[] = "needle";
  for (std::size_t i = 0; i < 6; ++i) text[text.size() - 6 + i] = static_cast<unsigned short>(needle[i]);
  return text;
}

void WildcardOverLongText(benchmark::State& state) {
  const std::vector<unsigned short> text = LongText(state.range(0));
  // A plain suffix; several any-sequence characters; a segment of 16 units that fails at its last
  // unit at every text position, the matcher's slowest kind of pattern.
  const char* const patterns[] = {"*needle", "*x*n?e*d*l*e", "*xxxxxxxxxxxxxxxy"};
  const WideString pattern(patterns[state.range(1)]);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MatchWildcardUnits(text.data(), static_cast<std::uint32_t>(text.size()),
                                                pattern.CStr(), pattern.Length(), WildcardCharsCv{'?', '*', '\\'},
                                                true));
  }
  state.counters["per_unit"] = benchmark::Counter(double(text.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(WildcardOverLongText)
    ->ArgsProduct({{1000, 10000, 100000, 1000000}, {0, 1, 2}})
    ->Unit(benchmark::kMicrosecond);

// The baseline: a search of the literal in the same text.
void SearchOverLongText(benchmark::State& state) {
  const std::vector<unsigned short> text = LongText(state.range(0));
  const unsigned short needle[] = {'n', 'e', 'e', 'd', 'l', 'e'};
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::search(text.begin(), text.end(), needle, needle + 6));
  }
  state.counters["per_unit"] = benchmark::Counter(double(text.size()),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(SearchOverLongText)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);

}  // namespace
