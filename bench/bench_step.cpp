// Reading a generated STEP physical file into the store, with every reference resolved, at three
// sizes, beside scanning the same text alone; and writing the store that was read back to a file.
// Every instance references two others, one of them forward. After the runs a table gives MB/s and
// how the times grow with the size.
#include <benchmark/benchmark.h>

#include "BenchReading.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "sources/ReaderEntry.h"
#include "sources/StepWriter.h"
#include "store/ToEntityCv.h"
#include "store/ToStructureCv.h"

namespace {

using bench_reading::FileSize;

// NODE lines in the data list their values in this attribute order: label, weight, count, back,
// ahead. GenerateData also fills the optional reference, so a change here needs the same change in
// its format string.
const char kSchema[] =
    "SCHEMA bench_step;\n"
    "ENTITY node;\n  label : STRING;\n  weight : REAL;\n  count : INTEGER;\n  back : node;\n"
    "  ahead : OPTIONAL node;\nEND_ENTITY;\n"
    "END_SCHEMA;\n";

// Instance i points back to i - 1 and ahead to i + 7, and both wrap so that no reference leaves
// 1..instances. With 10000 instances, #1 has back #10000 and ahead #8, while #10000 has back #9999
// and ahead (10000 + 6) % 10000 + 1 = #7. The modulo works on a number counted from zero, hence
// the 1 taken off before it and added after.
std::string GenerateData(int instances) {
  std::string text =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('generated for the reading benchmark'),'2;1');\n"
      "FILE_NAME('bench.stp','2026-01-01T00:00:00',('bench'),('bench'),'','','');\n"
      "FILE_SCHEMA(('BENCH_STEP'));\nENDSEC;\nDATA;\n";
  // Even with ten-digit instance numbers a line takes about 80 characters, so snprintf does not
  // cut it.
  char line[160];
  for (int i = 1; i <= instances; ++i) {
    const int back = i > 1 ? i - 1 : instances;
    const int ahead = (i + 7 - 1) % instances + 1;
    std::snprintf(line, sizeof line, "#%d=NODE('node %d',%d.25,%d,#%d,#%d);\n", i, i, i % 1000, i, back, ahead);
    text += line;
  }
  text += "ENDSEC;\nEND-ISO-10303-21;\n";
  return text;
}

// Written on the first call and kept for the whole run. The path is not entered in MadeFiles, so
// main removes it separately.
const std::string& SchemaFile() {
  static const std::string path = [] {
    std::string p = bench_reading::TempPath();
    bench_reading::WriteFile(p, kSchema);
    return p;
  }();
  return path;
}

std::vector<std::string>& MadeFiles() {
  static std::vector<std::string> files;
  return files;
}

// An empty map entry means that size has not been generated yet, so every case and the final table
// share one file per size. The returned reference stays valid when other sizes are added, because
// std::map does not move its elements.
const std::string& DataFile(int instances) {
  static std::map<int, std::string> paths;
  std::string& path = paths[instances];
  if (path.empty()) {
    path = bench_reading::TempPath();
    bench_reading::WriteFile(path, GenerateData(instances));
    MadeFiles().push_back(path);
  }
  return path;
}

// A model with the schema and, with `data`, the instances of that size.
ToStructureCv* ReadModel(int instances, bool data) {
  ToStructureCv* model = ToStructureCv::Create();
  // The schema goes in first, so that the entity is defined before the data names it. A nonzero
  // result from either read ends the program; otherwise the caller owns the model and has to
  // Destroy it.
  if (ReadStepOrExpressFile(*model, WideString(SchemaFile().c_str()), 0) != 0) std::exit(1);
  if (data && ReadStepOrExpressFile(*model, WideString(DataFile(instances).c_str()), 0) != 0) std::exit(1);
  return model;
}

