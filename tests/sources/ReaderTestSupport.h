// Helpers of the reader's tests: schema text into files, reads into a fresh model with the sources
// installed, and a printed form of a model to compare with reviewed text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "store/ModelTestSupport.h"
#include "store/ToStructureCv.h"

namespace reader_test {

// The fixture file's path in the source tree.
std::string FixturePath(const std::string& name);
std::string ReadWholeFile(const std::string& path);
// A file that the writers or the read log wrote in text mode, with line feeds for line ends on every
// platform (Windows writes CR LF).
std::string ReadTextFile(const std::string& path);
// A path in the test's temporary folder; the file is made with the text.
std::string WriteTempFile(const std::string& name, const std::string& text);
inline WideString Path(const std::string& path) { return WideString(path.c_str()); }

// Entities in model order with their ids, flags, links and attributes; then the enumerations and
// the type table.
std::string PrintModel(ToStructureCv& model);
// Compares with golden/<name>.txt; with OSTREVO_UPDATE_GOLDEN set in the environment, writes it.
void ExpectGolden(const std::string& printed, const std::string& name);

class ReaderFixture : public model_test::ModelFixture {
 protected:
  void SetUp() override;
  // Reads the text through a file into model_ (or the given model); keeps what went to standard
  // output in output_.
  std::int32_t ReadText(const std::string& text, std::int32_t logFlag = 0, ToStructureCv* model = nullptr);
  std::int32_t ReadPath(const std::string& path, std::int32_t logFlag = 0, ToStructureCv* model = nullptr);
  std::string Printed() { return PrintModel(*model_); }

  std::string output_;
};

}  // namespace reader_test
