// Fixed-point and time conversions cross on every time value.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "values/Fixed64x64.h"
#include "values/ToTimeCv.h"

namespace {

void BM_FixedMultiply(benchmark::State& state) {
  Fixed64x64 a(1234.5678), b(-0.000123);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(Fixed64x64::Multiply(a, b));
  }
}
BENCHMARK(BM_FixedMultiply);

void BM_FixedDivide(benchmark::State& state) {
  Fixed64x64 a(63000000000.25), b(86400);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(Fixed64x64::Divide(a, b));
  }
}
BENCHMARK(BM_FixedDivide);

void BM_TimeFromAndToDouble(benchmark::State& state) {
  double seconds = 63000000000.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(seconds);
    Corvane::ToTimeCv t(seconds);
    benchmark::DoNotOptimize(t.ToDouble());
  }
}
BENCHMARK(BM_TimeFromAndToDouble);

void BM_TimePartsRoundTrip(benchmark::State& state) {
  Corvane::ToTimeCv t(2024, 2, 29, 13, 14, 15, 123, 456, 789);
  std::int16_t p[9];
  for (auto _ : state) {
    t.GetParts(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    t.SetParts(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_TimePartsRoundTrip);

}  // namespace
