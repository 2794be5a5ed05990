// The model's file front-ends and its EXP import, through the installed sources.
#include <gtest/gtest.h>

#include <string>

#include "platform/FileServices.h"
#include "sources/ReaderTestSupport.h"
#include "store/InstanceTestSupport.h"
#include "store/ToNameMapManager.h"
#include "store/IModelCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::ThrownCode;
using model_test::W;
using reader_test::Path;
using reader_test::ReadTextFile;
using reader_test::WriteTempFile;

namespace {

// Drives the model's file entry points over short texts in temporary files and checks the codes
// they give and the state the model is left in. The text here holds exactly one entity, so a count
// of 1 shows that it was read. Import is checked through ThrownCode, since it reports failures by
// throwing, while the other entry points return a code. The hierarchy and name map tests build
// their entities by hand instead of reading them from a schema.
const char kSchema[] = "SCHEMA s; ENTITY a; END_ENTITY; END_SCHEMA;\n";

// Adds nothing to the base fixture, but gives these tests a suite name of their own, which
// WriteTempFile puts into its file names.
class ModelFileTest : public reader_test::ReaderFixture {};

TEST_F(ModelFileTest, ReadFileTakesTheLogNameOnlyWithTheLogFlag) {
  const std::string input = WriteTempFile("in.exp", kSchema);
  const std::string log = WriteTempFile("named.log", "");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(model_->ReadFile(Path(input), 0, Path(log)), cErrOk);
  // A log path was passed, yet with flag 0 the option still holds its own value, read.log.
  EXPECT_EQ(Ascii(model_->GetOptionText(ToStructureCv::kOptionLogFile)), "read.log");
  model_ = model_test::NewModel();
  EXPECT_EQ(model_->ReadFile(Path(input), 1, Path(log)), cErrOk);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(Ascii(model_->GetOptionText(ToStructureCv::kOptionLogFile)), log);
  // The log file was created empty, so the status line can only come from this read.
  EXPECT_NE(ReadTextFile(log).find("Status=0"), std::string::npos);
}

TEST_F(ModelFileTest, LoadByBasePathStopsAtAFailingSchema) {
  const std::string base = WriteTempFile("pair", "");
  // WriteTempFile builds both names the same way, so this path is the base path plus ".stp". The
  // file holds a readable schema on purpose: had it been read, the entity count would be 1. No
  // schema file is written beside it, hence the open error.
  WriteTempFile("pair.stp", kSchema);
  EXPECT_EQ(model_->LoadByBasePath(Path(base), 0, WideString()), cErrInputOpenFailed);
  EXPECT_EQ(model_->CountEntities(), 0) << "the .stp file is not read";
}

TEST_F(ModelFileTest, ReadOpenStreamReadsOneSection) {
  platform::TemporaryFile file;
  std::FILE* stream = file.Open();
  ASSERT_NE(stream, nullptr);
  std::fputs(kSchema, stream);
  // The stream stands at its end after fputs, and C asks for a positioning call between writing
  // and reading the same stream.
  std::rewind(stream);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(model_->ReadOpenStream(stream, 0, WideString()), cErrOk);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(model_->CountEntities(), 1);
}

TEST_F(ModelFileTest, ProbeStepFile) {
  // complete needs both keywords and a readable schema record: the second case has the keywords
  // but a quote that is not closed. The name is reported apart from that. It is kept when only the
  // end is missing, as with X, but is empty when the opening keyword is missing.
  const struct {
    const char* what;
    const char* text;
    bool complete;
    const char* schema;
  } cases[] = {
      {"a complete file", "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('AP214'));\nENDSEC;\nEND-ISO-10303-21;\n", true, "AP214"},
      {"a schema record with one quote", "ISO-10303-21;\nFILE_SCHEMA(('AP214));\nEND-ISO-10303-21;\n", false, ""},
      {"no closing keyword", "ISO-10303-21;\nFILE_SCHEMA(('X'));\n", false, "X"},
      {"no opening keyword", "FILE_SCHEMA(('X'));\nEND-ISO-10303-21;\n", false, ""},
  };
  for (const auto& c : cases) {
    const WideString path = Path(WriteTempFile("probe.stp", c.text));
    const StepFileProbeCv probe = ToStructureCv::ProbeStepFile(path);
    EXPECT_EQ(probe.complete, c.complete) << c.what;
    EXPECT_EQ(Ascii(probe.schemaName), c.schema) << c.what;
    WideString schema = W("unchanged");
    // Only a complete file gets an answer here. For the third case the probe reports X, yet this
    // call returns cErrNoStream and leaves the caller's string as it was.
    EXPECT_EQ(ToStructureCv::GetStepFileSchema(path, schema), c.complete ? cErrOk : cErrNoStream) << c.what;
    EXPECT_EQ(Ascii(schema), c.complete ? c.schema : "unchanged") << c.what;
  }
  const StepFileProbeCv missing = ToStructureCv::ProbeStepFile(Path(reader_test::FixturePath("no-such.stp")));
  EXPECT_FALSE(missing.complete);
  EXPECT_EQ(Ascii(missing.schemaName), "");
}

TEST_F(ModelFileTest, LinkTestHierarchy) {
  ToEntityCv* test = Make("AoTest");
  ToEntityCv* measurementBase = Make("AoMeasurement");
  ToEntityCv* top = Make("Project");
  ToEntityCv* middle = Make("SubTest");
  ToEntityCv* bottom = Make("Measurement");
  // Each link is made from one end only: Project through the sub-entity list of AoTest, the other
  // two through their own super-entity lists.
  ASSERT_EQ(test->AddSubEntity(top), cErrOk);
  ASSERT_EQ(middle->AddSuperEntity(test), cErrOk);
  ASSERT_EQ(bottom->AddSuperEntity(measurementBase), cErrOk);
  ASSERT_EQ(top->AddReferenceAttribute(W("children"), middle, 1, 0, 0), cErrOk);
  ASSERT_EQ(middle->AddReferenceAttribute(W("children"), bottom, 1, 0, 0), cErrOk);
  ASSERT_EQ(middle->AddReferenceAttribute(W("parent_test"), top, 0, 0, 1), cErrOk);
  ASSERT_EQ(bottom->AddReferenceAttribute(W("test"), middle, 0, 0, 1), cErrOk);
  // Measurement carries both possible back references, so the checks can tell which one is chosen.
  ASSERT_EQ(bottom->AddReferenceAttribute(W("parent_test"), middle, 0, 0, 1), cErrOk);

  // The children references lead from Project to SubTest, whose parent_test is marked, and on to
  // Measurement, whose test is marked.
  EXPECT_EQ(model_->LinkTestHierarchy(), cErrOk);
  EXPECT_EQ(middle->GetAttributeProperty(W("parent_test"), W("INVERSE")), 1);
  EXPECT_EQ(Ascii(middle->GetInverseName(W("parent_test"))), "children");
  EXPECT_EQ(bottom->GetAttributeProperty(W("test"), W("INVERSE")), 1) << "under a measurement it is \"test\"";
  EXPECT_EQ(bottom->GetAttributeProperty(W("parent_test"), W("INVERSE")), 0);
  EXPECT_EQ(top->GetAttributeProperty(W("children"), W("INVERSE")), 0) << "the first level is not marked";
}

TEST_F(ModelFileTest, ImportOfASchemaFile) {
  // A plain pointer to the interface; model_ stays the owner and must not be replaced while it is
  // in use.
  Corvane::IModelCv* model = model_.get();
  const WideString exp = W("exp");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(ThrownCode([&] { model->Import(exp, Path(WriteTempFile("good.exp", kSchema))); }), cErrOk);
  EXPECT_EQ(model_->CountEntities(), 1);
  EXPECT_EQ(ThrownCode([&] { model->Import(exp, Path(reader_test::FixturePath("no-such.exp"))); }),
            cErrInputOpenFailed);
  // The syntax error is the second ENTITY, which has no name. By then b exists, so the count below
  // is a from good.exp plus b.
  EXPECT_EQ(ThrownCode([&] {
              model->Import(exp, Path(WriteTempFile("bad.exp", "SCHEMA t; ENTITY b; END_ENTITY; ENTITY ;")));
            }),
            cErrFailed);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(model_->CountEntities(), 2) << "what the failed read built stays";
}

// The name maps are read again after every import of a schema, whether the read succeeded or not.
TEST_F(ModelFileTest, ImportOfASchemaFileResetsTheNameMaps) {
  const instance_test::MappingEntities mapping = instance_test::MakeMappingEntities(*model_);
  ToInstCv* alias = instance_test::MapEntity(mapping, "a", "Alpha");
  ToNameMapManager* maps = model_->GetNameMaps();
  const WideString a = W("a");
  EXPECT_EQ(Ascii(maps->LookupEntityName(a, 1)), "Alpha");
  ASSERT_EQ(instance_test::SetText(alias, "alias_names", "Beta"), cErrOk);
  // Still Alpha although the alias now says Beta: the map keeps what it read first. Without this
  // check, the Beta at the end would not show that the import caused the new reading.
  EXPECT_EQ(Ascii(maps->LookupEntityName(a, 1)), "Alpha");
  Corvane::IModelCv* model = model_.get();
  ::testing::internal::CaptureStdout();
  // The file does not exist, so the reset has to happen on the failing path as well. Upper-case
  // EXP is accepted like exp.
  EXPECT_EQ(ThrownCode([&] { model->Import(W("EXP"), Path(reader_test::FixturePath("no-such.exp"))); }),
            cErrInputOpenFailed);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(Ascii(maps->LookupEntityName(a, 1)), "Beta");
}

}  // namespace
