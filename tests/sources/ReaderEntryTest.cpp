// The reader entry: its codes, the read log, section reads, and reads that start clean whatever
// came before them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/FileServices.h"
#include "sources/ReaderEntry.h"
#include "sources/ReaderTestSupport.h"
#include "store/ToEntityCv.h"
#include "support/TaskAllocFailure.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::NewModel;
using model_test::W;
using reader_test::Path;
using reader_test::ReadTextFile;
using reader_test::ReadWholeFile;
using reader_test::WriteTempFile;

namespace {

// Runs the reader entry on texts and files and checks the returned code, the echoed output, the
// read log, and that one read leaves nothing behind for the next. Most input goes through
// ReadText, which keeps standard output in output_; the section and memory tests call the entry
// functions directly. A read adds to the model it is given, so tests replace model_ between reads.
// The log path is an option of the model and has to be set again after each replacement.
const char kSmall[] = "SCHEMA s;\nENTITY a;\n  x : INTEGER;\nEND_ENTITY;\nEND_SCHEMA;\n";

class ReaderEntryTest : public reader_test::ReaderFixture {
 protected:
  // The model's log goes to a file of this test.
  std::string UseLog() {
    // WriteTempFile gives the same path each time within a test and empties the file, so text
    // found there later comes from a read after this call.
    const std::string log = WriteTempFile("read.log", "");
    model_->SetOption(ToStructureCv::kOptionLogFile, 0, 0.0, Path(log));
    return log;
  }
};

TEST_F(ReaderEntryTest, BadInputAnswersItsCode) {
  std::string elements;
  for (int i = 0; i < 10001; ++i) elements += "ENTITY e" + std::to_string(i) + "; END_ENTITY;\n";
  // output is what the read sends to standard output. Text before SCHEMA is echoed in front of the
  // parser's message, as in "just words----->parse error". The number that is too large fails
  // without any message.
  const struct {
    const char* what;
    std::string text;
    std::int32_t code;
    const char* output;
  } cases[] = {
      {"a version after the schema name", "SCHEMA s 'ver';", cErrFailed, "----->parse error\n"},
      {"an empty file", "", cErrFailed, "----->parse error\n"},
      {"text without a schema", "just words", cErrFailed, "just words----->parse error\n"},
      {"a STEP file, whose branch is not read here", "ISO-10303-21;\nHEADER;\n", cErrFailed, "----->parse error\n"},
      {"a construct outside the grammar", "SCHEMA s; ENTITY a; x : LIST OF y; END_ENTITY; END_SCHEMA;", cErrFailed,
       "----->parse error\n"},
      {"more elements than the stacks hold", "SCHEMA s;\n" + elements + "END_SCHEMA;\n", cErrFailed,
       "----->parser stack overflow\n"},
      {"an instance number beyond 32 bits", "SCHEMA s; ENTITY a; x : #99999999999;", cErrFailed, ""},
  };
  for (const auto& c : cases) {
    model_ = NewModel();
    EXPECT_EQ(ReadText(c.text), c.code) << c.what;
    EXPECT_EQ(output_, c.output) << c.what;
  }
  model_ = NewModel();
  EXPECT_EQ(ReadPath(reader_test::FixturePath("no-such-file.exp")), cErrInputOpenFailed);
  EXPECT_EQ(model_->CountEntities(), 0);
}

TEST_F(ReaderEntryTest, AFailedReadKeepsWhatItBuilt) {
  // The error is the missing type after y. Entity b exists by then though its END_ENTITY never
  // came, so two entities remain and a keeps x.
  EXPECT_EQ(ReadText("SCHEMA s; ENTITY a; x : INTEGER; END_ENTITY; ENTITY b; y : ;"), cErrFailed);
  ASSERT_EQ(model_->CountEntities(), 2);
  EXPECT_EQ(model_->EntityAt(1)->CountAttributes(), 1);
}

TEST_F(ReaderEntryTest, TheReadLogRepeatsTheTokensAndEndsWithTheStatus) {
  const std::string log = UseLog();
  ASSERT_EQ(ReadText(std::string("(* leading text is not logged *)\n") + kSmall, 1), cErrOk);
  EXPECT_EQ(ReadTextFile(log), std::string(kSmall) + "\nExpress-File read successfully.\nStatus=0\n");

  model_ = NewModel();
  UseLog();
  const std::string name(200, 'n');
  ASSERT_EQ(ReadText("SCHEMA s; ENTITY " + name + "; END_ENTITY; ENTITY b; y : ;", 1), cErrFailed);
  // The log keeps the first 127 of the 200 characters of the name, and the tokens stop at the
  // semicolon where the parser fails.
  EXPECT_EQ(ReadTextFile(log), "SCHEMA s; ENTITY " + name.substr(0, 127) + "; END_ENTITY; ENTITY b; y : ;" +
                                    "\nError found on STEP/EXPRESS-File.\nStatus=1\n");

  // Without the flag nothing is written, not even to the log of the read before.
  model_ = NewModel();
  UseLog();
  ASSERT_EQ(ReadText(kSmall, 1), cErrOk);
  const std::string written = ReadTextFile(log);
  model_ = NewModel();
  // The option is set directly because UseLog would empty the file, and the comparison below needs
  // the text of the earlier read still in it.
  model_->SetOption(ToStructureCv::kOptionLogFile, 0, 0.0, Path(log));
  // A schema with nothing between its head and END_SCHEMA answers cErrFailed, so this also shows
  // that a failure leaves the log alone.
  ASSERT_EQ(ReadText("SCHEMA t; END_SCHEMA;", 0), cErrFailed);
  EXPECT_EQ(ReadTextFile(log), written);
}

TEST_F(ReaderEntryTest, ASectionReadStopsAtItsEndLine) {
  const std::string log = UseLog();
  platform::TemporaryFile file;
  std::FILE* stream = file.Open();
  ASSERT_NE(stream, nullptr);
  // The first and last schema lines end in CR LF, so the end line has to be recognised with a
  // carriage return behind its semicolon.
  std::fputs("SCHEMA s;\r\nENTITY a;\nEND_ENTITY;\nEND_SCHEMA;\r\nthis line is not copied\n", stream);
  std::rewind(stream);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ReadStepOrExpressSection(model_.get(), stream, 1), cErrOk);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(model_->CountEntities(), 1);
  char rest[64] = {};
  // The stream must stand just behind the END_SCHEMA line, so that a caller can go on reading from
  // there.
  ASSERT_NE(std::fgets(rest, sizeof rest, stream), nullptr);
  EXPECT_STREQ(rest, "this line is not copied\n");
  EXPECT_EQ(ReadTextFile(log), "SCHEMA s;\nENTITY a;\nEND_ENTITY;\nEND_SCHEMA;\n\nExpress-File read successfully.\n")
      << "no status line";
  EXPECT_EQ(ReadStepOrExpressSection(nullptr, stream, 0), cErrNoModel);
  EXPECT_EQ(ReadStepOrExpressSection(model_.get(), nullptr, 0), cErrNoStream);
}

