// What the reading benchmarks share: their temporary files and the files' sizes, the scanning of a
// file alone (their baseline), a console reporter that keeps each run's time per iteration for the
// table they print at the end, and the run that sends the figures to standard error.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

#include "sources/ExchangeScanner.h"
#include "sources/StepReaderState.h"

namespace bench_reading {

// A new empty file in the temporary folder ($TMPDIR or /tmp); the program ends when none can be made.
inline std::string TempPath() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder != nullptr && *folder ? folder : "/tmp") + "/ostrevo-bench-XXXXXX";
  const int fd = mkstemp(&path[0]);
  if (fd < 0) {
    std::perror("temporary file");
    std::exit(1);
  }
  close(fd);
  return path;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::exit(1);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

inline long FileSize(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fclose(file);
  return size;
}

// The file cut into tokens, with no parser and no model: how many tokens it holds.
inline int ScanTokens(const std::string& path) {
  std::FILE* input = std::fopen(path.c_str(), "r");
  ResetExchangeScanner();
  BeginRead(nullptr);
  ReaderState().input = input;
  int tokens = 0;
  while (ScanExchangeToken() != 0) ++tokens;
  ResetExchangeScanner();
  ReaderState().input = nullptr;
  EndRead();
  std::fclose(input);
  return tokens;
}

class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.iterations > 0) seconds[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
    }
  }
  // Seconds per iteration by benchmark name ("ReadStep/10000").
  std::map<std::string, double> seconds;
};

// Runs the benchmarks with every figure on standard error: the reader reports a file's stray
// characters (<, >, |) on standard output, as it does for every read, and that goes to /dev/null.
// False when standard output cannot be redirected.
inline bool RunToStandardError(TableReporter& reporter, int* argc, char** argv) {
  benchmark::Initialize(argc, argv);
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return true;
}

}  // namespace bench_reading
