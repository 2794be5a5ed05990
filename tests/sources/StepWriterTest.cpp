// The STEP writer: its text for a small model, its header, and stores written and read back.
#include <gtest/gtest.h>

#include <limits>
#include <regex>
#include <sstream>
#include <string>

#include "sources/ReaderTestSupport.h"
#include "sources/StepTestSupport.h"
#include "sources/StepWriter.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "store/ToInstCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::W;
using reader_test::FixturePath;
using reader_test::Path;
using reader_test::ReadTextFile;
using reader_test::WriteTempFile;

namespace {

// For texts with characters beyond ASCII. The length is counted up to the first zero unit.
WideString U(const char16_t* text) {
  std::uint32_t n = 0;
  while (text[n] != 0) ++n;
  return WideString(reinterpret_cast<const unsigned short*>(text), n);
}

// The time stamp of a writing, made fixed.
std::string Masked(const std::string& text) {
  // Matches a quoted weekday, day, month, year and time; the day may be padded with a blank. The
  // rest of the text stays, so it must still agree exactly.
  return std::regex_replace(text, std::regex(R"('[A-Z][a-z]{2}, [ 0-9]{2}\. [A-Z][a-z]{2} [0-9]{4} / [0-9:]{8}')"),
                            "'STAMP'");
}

// The instances without those of the header entities, which each side makes its own way.
std::string WithoutHeader(const std::string& printed) {
  std::istringstream in(printed);
  std::string out;
  for (std::string line; std::getline(in, line);) {
    // Each printed line begins with its entity's name. Entities that the writer makes are in small
    // letters, those read from a file in capitals, so both forms are dropped.
    if (line.compare(0, 5, "file_") != 0 && line.compare(0, 5, "FILE_") != 0) out += line + "\n";
  }
  return out;
}

class StepWriterTest : public reader_test::ReaderFixture {
 protected:
  // Returns the file's text even when an error is expected, so a test can see how far the writer
  // got.
  std::string Written(ToStructureCv& model, std::int32_t expected = cErrOk) {
    const std::string path = WriteTempFile("out.stp", "");
    EXPECT_EQ(WriteStepFile(model, Path(path), 0, WideString()), expected);
    return ReadTextFile(path);
  }

  ToInstCv* New(ToEntityCv* entity) {
    std::int32_t status = 0;
    ToInstCv* instance = entity->CreateInstance(status);
    EXPECT_NE(instance, nullptr);
    return instance;
  }

