// Fixed-point and time conversions cross on every time value; each case runs beside the same work on
// a plain __int128 or double, the cost of the arithmetic alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "values/Fixed64x64.h"
#include "values/ToTimeCv.h"

namespace {

void FixedMultiply(benchmark::State& state) {
  Fixed64x64 a(1234.5678), b(-0.000123);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(Fixed64x64::Multiply(a, b));
  }
}
BENCHMARK(FixedMultiply);

// 64.64 numbers in __int128: the product's middle 128 bits, from four 64-bit partial products.
void Int128Multiply(benchmark::State& state) {
  __int128 a = static_cast<__int128>(1234.5678 * 18446744073709551616.0);
  __int128 b = -static_cast<__int128>(0.000123 * 18446744073709551616.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    const bool negative = (a < 0) != (b < 0);
    const unsigned __int128 x = a < 0 ? -a : a;
    const unsigned __int128 y = b < 0 ? -b : b;
    const unsigned __int128 xl = static_cast<std::uint64_t>(x), xh = x >> 64;
    const unsigned __int128 yl = static_cast<std::uint64_t>(y), yh = y >> 64;
    const unsigned __int128 product = ((xh * yh) << 64) + xh * yl + xl * yh + ((xl * yl) >> 64);
    benchmark::DoNotOptimize(negative ? -static_cast<__int128>(product) : static_cast<__int128>(product));
  }
}
BENCHMARK(Int128Multiply);

void FixedDivide(benchmark::State& state) {
  Fixed64x64 a(63000000000.25), b(86400);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(Fixed64x64::Divide(a, b));
  }
}
BENCHMARK(FixedDivide);

// The same quotient by the compiler's 128-bit division (whole part, then the fraction's 64 bits).
void Int128Divide(benchmark::State& state) {
  __int128 a = static_cast<__int128>(63000000000.25 * 18446744073709551616.0);
  __int128 b = static_cast<__int128>(86400) << 64;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    const __int128 whole = a / b;
    const __int128 rest = a % b;
    const __int128 fraction = (rest << 32) / (b >> 32);
    benchmark::DoNotOptimize((whole << 64) + fraction);
  }
}
BENCHMARK(Int128Divide);

void TimeFromAndToDouble(benchmark::State& state) {
  double seconds = 63000000000.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(seconds);
    Corvane::ToTimeCv t(seconds);
    benchmark::DoNotOptimize(t.ToDouble());
  }
}
BENCHMARK(TimeFromAndToDouble);

// Splitting seconds into whole seconds and a fraction and joining them again, in doubles.
void DoubleSplitAndJoin(benchmark::State& state) {
  double seconds = 63000000000.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(seconds);
    double whole = 0;
    const double fraction = std::modf(seconds, &whole);
    benchmark::DoNotOptimize(whole + fraction);
  }
}
BENCHMARK(DoubleSplitAndJoin);

void TimePartsRoundTrip(benchmark::State& state) {
  Corvane::ToTimeCv t(2024, 2, 29, 13, 14, 15, 123, 456, 789);
  std::int16_t p[9];
  for (auto _ : state) {
    t.GetParts(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    t.SetParts(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(TimePartsRoundTrip);

// Day, hour, minute and second of a count of seconds and back, in doubles (no calendar).
void DoublePartsRoundTrip(benchmark::State& state) {
  double seconds = 63000000000.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(seconds);
    const double days = std::floor(seconds / 86400.0);
    double rest = seconds - days * 86400.0;
    const double hours = std::floor(rest / 3600.0);
    rest -= hours * 3600.0;
    const double minutes = std::floor(rest / 60.0);
    rest -= minutes * 60.0;
    benchmark::DoNotOptimize(((days * 24.0 + hours) * 60.0 + minutes) * 60.0 + rest);
  }
}
BENCHMARK(DoublePartsRoundTrip);

}  // namespace
