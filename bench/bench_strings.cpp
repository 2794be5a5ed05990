#include <benchmark/benchmark.h>

#include <vector>

#include "kx/pvl/Strings.h"

namespace {

WideString Units(const char* ascii) {
  std::vector<unsigned short> units;
  for (const char* p = ascii; *p; ++p) units.push_back(static_cast<unsigned char>(*p));
  return WideString(units.data(), static_cast<std::uint32_t>(units.size()));
}

void AppendUnits(benchmark::State& state) {
  const std::uint32_t count = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    WideString s;
    for (std::uint32_t i = 0; i < count; ++i) s += static_cast<unsigned short>('a' + i % 26);
    benchmark::DoNotOptimize(s.CStr());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AppendUnits)->Arg(16)->Arg(1024);

void AppendStrings(benchmark::State& state) {
  WideString part = Units("AoMeasurement");
  for (auto _ : state) {
    WideString s;
    for (int i = 0; i < 32; ++i) s.Append(part);
    benchmark::DoNotOptimize(s.CStr());
  }
}
BENCHMARK(AppendStrings);

void AssignSimilarLengths(benchmark::State& state) {
  WideString names[] = {Units("name"), Units("description"), Units("version_date"), Units("mime_type")};
  WideString target;
  std::size_t i = 0;
  for (auto _ : state) {
    target = names[i++ % 4];
    benchmark::DoNotOptimize(target.CStr());
  }
}
BENCHMARK(AssignSimilarLengths);

void FindInWideString(benchmark::State& state) {
  WideString text;
  for (int i = 0; i < 64; ++i) text.Append(Units("entity_attribute_"));
  text.Append(Units("needle"));
  WideString needle = Units("needle");
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(needle));
}
BENCHMARK(FindInWideString);

void FindUnitInWideString(benchmark::State& state) {
  WideString text;
  for (int i = 0; i < 64; ++i) text.Append(Units("entity_attribute_"));
  text += static_cast<unsigned short>('#');
  for (auto _ : state) benchmark::DoNotOptimize(text.Find(static_cast<unsigned short>('#')));
}
BENCHMARK(FindUnitInWideString);

void CopyLocalString(benchmark::State& state) {
  LocalString source("The system cannot find the file specified.");
  for (auto _ : state) {
    LocalString copy(source);
    benchmark::DoNotOptimize(copy.CStr());
  }
}
BENCHMARK(CopyLocalString);

}  // namespace