  // A schema of every value type, and with `values` two instances that use all of it.
  void BuildStore(ToStructureCv& model, bool values) {
    // Without values just the schema is built, as the target for reading a written file back. A
    // failed ASSERT leaves this function alone, not the test that called it.
    model.SetSchemaName(W("store"));
    Corvane::IEnumCv* colour = model.CreateEnum(W("colour"));
    colour->AddItem(W("red"));
    colour->AddItem(W("green"));
    ToEntityCv* point = model.CreateEntity(W("point"), 1);
    ToEntityCv* every = model.CreateEntity(W("every"), 2);
    ASSERT_EQ(point->AddTypedAttribute(W("x"), dtI32, 0, 0, 1), cErrOk);
    // Neither written nor read: the base model's attribute has no parameter.
    ASSERT_EQ(point->AddTypedAttribute(W("Instance_Attributes"), dtText, 1, 0, 0), cErrOk);
    ASSERT_EQ(point->AddTypedAttribute(W("y"), dtR64, 0, 0, 1), cErrOk);
    ASSERT_EQ(point->AddTypedAttribute(W("label"), dtText, 0, 0, 1), cErrOk);
    ASSERT_EQ(point->AddTypedAttribute(W("many"), dtI32, 1, 0, 0), cErrOk);
    const struct {
      const char* name;
      std::int32_t type;
      std::int32_t sequence;
    } columns[] = {{"u8", dtByte, 0},   {"i16", dtI16, 0},  {"i32", dtI32, 1},  {"i64", dtI64, 1},
                   {"u64", dtU64, 1},   {"r32", dtR32, 1},  {"r64", dtR64, 1},  {"when", dtTime, 1},
                   {"texts", dtText, 1}, {"flag", dtI16, 0}, {"state", dtI16, 0}};
    for (const auto& c : columns) ASSERT_EQ(every->AddTypedAttribute(W(c.name), c.type, c.sequence, 0, 0), cErrOk);
    // Both are I16 columns marked as logical, one with property 1, the other with 2. Below, flag
    // takes the values 1 and 0, and state takes 2.
    ASSERT_EQ(every->SetAttributePropertyAt(every->FindAttributeIndex(W("flag")), ToAttributeCv::kLogical, 1), cErrOk);
    ASSERT_EQ(every->SetAttributePropertyAt(every->FindAttributeIndex(W("state")), ToAttributeCv::kLogical, 2), cErrOk);
    ASSERT_EQ(every->AddEnumAttribute(W("hue"), colour, 0, 0, 1), cErrOk);
    ASSERT_EQ(every->AddReferenceAttribute(W("points"), point, 1, 0, 0), cErrOk);
    ASSERT_EQ(every->AddReferenceAttribute(W("next"), every, 0, 0, 1), cErrOk);
    // The model that reads the file back stops here; its instances must come from the file.
    if (!values) return;

    // Both instances exist before a value is set, because each refers to the other through next.
    ToInstCv* first = New(every);
    ToInstCv* second = New(every);
    ToInstCv* p = New(point);
    ASSERT_EQ(p->SetValueByName(W("x"), std::int32_t(5), 1, 1), cErrOk);
    ASSERT_EQ(p->SetValueByName(W("y"), 1.5, 1, 1), cErrOk);
    ASSERT_EQ(first->SetValueByName(W("u8"), std::uint8_t(255), 1, 1), cErrOk);
    ASSERT_EQ(first->SetValueByName(W("i16"), std::int16_t(-32768), 1, 1), cErrOk);
    const std::int32_t i32[] = {std::numeric_limits<std::int32_t>::min(), 0, std::numeric_limits<std::int32_t>::max()};
    ASSERT_EQ(first->SetValuesByName(W("i32"), i32, 1, 3), cErrOk);
    // The largest I64 has more digits than a double can hold, so a way through double would change
    // it. The same goes for the largest U64 below.
    const std::int64_t i64[] = {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()};
    ASSERT_EQ(first->SetValuesByName(W("i64"), i64, 1, 2), cErrOk);
    const std::uint64_t u64[] = {std::numeric_limits<std::uint64_t>::max(), 0};
    ASSERT_EQ(first->SetValuesByName(W("u64"), u64, 1, 2), cErrOk);
    const float r32[] = {0.1f, -3.4028235e38f, 1e-45f};
    ASSERT_EQ(first->SetValuesByName(W("r32"), r32, 1, 3), cErrOk);
    const double r64[] = {1.5, -2.5e-300, 1e20};
    ASSERT_EQ(first->SetValuesByName(W("r64"), r64, 1, 3), cErrOk);
    Corvane::ToTimeCv noon;
    // noon has no fraction of a second and gets the short text of 14 digits; exact needs the whole
    // 23.
    noon.SetParts(2024, 1, 1, 12, 0, 0, 0, 0, 0);
    Corvane::ToTimeCv exact;
    exact.SetParts(9999, 12, 31, 23, 59, 59, 999, 999, 999);
    const Corvane::ToTimeCv times[] = {noon, exact};
    ASSERT_EQ(first->SetValuesByName(W("when"), times, 1, 2), cErrOk);
    // A quote to double, a character to escape, a text that looks like an escape and must come
    // back as five characters, and an empty text that must remain an entry of the list.
    const WideString texts[] = {W("a"), W("it's"), U(u"x\u00e9"), W("/X/41"), W("")};
    ASSERT_EQ(first->SetValuesByName(W("texts"), texts, 1, 5), cErrOk);
    ASSERT_EQ(first->SetValueByName(W("flag"), std::int16_t(1), 1, 1), cErrOk);
    ASSERT_EQ(first->SetValueByName(W("state"), std::int16_t(2), 1, 1), cErrOk);
    ASSERT_EQ(first->SetTextValuesByName(W("hue"), W("green"), 1, 1), cErrOk);
    // The same point twice: a reference list keeps duplicates, and both must survive the file.
    ASSERT_EQ(first->AddReference(W("points"), p), cErrOk);
    ASSERT_EQ(first->AddReference(W("points"), p), cErrOk);
    // The two references form a ring, so whichever instance comes first in the file refers to one
    // that is still to come.
    ASSERT_EQ(first->AddReference(W("next"), second), cErrOk);
    ASSERT_EQ(second->AddReference(W("next"), first), cErrOk);
    // A list with an unset position inside it.
    ASSERT_EQ(second->SetValuesByName(W("i32"), i32, 1, 3), cErrOk);
    // The list now prints as [-2147483648,-,2147483647]. The gap must neither close up nor turn
    // into a zero.
    second->SetInvalidByName(W("i32"), 2);
    ASSERT_EQ(second->SetValueByName(W("flag"), std::int16_t(0), 1, 1), cErrOk);
  }
};

TEST_F(StepWriterTest, GoldenTextOfASmallModel) {
  BuildStore(*model_, true);
  // A long list breaks into lines; removed attributes keep their places.
  ToEntityCv* point = model_->FindEntityByStoredName(W("point"));
  ASSERT_EQ(point->SetAttributePropertyAt(point->FindAttributeIndex(W("y")), ToAttributeCv::kRemovedPositions, 2),
            cErrOk);
  ToInstCv* p = point->GetInstance(1);
  // The values 1001 to 1030 at the positions 1 to 30, so that a lost or swapped entry shows in the
  // text.
  for (std::int32_t k = 1; k <= 30; ++k) ASSERT_EQ(p->SetValueByName(W("many"), 1000 + k, k, 1), cErrOk);
  // The time stamp changes with each run and has to be masked before the comparison.
  reader_test::ExpectGolden(Masked(Written(*model_)), "step_writer");
}

TEST_F(StepWriterTest, AModelWithoutEntitiesWritesTheHeaderAndAnEmptyDataSection) {
  // The closing line has no line feed behind it.
  EXPECT_EQ(Masked(Written(*model_)),
            "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('STEP Export'),'2;1');\n"
            "FILE_NAME('STEP Physical File','STAMP',\n(' '),('Ostrevo','Corvane'),'2.5','Corvane',' ');\n"
            "FILE_SCHEMA(('brevo_tam1'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;");
  EXPECT_EQ(Ascii(model_->GetSchemaName()), "brevo_tam1") << "the schema name used for the file";
  for (const char* name : {"file_description", "file_name", "file_schema"}) {
    ToEntityCv* entity = model_->FindEntityByStoredName(W(name));
    ASSERT_NE(entity, nullptr) << name;
    EXPECT_EQ(entity->GetEntityId(), 0) << name;
    EXPECT_EQ(Ascii(entity->GetSchemaName()), "header_schema") << name;
  }
  // The writer makes a single value here, whereas the reader makes a list of this attribute.
  EXPECT_EQ(model_->FindEntityByStoredName(W("file_schema"))->GetAttributeSequenceFlag(1), 0);
  const std::string path = WriteTempFile("schema.stp", "");
  // The second writing into the same model finds the header entities of the first.
  ASSERT_EQ(WriteStepFile(*model_, Path(path), 0, W("OTHER")), cErrOk);
  EXPECT_NE(ReadTextFile(path).find("FILE_SCHEMA(('OTHER'));"), std::string::npos) << "the schema text wins";
  // A second instance here would mean that each writing adds to the model.
  EXPECT_EQ(model_->FindEntityByStoredName(W("file_name"))->CountInstances(3), 1) << "the header instances are reused";
}

// The last header instances are written as they are, escaped like data texts.
TEST_F(StepWriterTest, HeaderValuesComeFromTheModelEscaped) {
  ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
  ASSERT_EQ(ReadPath(FixturePath("header.stp")), cErrOk);
  ToInstCv* name = model_->FindEntityByStoredName(W("file_name"))->GetInstance(1);
  // Replaces the author read from the file by a text that needs both kinds of escape.
  ASSERT_EQ(name->SetTextValuesByName(W("author"), U(u"O'Neil \u00e9"), 1, 1), cErrOk);
  const std::string text = Written(*model_);
  // Reading turned the doubled quote into one, and writing doubles it again.
  EXPECT_NE(text.find("FILE_DESCRIPTION(('it''s a header','line two'),'2;1');\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n('O''Neil /X/E9'),('org one','org two'),'pre','system','auth');\n"), std::string::npos) << text;
  EXPECT_NE(text.find("FILE_SCHEMA(('step_fixture'));\n"), std::string::npos) << text;
  // header.stp brings this entity into the model too, but the writer's header has no place for it.
  EXPECT_EQ(text.find("FILE_POPULATION"), std::string::npos);
  model_test::ModelPtr again = model_test::NewModel();
  ASSERT_EQ(ReadPath(FixturePath("step.exp"), 0, again.get()), cErrOk);
  ASSERT_EQ(ReadPath(WriteTempFile("again.stp", text), 0, again.get()), cErrOk) << text;
  EXPECT_NE(step_test::PrintInstances(*again, false).find("author=[\"O'Neil \\u00E9\"]"), std::string::npos);
}

TEST_F(StepWriterTest, AHeaderInstanceThatCannotBeHadAnswers30) {
  ToEntityCv* name = Make("file_name");
  // An abstract entity takes no instance, so the writer cannot get its FILE_NAME values.
  name->SetAbstract(1);
  // The text stops before FILE_DESCRIPTION although just file_name is barred: no header entity is
  // written when one of them cannot be had.
  EXPECT_EQ(Written(*model_, cErrWriteHeader), "ISO-10303-21;\nHEADER;\n");
}

// Only header entities leave DATA for a last FILE_SCHEMA entity; real entities before it stay.
TEST_F(StepWriterTest, TheFileSchemaCutTakesOnlyHeaderEntities) {
  ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
  ASSERT_EQ(ReadPath(WriteTempFile("schema_only.stp",
                                   "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('X'));\nENDSEC;\nDATA;\n"
                                   "#1=OWNER();\n#2=PART('p');\nENDSEC;\nEND-ISO-10303-21;\n")),
            cErrOk);
  // The case under test needs FILE_SCHEMA as the last entity, so this is checked before writing.
  // Here it is the sole header entity, and owner and part stand before it.
  ASSERT_EQ(Ascii(model_->EntityAt(model_->CountEntities())->StoredName()), "FILE_SCHEMA");
  const std::string text = Written(*model_);
  EXPECT_NE(text.find("#1=OWNER();\n#2=PART('p');\n"), std::string::npos) << text;

  // The other side of the rule: a whole header in front of the last FILE_SCHEMA, which must stay
  // out of the data.
  model_ = model_test::NewModel();
  ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
  ASSERT_EQ(ReadPath(FixturePath("references.stp")), cErrOk);
  ASSERT_EQ(Ascii(model_->EntityAt(model_->CountEntities())->StoredName()), "FILE_SCHEMA");
  const std::string written = Written(*model_);
  // The header names the same entities, so the search starts at DATA;. The "=" in the patterns
  // limits it further to instance lines.
  const std::string data = written.substr(written.find("DATA;"));
  EXPECT_EQ(data.find("=FILE_"), std::string::npos) << data;
  EXPECT_NE(data.find("=NODE("), std::string::npos) << data;
}

TEST_F(StepWriterTest, AFileThatCannotBeOpened) {
  // The writer's code for a file it cannot open differs from the one the reader gives for a
  // missing input.
  EXPECT_EQ(WriteStepFile(*model_, Path(FixturePath("no-such-folder/x.stp")), 0, WideString()), cErrOpenFailed);
}

// Written and read back: the same instances, references and values, I64 and U64 whole.
TEST_F(StepWriterTest, AStoreOfEveryTypeReadsBackTheSame) {
  BuildStore(*model_, true);
  model_test::ModelPtr again = model_test::NewModel();
  // A STEP file carries instances but no entity definitions, so the second model needs the same
  // schema before it reads.
  BuildStore(*again, false);
  const std::string text = Written(*model_);
  ASSERT_EQ(ReadPath(WriteTempFile("store.stp", text), 0, again.get()), cErrOk) << text << output_;
  // Printed without channel lengths: the values have to agree, not the room that each model's
  // channels hold.
  EXPECT_EQ(WithoutHeader(step_test::PrintInstances(*again, false)),
            WithoutHeader(step_test::PrintInstances(*model_, false)))
      << text;
}

TEST_F(StepWriterTest, EveryFixtureReadsBackTheSame) {
  for (const char* fixture : {"references", "values", "pending", "header"}) {
    model_ = model_test::NewModel();
    ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
    ASSERT_EQ(ReadPath(FixturePath(std::string(fixture) + ".stp")), cErrOk) << fixture;
    // The written file numbers its instances itself. The comparison does not depend on those
    // numbers, since references print by position.
    const std::string text = Written(*model_);
    model_test::ModelPtr again = model_test::NewModel();
    ASSERT_EQ(ReadPath(FixturePath("step.exp"), 0, again.get()), cErrOk);
    ASSERT_EQ(ReadPath(WriteTempFile("again.stp", text), 0, again.get()), cErrOk) << fixture << "\n" << text;
    EXPECT_EQ(WithoutHeader(step_test::PrintInstances(*again, false)),
              WithoutHeader(step_test::PrintInstances(*model_, false)))
        << fixture << "\n" << text;
  }
}

// The pair of files under one base path: the schema, then the instances.
TEST_F(StepWriterTest, SaveAndLoadByBasePath) {
  // The schema and both data files go into one model, so the pair holds the instances of two
  // reads.
  ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
  ASSERT_EQ(ReadPath(FixturePath("values.stp")), cErrOk);
  ASSERT_EQ(ReadPath(FixturePath("references.stp")), cErrOk);
  // Used for its path: the save takes it as the base for the names of its two files.
  const std::string base = WriteTempFile("pair", "");
  ASSERT_EQ(model_->SaveByBasePath(Path(base), 0), cErrOk);
  // No schema is read into this model first, unlike in the round trips above. The load must bring
  // it from the pair.
  model_test::ModelPtr again = model_test::NewModel();
  ::testing::internal::CaptureStdout();
  ASSERT_EQ(again->LoadByBasePath(Path(base), 0, WideString()), cErrOk);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(WithoutHeader(step_test::PrintInstances(*again, false)),
            WithoutHeader(step_test::PrintInstances(*model_, false)));
  // The failure to open a file comes through the save as the same code that the writer gives.
  EXPECT_EQ(model_->SaveByBasePath(Path(FixturePath("no-such-folder/pair")), 0), cErrOpenFailed);
}

}  // namespace
