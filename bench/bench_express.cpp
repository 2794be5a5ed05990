// Reading a generated EXPRESS schema (entities with ten attributes each, supertypes, enumerations,
// selects and inverse attributes) at three sizes, with the whole model built, beside scanning the
// same text alone. After the runs a table gives MB/s and how the time grows with the size.
#include <benchmark/benchmark.h>

#include "BenchReading.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "sources/ReaderEntry.h"
#include "store/ToStructureCv.h"

namespace {

using bench_reading::FileSize;

// Groups of five: an abstract root and four subtypes of it. Every attribute kind the reader maps
// appears: plain, optional, aggregate, enumeration, alias, reference, select, inverse.
std::string GenerateSchema(int entities) {
  std::string text = "(* Generated for the reading benchmark. *)\nSCHEMA bench_schema;\n\n";
  char line[512];
  const int enums = (entities + 19) / 20;
  for (int e = 0; e < enums; ++e) {
    std::snprintf(line, sizeof line, "TYPE colour_%04d = ENUMERATION OF\n  (", e);
    text += line;
    for (int k = 0; k < 12; ++k) {
      std::snprintf(line, sizeof line, "%sshade_%04d_%02d", k ? ", " : "", e, k);
      text += line;
    }
    text += ");\nEND_TYPE;\n\n";
  }
  const int selects = (entities + 49) / 50;
  for (int s = 0; s < selects; ++s) {
    std::snprintf(line, sizeof line, "TYPE choice_%04d = SELECT (item_%05d, item_%05d, item_%05d);\nEND_TYPE;\n\n", s,
                  (s * 50) % entities, (s * 50 + 1) % entities, (s * 50 + 2) % entities);
    text += line;
  }
  text += "TYPE size_type = INTEGER;\nEND_TYPE;\n\n";
  for (int i = 0; i < entities; ++i) {
    const int root = i - i % 5;
    std::snprintf(line, sizeof line,
                  "(* item %05d: an entity of group %05d, generated for the reading benchmark;\n"
                  "   its attributes cover every kind the reader maps. *)\nENTITY item_%05d\n",
                  i, root, i);
    text += line;
    if (i % 5 == 0) {
      std::snprintf(line, sizeof line, "  ABSTRACT SUPERTYPE OF (ONEOF (item_%05d, item_%05d, item_%05d, item_%05d));\n",
                    (i + 1) % entities, (i + 2) % entities, (i + 3) % entities, (i + 4) % entities);
    } else {
      std::snprintf(line, sizeof line, "  SUBTYPE OF (item_%05d);\n", root);
    }
    text += line;
    std::snprintf(line, sizeof line,
                  "  count_%05d : INTEGER;\n"
                  "  weight_%05d : OPTIONAL REAL;\n"
                  "  label_%05d : STRING;\n"
                  "  flags_%05d : LIST [0:?] OF BOOLEAN;\n"
                  "  kind_%05d : colour_%04d;\n"
                  "  size_%05d : INTEGER(2);\n"
                  "  code_%05d : size_type;\n"
                  "  link_%05d : item_%05d;\n"
                  "  choice_%05d : choice_%04d;\n"
                  "  parts_%05d : SET [1:?] OF item_%05d;\n",
                  i, i, i, i, i, i / 20, i, i, i, (i + 7) % entities, i, i / 50, i, (i + 3) % entities);
    text += line;
    std::snprintf(line, sizeof line, "DERIVE\n  total_%05d : REAL := count_%05d * NVL(weight_%05d, 1.0);\n", i, i, i);
    text += line;
    if (i % 5 == 1) {
      const int j = (i - 7 + entities) % entities;
      std::snprintf(line, sizeof line, "INVERSE\n  linked_by_%05d : SET [0:?] OF item_%05d FOR link_%05d;\n", i, j, j);
      text += line;
    }
    std::snprintf(line, sizeof line,
                  "WHERE\n  wr1 : (count_%05d >= 0) AND (SIZEOF(parts_%05d) <= 100);\n"
                  "  wr2 : NOT EXISTS(weight_%05d) OR (weight_%05d > 0.0);\nEND_ENTITY;\n\n",
                  i, i, i, i);
    text += line;
  }
  text += "END_SCHEMA;\n";
  return text;
}

// One file per size, made once under a name of its own and removed at the end; the reads find it
// in the file cache.
std::map<int, std::string>& SchemaFiles() {
  static std::map<int, std::string> paths;
  return paths;
}

const std::string& SchemaFile(int entities) {
  std::string& path = SchemaFiles()[entities];
  if (path.empty()) {
    path = bench_reading::TempPath();
    bench_reading::WriteFile(path, GenerateSchema(entities));
  }
  return path;
}

void ReadSchema(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  const std::string& path = SchemaFile(entities);
  const WideString widePath(path.c_str());
  // One read first, untimed: the first reads of a process also pay for the heap's growth.
  ToStructureCv* warm = ToStructureCv::Create();
  ReadStepOrExpressFile(*warm, widePath, 0);
  ToStructureCv::Destroy(warm);
  for (auto _ : state) {
    ToStructureCv* model = ToStructureCv::Create();
    if (ReadStepOrExpressFile(*model, widePath, 0) != 0) state.SkipWithError("the schema did not read");
    state.PauseTiming();
    benchmark::DoNotOptimize(model->CountEntities());
    ToStructureCv::Destroy(model);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(ReadSchema)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The baseline: the same text cut into tokens, with no parser and no model.
void ScanSchema(benchmark::State& state) {
  const int entities = static_cast<int>(state.range(0));
  const std::string& path = SchemaFile(entities);
  for (auto _ : state) benchmark::DoNotOptimize(bench_reading::ScanTokens(path));
  state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(ScanSchema)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  bench_reading::TableReporter reporter;
  if (!bench_reading::RunToStandardError(reporter, &argc, argv)) return 1;
  const int sizes[] = {500, 1000, 2000};
  std::fprintf(stderr, "\n%-9s %9s %12s %12s %14s %14s\n", "entities", "bytes", "read MB/s", "scan MB/s", "read time x", "size x");
  double quarter = 0.0;
  for (int entities : sizes) {
    const double bytes = static_cast<double>(FileSize(SchemaFile(entities)));
    const std::string arg = "/" + std::to_string(entities);
    const double read = reporter.seconds["ReadSchema" + arg];
    const double scan = reporter.seconds["ScanSchema" + arg];
    if (read <= 0.0 || scan <= 0.0) continue;
    if (quarter == 0.0) quarter = read;
    std::fprintf(stderr, "%-9d %9.0f %12.1f %12.1f %14.2f %14.2f\n", entities, bytes, bytes / read / 1e6, bytes / scan / 1e6,
                read / quarter, entities / static_cast<double>(sizes[0]));
  }
  for (const auto& file : SchemaFiles()) std::remove(file.second.c_str());
  benchmark::Shutdown();
  return 0;
}