void ReadStep(benchmark::State& state) {
  const int instances = static_cast<int>(state.range(0));
  // Asking for the path before the loop keeps the generation of the file out of the timing.
  const WideString path(DataFile(instances).c_str());
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration reads into a new model holding the schema alone, so instances of earlier
    // passes do not pile up. Making, counting and destroying fall in the paused stretches.
    ToStructureCv* model = ReadModel(instances, false);
    state.ResumeTiming();
    if (ReadStepOrExpressFile(*model, path, 0) != 0) state.SkipWithError("the file did not read");
    state.PauseTiming();
    benchmark::DoNotOptimize(model->FindEntityByStoredName(WideString("node"))->CountInstances(3));
    ToStructureCv::Destroy(model);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(DataFile(instances)));
}
BENCHMARK(ReadStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The baseline: the same text cut into tokens, with no parser and no store.
void ScanStep(benchmark::State& state) {
  const int instances = static_cast<int>(state.range(0));
  const std::string& path = DataFile(instances);
  for (auto _ : state) benchmark::DoNotOptimize(bench_reading::ScanTokens(path));
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(ScanStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

std::map<int, long>& WrittenSizes() {
  static std::map<int, long> sizes;
  return sizes;
}

void WriteStep(benchmark::State& state) {
  const int instances = static_cast<int>(state.range(0));
  ToStructureCv* model = ReadModel(instances, true);
  const std::string out = bench_reading::TempPath();
  // The library may call this function several times while it settles the iteration count, so each
  // call registers its own output for removal.
  MadeFiles().push_back(out);
  const WideString path(out.c_str());
  for (auto _ : state) {
    if (WriteStepFile(*model, path, 0, WideString()) != 0) state.SkipWithError("the file was not written");
  }
  // The written file need not be as long as the generated one, so main takes the write rate from
  // this size.
  WrittenSizes()[instances] = FileSize(out);
  state.SetBytesProcessed(state.iterations() * FileSize(out));
  ToStructureCv::Destroy(model);
}
BENCHMARK(WriteStep)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench_reading::TableReporter reporter;
  if (!bench_reading::RunToStandardError(reporter, &argc, argv)) return 1;
  const int sizes[] = {10000, 100000, 1000000};
  std::fprintf(stderr, "\n%-10s %10s %10s %10s %10s %12s %12s %8s\n", "instances", "bytes", "read MB/s", "scan MB/s",
               "write MB/s", "read time x", "write time x", "size x");
  double firstRead = 0.0;
  double firstWrite = 0.0;
  double previousRead = 0.0;
  for (int instances : sizes) {
    const double bytes = static_cast<double>(FileSize(DataFile(instances)));
    // The keys repeat the registered names, such as ReadStep/10000. Renaming a case or changing
    // its Arg values needs the same change here and in sizes.
    const std::string arg = "/" + std::to_string(instances);
    const double read = reporter.seconds["ReadStep" + arg];
    const double scan = reporter.seconds["ScanStep" + arg];
    const double write = reporter.seconds["WriteStep" + arg];
    // A row needs all three times, so a size with a case that gave none is left out of the table.
    if (read <= 0.0 || scan <= 0.0 || write <= 0.0) continue;
    // The first row printed is the base for both time columns, while the size column is always
    // relative to 10000.
    if (firstRead == 0.0) {
      firstRead = read;
      firstWrite = write;
    }
    std::fprintf(stderr, "%-10d %10.0f %10.1f %10.1f %10.1f %12.2f %12.2f %8.0f", instances, bytes, bytes / read / 1e6,
                 bytes / scan / 1e6, static_cast<double>(WrittenSizes()[instances]) / write / 1e6, read / firstRead,
                 write / firstWrite, instances / static_cast<double>(sizes[0]));
    if (previousRead > 0.0) std::fprintf(stderr, "   read time x%.2f for 10x the instances", read / previousRead);
    std::fprintf(stderr, "\n");
    previousRead = read;
  }
  // Removal comes after the table, since DataFile can still create and register a file while the
  // rows are made.
  std::remove(SchemaFile().c_str());
  for (const std::string& file : MadeFiles()) std::remove(file.c_str());
  benchmark::Shutdown();
  return 0;
}
