// Decimal text against strtod, and an R64 vector channel against a plain
// vector, each pair in one run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "store/ToChaVecCv.h"
#include "util/DecimalText.h"

namespace {

// Times ParseDouble on wide texts against strtod on the same texts in narrow form, and a vector
// channel against std::vector for one write and one read per position. The two parsers share one
// Texts object, built before their timed loops, and walk it through the same offsets. Each loop
// adds up what it read and hands the sum to DoNotOptimize, so the work cannot be dropped as
// unused.
const int kCount = 1000000;

// One million zero-terminated texts of mixed forms, narrow and wide.
struct Texts {
  std::vector<char> narrow;
  std::vector<unsigned short> wide;
  // Offsets rather than pointers, because narrow reallocates while it grows. One offset serves
  // both arrays, as wide holds the same units in the same order.
  std::vector<std::uint32_t> starts;

  Texts() {
    std::mt19937 random(2004);
    char text[64];
    for (int i = 0; i < kCount; ++i) {
      const unsigned value = random();
      switch (i % 5) {
        case 0:
          std::snprintf(text, sizeof text, "%u", value % 100000);
          break;
        case 1:
          // For 1234567 this writes -567.281, the fraction being padded to three digits.
          std::snprintf(text, sizeof text, "-%u.%03u", value % 1000, value % 997);
          break;
        case 2:
          std::snprintf(text, sizeof text, "%.17g", (value / 4294967296.0) * 1e3);
          break;
        case 3:
          // The quotient lies in [0, 1), so 2147483648 gives 5.000000e-201.
          std::snprintf(text, sizeof text, "%.6e", (value / 4294967296.0) * 1e-200);
          break;
        default:
          // Exponents run from -300 to 299, within a double's range; 1234567 gives 7.567E67. The
          // remainder is cast to int before the subtraction, which would wrap in unsigned
          // arithmetic.
          std::snprintf(text, sizeof text, "%u.%uE%d", value % 10, value % 1000,
                        static_cast<int>(value % 600) - 300);
          break;
      }
      starts.push_back(static_cast<std::uint32_t>(narrow.size()));
      for (const char* p = text; *p; ++p) narrow.push_back(*p);
      narrow.push_back(0);
    }
    wide.assign(narrow.begin(), narrow.end());
  }
};

const Texts& SharedTexts() {
  static const Texts texts;
  return texts;
}

void ParseDoubleMixed(benchmark::State& state) {
  const Texts& texts = SharedTexts();
  for (auto _ : state) {
    double sum = 0;
    for (std::uint32_t start : texts.starts) sum += ParseDouble(texts.wide.data() + start);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(ParseDoubleMixed)->Unit(benchmark::kMillisecond);

void StrtodMixed(benchmark::State& state) {
  const Texts& texts = SharedTexts();
  for (auto _ : state) {
    double sum = 0;
    for (std::uint32_t start : texts.starts) sum += std::strtod(texts.narrow.data() + start, nullptr);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(StrtodMixed)->Unit(benchmark::kMillisecond);

void VectorChannelWriteRead(benchmark::State& state) {
  for (auto _ : state) {
    std::int32_t status = 0;
    ToChaVecCv<double>* channel = new ToChaVecCv<double>(0, status);
    // Positions in the channel start at 1, hence the loop bounds here and below.
    for (std::int32_t p = 1; p <= kCount; ++p) channel->SetValue(p, p * 0.5);
    double sum = 0, value = 0;
    for (std::int32_t p = 1; p <= kCount; ++p) {
      channel->GetValue(p, value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
    // Creating and destroying the channel fall inside the timed loop, as they do for the vector in
    // the baseline.
    ToChaBaseCv::Destroy(channel);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(VectorChannelWriteRead)->Unit(benchmark::kMillisecond);

void StdVectorWriteRead(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<double> values;
    // Nothing is reserved, so the vector's growth is part of the time.
    for (std::int32_t p = 1; p <= kCount; ++p) values.push_back(p * 0.5);
    double sum = 0;
    for (std::int32_t p = 1; p <= kCount; ++p) sum += values[p - 1];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(StdVectorWriteRead)->Unit(benchmark::kMillisecond);

}  // namespace
