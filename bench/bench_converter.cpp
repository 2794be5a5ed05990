// Values cross the converter on every read: one million R64 values into I32
// and into text and back, and one million texts into R64, each beside a plain
// loop over the same data (a range-checked cast, snprintf and strtod).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "store/ToStructureCv.h"
#include "values/StatusCodes.h"

namespace {

// Times one million conversions between R64, I32 and text through a store model's Convert, and the
// same work in plain loops. The inputs form a chain, each link built on first use and then kept:
// Values feeds NarrowTexts, which feeds WideTexts, so index i stands for one number in all three.
// The converter benchmarks share a single model, so settings made in one can reach those that run
// later. Each benchmark ends in PerElement, which puts the figures on one scale.
constexpr std::int32_t kCount = 1000000;

const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::vector<double> v(kCount);
    // A fixed seed repeats the same values in every run. It must not be zero, since the shifts and
    // xors below would then yield only zeros.
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    for (double& d : v) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      // The shift leaves 31 bits, so the cast is never negative and the quotient stays below
      // 2097152. Dividing by a power of two is exact: 1536 becomes 1.5.
      d = static_cast<double>(static_cast<std::int32_t>(x >> 33)) / 1024.0;  // within I32
    }
    return v;
  }();
  return values;
}

// The same values as narrow texts with 17 digits, and as wide texts.
const std::vector<std::string>& NarrowTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> t;
    t.reserve(kCount);
    char buffer[32];
    for (double d : Values()) {
      // Seventeen significant digits let a double come back from its text unchanged.
      std::snprintf(buffer, sizeof buffer, "%.17g", d);
      t.emplace_back(buffer);
    }
    return t;
  }();
  return texts;
}

const std::vector<WideString>& WideTexts() {
  static const std::vector<WideString> texts = [] {
    std::vector<WideString> t;
    t.reserve(kCount);
    for (const std::string& s : NarrowTexts()) t.emplace_back(s.c_str());
    return t;
  }();
  return texts;
}

ToStructureCv& Model() {
  static ToStructureCv* model = ToStructureCv::Create();
  return *model;
}

// With 1000 iterations in 2 s the rate is 5e8 elements per second, inverted to 2e-9 and shown as
// 2n.
void PerElement(benchmark::State& state) {
  // Seconds per element, printed with its SI prefix (n for ns).
  state.counters["per_element"] = benchmark::Counter(
      double(kCount), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void R64ToI32_Converter(benchmark::State& state) {
  std::vector<std::int32_t> out(kCount);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Model().Convert(out.data(), dtI32, Values().data(), dtR64, kCount));
    benchmark::ClobberMemory();
  }
  PerElement(state);
}
BENCHMARK(R64ToI32_Converter)->Unit(benchmark::kMillisecond);

void R64ToI32_PlainLoop(benchmark::State& state) {
  std::vector<std::int32_t> out(kCount);
  for (auto _ : state) {
    const double* in = Values().data();
    std::int32_t failed = 0;
    for (std::int32_t i = 0; i < kCount; ++i) {
      // The upper bound is exclusive because 2147483648 does not fit in I32, while 2147483647.5
      // passes and truncates to 2147483647. A NaN fails the test too, so it never reaches the
      // cast, which would be undefined for it.
      if (in[i] >= -2147483648.0 && in[i] < 2147483648.0) {
        out[i] = static_cast<std::int32_t>(in[i]);
      } else {
        failed = 20;
      }
    }
    benchmark::DoNotOptimize(failed);
    benchmark::ClobberMemory();
  }
  PerElement(state);
}
BENCHMARK(R64ToI32_PlainLoop)->Unit(benchmark::kMillisecond);

void R64ToText_DefaultPicture(benchmark::State& state) {
  std::vector<WideString> out(kCount);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Model().Convert(out.data(), dtText, Values().data(), dtR64, kCount));
  }
  PerElement(state);
}
BENCHMARK(R64ToText_DefaultPicture)->Unit(benchmark::kMillisecond);

void R64ToText_PrintFormat(benchmark::State& state) {
  // Done before the loop, so the call is not timed.
  Model().SetFormat(dtR64, WideString("%.17g"));
  std::vector<WideString> out(kCount);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Model().Convert(out.data(), dtText, Values().data(), dtR64, kCount));
  }
  Model().SetOption(0, 0, 0.0, WideString());
  PerElement(state);
}
BENCHMARK(R64ToText_PrintFormat)->Unit(benchmark::kMillisecond);

void R64ToText_PlainSnprintf(benchmark::State& state) {
  std::vector<WideString> out(kCount);
  for (auto _ : state) {
    char buffer[32];
    for (std::int32_t i = 0; i < kCount; ++i) {
      // Ten significant digits with an exponent: 1.5 becomes 1.500000000e+00.
      std::snprintf(buffer, sizeof buffer, "%.9e", Values()[i]);
      out[i] = buffer;
    }
    benchmark::ClobberMemory();
  }
  PerElement(state);
}
BENCHMARK(R64ToText_PlainSnprintf)->Unit(benchmark::kMillisecond);

void TextToR64_Converter(benchmark::State& state) {
  std::vector<double> out(kCount);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Model().Convert(out.data(), dtR64, WideTexts().data(), dtText, kCount));
    benchmark::ClobberMemory();
  }
  PerElement(state);
}
BENCHMARK(TextToR64_Converter)->Unit(benchmark::kMillisecond);

void TextToR64_PlainStrtod(benchmark::State& state) {
  std::vector<double> out(kCount);
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kCount; ++i) out[i] = std::strtod(NarrowTexts()[i].c_str(), nullptr);
    benchmark::ClobberMemory();
  }
  PerElement(state);
}
BENCHMARK(TextToR64_PlainStrtod)->Unit(benchmark::kMillisecond);

// The default picture's texts back into R64.
void PictureTextToR64_Converter(benchmark::State& state) {
  static std::vector<WideString> texts(kCount);
  // A static's initialiser runs once, so the texts are written on the first call, with the
  // settings the shared model has then, and reused when the library calls again with another
  // iteration count.
  static const bool written = Model().Convert(texts.data(), dtText, Values().data(), dtR64, kCount) == 0;
  std::vector<double> out(kCount);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Model().Convert(out.data(), dtR64, texts.data(), dtText, kCount));
    benchmark::ClobberMemory();
  }
  state.counters["written"] = written;
  PerElement(state);
}
BENCHMARK(PictureTextToR64_Converter)->Unit(benchmark::kMillisecond);

}  // namespace