TEST_F(ReaderEntryTest, EveryReadStartsClean) {
  // The text in front of SCHEMA is echoed only if the scanner starts in its echo mode, so a mode
  // left over from the read before would show in output_.
  const char kLeading[] = "Leading text\nSCHEMA s; ENTITY a; END_ENTITY; END_SCHEMA;";
  const struct {
    const char* what;
    std::string before;
  } cases[] = {
      {"a STEP-mode read, which ends in token mode", "ISO-10303-21;\nHEADER;\n"},
      {"a read that a syntax error ended mid-file", "SCHEMA s; ENTITY a; x : ; ENTITY b; END_ENTITY; END_SCHEMA;"},
      {"a read that the scanner gave up", "SCHEMA s; ENTITY a; x : #99999999999; ENTITY b; END_ENTITY;"},
      {"a complete read, which ends in echo mode", kSmall},
  };
  for (const auto& c : cases) {
    model_ = NewModel();
    // The code is not checked, since the first three texts fail on purpose.
    ReadText(c.before);
    model_ = NewModel();
    ASSERT_EQ(ReadText(kLeading), cErrOk) << c.what << "\n" << output_;
    EXPECT_EQ(output_, "Leading text\n") << c.what;
    ASSERT_EQ(model_->CountEntities(), 1) << c.what;
    EXPECT_EQ(model_->EntityAt(1)->GetEntityId(), 1) << c.what << ": ids do not go on from other reads";
  }
}

TEST_F(ReaderEntryTest, RunningOutOfMemoryAnswers81AndTheNextReadWorks) {
  // This object lives only for the condition: it asks whether allocations can be made to fail and
  // is gone before the test begins.
  if (!support::FailingFrom(-1).Active()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  const std::string path = WriteTempFile("types.exp", ReadWholeFile(reader_test::FixturePath("types.exp")));
  // Converted before the loop, so that its allocations are not among those made to fail.
  const WideString widePath = Path(path);
  std::int32_t result = cErrOutOfMemory;
  int failures = 0;
  // Each round lets one more allocation succeed before failures begin, until a read gets through
  // and ends the loop. result starts as cErrOutOfMemory to enter the loop, and 5000 ends it if no
  // read ever succeeds.
  for (int n = 0; result == cErrOutOfMemory && n < 5000; ++n) {
    model_ = NewModel();
    ::testing::internal::CaptureStdout();
    {
      // The inner block ends the failures before the captured output is fetched and checked, as
      // those steps allocate too.
      support::FailingFrom failing(n);
      result = ReadStepOrExpressFile(*model_, widePath, 0);
    }
    ::testing::internal::GetCapturedStdout();
    if (result == cErrOutOfMemory) ++failures;
    ASSERT_TRUE(result == cErrOk || result == cErrOutOfMemory) << "at allocation " << n << ": " << result;
  }
  EXPECT_EQ(result, cErrOk);
  // Without at least one failure, a read that never met the failing allocator would pass as well.
  EXPECT_GT(failures, 0);
  model_ = NewModel();
  EXPECT_EQ(ReadPath(path), cErrOk);
}

}  // namespace
