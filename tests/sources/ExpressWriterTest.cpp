// The EXPRESS writer: its text for a small model, the rules that text follows, and schemas written
// and read back.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "sources/ExpressWriter.h"
#include "sources/ReaderTestSupport.h"
#include "sources/StepTestSupport.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::W;
using reader_test::Path;
using reader_test::ReadTextFile;
using reader_test::WriteTempFile;

namespace {

// Builds models in memory, has WriteExpressSchema write them to a temporary file, and checks the
// text that comes back. Written does the write and the read for the text tests and replaces the
// time stamp, so that texts from different runs can be compared. The full text of one model is
// checked against a golden file, single rules by searching for fragments. The last test closes the
// loop: it reads a written schema into a second model and compares the printed forms. An attribute
// has to be added before SetProperty is called for it, since that looks it up by name.
class ExpressWriterTest : public reader_test::ReaderFixture {
 protected:
  // The written text, its time stamp line made fixed.
  std::string Written() {
    const std::string path = WriteTempFile("out.exp", "");
    EXPECT_EQ(WriteExpressSchema(*model_, Path(path), 0), cErrOk);
    std::string text = ReadTextFile(path);
    // The pattern takes a whole line such as "  (* Sat, 19. Dec 2026 / 11:58:58 *)"; the day may
    // start with a blank, hence [ 0-9]{2}. A stamp of another form stays in the text, and the
    // search for STAMP then fails.
    return std::regex_replace(text, std::regex(R"(\n  \(\* [A-Z][a-z]{2}, [ 0-9]{2}\. [A-Z][a-z]{2} [0-9]{4} / [0-9:]{8} \*\)\n)"),
                              "\n  (* STAMP *)\n");
  }

  // A failing ASSERT_EQ leaves only this helper: the failure is recorded, but the calling test
  // goes on.
  void SetProperty(ToEntityCv* entity, const char* attribute, std::int32_t k, std::int32_t value) {
    ASSERT_EQ(entity->SetAttributePropertyAt(entity->FindAttributeIndex(W(attribute)), k, value), cErrOk)
        << attribute;
  }

  // The two lists are filled by separate calls, so the link is set from both ends. Attributes are
  // passed down separately, with InheritAttributes in the golden test.
  static void Link(ToEntityCv* super, ToEntityCv* sub) {
    ASSERT_EQ(super->AddSubEntity(sub), cErrOk);
    ASSERT_EQ(sub->AddSuperEntity(super), cErrOk);
  }

  static bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
};

// One model that shows every kind of declaration the writer makes.
TEST_F(ExpressWriterTest, GoldenTextOfASmallModel) {
  model_->SetSchemaName(W("Demo"));
  Corvane::IEnumCv* colour = model_->CreateEnum(W("colour"));
  colour->AddItem(W("red"));
  colour->AddItem(W("Green"));
  // The entry numbers are kept because attributes refer to a type by number, through kTypeEntry:
  // label for tag, pick for choice and second.
  const std::int32_t label = model_->AddNamedType(3, W("Label"));
  model_->AppendTypeWord(label, W("STRING"));
  const std::int32_t pick = model_->AddNamedType(2, W("pick"));

  ToEntityCv* shape = Make("Shape");
  ToEntityCv* point = Make("Point");
  ToEntityCv* line = Make("Line");
  ToEntityCv* event = Make("event");
  Link(shape, point);
  Link(shape, line);
  shape->SetAbstract(1);
  shape->SetSupertypeConstraint(1);
  ASSERT_EQ(shape->AddTypedAttribute(W("Name"), dtText, 0, 0, 1), cErrOk);
  ASSERT_EQ(point->InheritAttributes(shape, shape->CountAttributes()), cErrOk);
  ASSERT_EQ(line->InheritAttributes(shape, shape->CountAttributes()), cErrOk);

  // The last three arguments are the aggregate flag, the lower bound and the upper bound. An upper
  // bound of 0 or less is written as ?, so 1, 0 here gives [1:?], 2, 4 on counts gives [2:4] and
  // -1, -1 on big gives [0:?].
  ASSERT_EQ(point->AddTypedAttribute(W("x"), dtR64, 1, 1, 0), cErrOk);
  SetProperty(point, "x", ToAttributeCv::kOptional, 1);
  SetProperty(point, "x", ToAttributeCv::kAggrType, 1);
  ASSERT_EQ(point->AddReferenceAttribute(W("lines"), line, 1, 0, 0), cErrOk);
  // The partner is named before Line has it: ends is added only further down, and in lower case.
  // The call has to accept a name that matches no attribute yet.
  ASSERT_EQ(point->SetInverseAttribute(W("lines"), W("Ends")), cErrOk);
  ASSERT_EQ(point->AddTypedAttribute(W("stamp"), dtTime, 0, 0, 1), cErrOk);
  ASSERT_EQ(point->AddTypedAttribute(W("flag"), dtI16, 0, 0, 1), cErrOk);
  SetProperty(point, "flag", ToAttributeCv::kLogical, 1);
  ASSERT_EQ(point->AddTypedAttribute(W("state"), dtI16, 0, 0, 1), cErrOk);
  SetProperty(point, "state", ToAttributeCv::kLogical, 2);
  ASSERT_EQ(point->AddEnumAttribute(W("hue"), colour, 0, 0, 1), cErrOk);
  ASSERT_EQ(point->AddTypedAttribute(W("counts"), dtI64, 1, 2, 4), cErrOk);
  SetProperty(point, "counts", ToAttributeCv::kAggrType, 3);
  ASSERT_EQ(point->AddTypedAttribute(W("big"), dtU64, 1, -1, -1), cErrOk);
  SetProperty(point, "big", ToAttributeCv::kAggrType, 2);
  ASSERT_EQ(point->AddTypedAttribute(W("tag"), dtText, 0, 0, 1), cErrOk);
  SetProperty(point, "tag", ToAttributeCv::kTypeEntry, label);

  ASSERT_EQ(line->AddReferenceAttribute(W("ends"), point, 1, 2, 2), cErrOk);
  // Three attributes share these two targets. owner has no type entry, while choice and second
  // both point to pick, so one entry serves an aggregate and a single reference. The attribute
  // nothing covers an empty target list.
  ToEntityCv* both[] = {point, line};
  ASSERT_EQ(line->AddReferenceAttributeMulti(W("owner"), both, 2, 0, 0, 1), cErrOk);
  ASSERT_EQ(line->AddReferenceAttributeMulti(W("choice"), both, 2, 1, 0, 0), cErrOk);
  SetProperty(line, "choice", ToAttributeCv::kTypeEntry, pick);
  ASSERT_EQ(line->AddReferenceAttributeMulti(W("second"), both, 2, 0, 0, 1), cErrOk);
  SetProperty(line, "second", ToAttributeCv::kTypeEntry, pick);
  ASSERT_EQ(line->AddReferenceAttributeMulti(W("nothing"), nullptr, 0, 0, 0, 1), cErrOk);
  ASSERT_EQ(event->AddTypedAttribute(W("when"), dtTime, 0, 0, 1), cErrOk);

  // Only the creation of file_name falls under this schema name; its attribute is added, and the
  // file written, after Demo is back.
  model_->SetSchemaName(W("header_schema"));
  ToEntityCv* header = Make("file_name");
  model_->SetSchemaName(W("Demo"));
  ASSERT_EQ(header->AddTypedAttribute(W("name"), dtText, 0, 1, 1), cErrOk);

  reader_test::ExpectGolden(Written(), "express_writer");
}

TEST_F(ExpressWriterTest, RulesOfTheText) {
  const std::string empty = Written();
  EXPECT_EQ(empty.substr(0, 19), "SCHEMA brevo_tam1;\n") << "an empty schema name";
  EXPECT_TRUE(Contains(empty, "(* STAMP *)\n\n\nEND_SCHEMA;\n")) << "no entities: head and end only";

  ToEntityCv* a = Make("a");
  ToEntityCv* b = Make("B");
  ToEntityCv* c = Make("c");
  ASSERT_EQ(a->AddTypedAttribute(W("t"), dtTime, 0, 0, 1), cErrOk);
  ASSERT_EQ(a->AddTypedAttribute(W("n"), dtI32, 1, 0, -1), cErrOk);
  // Aggregate type 0 is written as SET. Of the bounds 0 and -1, the lower stays 0 and the upper
  // becomes ?.
  SetProperty(a, "n", ToAttributeCv::kAggrType, 0);
  // x is the third attribute of a, and the writer names its select after that position and the
  // entity: sel_3_a. Entity B is listed there in lower case, as b.
  ToEntityCv* targets[] = {b, c};
  ASSERT_EQ(a->AddReferenceAttributeMulti(W("x"), targets, 2, 0, 0, 1), cErrOk);
  ASSERT_EQ(b->AddTypedAttribute(W("t"), dtTime, 0, 0, 1), cErrOk);
  const std::string text = Written();
  EXPECT_TRUE(Contains(text, "\n\nENTITY a;\n")) << "an empty line before an entity head";
  EXPECT_TRUE(Contains(text, "  n : SET [0:?] OF INTEGER;\n")) << "bounds 0 and ? for 0 and below";
  EXPECT_TRUE(Contains(text, "  x : sel_3_a;\n"));
  EXPECT_TRUE(Contains(text, "\nTYPE sel_3_a = SELECT (\n  b,\n  c );\nEND_TYPE;\n"));
  const std::size_t date = text.find("TYPE t_date = STRING;");
  EXPECT_NE(date, std::string::npos);
  EXPECT_LT(date, text.find("ENTITY b")) << "declared after the first entity that needs it";
  EXPECT_EQ(text.find("TYPE t_date", date + 1), std::string::npos) << "once per file";
}

// The list of declared names grows with the schema instead of overrunning.
TEST_F(ExpressWriterTest, ManySelectDeclarations) {
  ToEntityCv* b = Make("b");
  ToEntityCv* c = Make("c");
  ToEntityCv* targets[] = {b, c};
  // The select name holds both the attribute position and the entity, so 40 entities with 30
  // references each need 40 * 30 = 1200 separate declarations, even though the targets are the
  // same throughout.
  for (int e = 0; e < 40; ++e) {
    ToEntityCv* entity = Make(("e" + std::to_string(e)).c_str());
    for (int a = 0; a < 30; ++a) {
      ASSERT_EQ(entity->AddReferenceAttributeMulti(W(("r" + std::to_string(a)).c_str()), targets, 2, 0, 0, 1), cErrOk);
    }
  }
  const std::string text = Written();
  std::size_t declarations = 0;
  for (std::size_t at = text.find("= SELECT ("); at != std::string::npos; at = text.find("= SELECT (", at + 1)) {
    ++declarations;
  }
  EXPECT_EQ(declarations, 1200u);
  // The loops count from 0 but the position in the name from 1, so this is r29 of e39, the last
  // attribute made.
  EXPECT_TRUE(Contains(text, "TYPE sel_30_e39 = SELECT ("));
}

TEST_F(ExpressWriterTest, AFileThatCannotBeOpened) {
  EXPECT_EQ(WriteExpressSchema(*model_, Path(reader_test::FixturePath("no-such-folder/x.exp")), 0), cErrOpenFailed);
}

TEST_F(ExpressWriterTest, TimeStampTakesTheFieldsOfTheTimeText) {
  std::tm saturday = {};
  // std::tm counts years from 1900, months from 0 and weekdays from Sunday as 0, so 126, 11 and 6
  // mean 2026, December and Saturday.
  saturday.tm_year = 2026 - 1900;
  saturday.tm_mon = 11;
  saturday.tm_mday = 19;
  saturday.tm_wday = 6;
  saturday.tm_hour = 11;
  saturday.tm_min = 58;
  saturday.tm_sec = 58;
  EXPECT_EQ(StepTimeStampOf(saturday), "Sat, 19. Dec 2026 / 11:58:58");
  // 5 December 2026 is a Saturday too, so tm_wday can stay 6. The hour is padded with a zero,
  // unlike the day.
  saturday.tm_mday = 5;
  saturday.tm_hour = 7;
  EXPECT_EQ(StepTimeStampOf(saturday), "Sat,  5. Dec 2026 / 07:58:58") << "the day padded with a blank";
  // This stamp takes the current time, so only its fixed width can be checked.
  EXPECT_EQ(StepTimeStamp().size(), 28u);
}

// A schema written and read back has the same entities, attributes and enumerations.
TEST_F(ExpressWriterTest, SchemaFixturesReadBackTheSame) {
  for (const char* fixture : {"roundtrip.exp"}) {
    ASSERT_EQ(ReadPath(reader_test::FixturePath(fixture)), cErrOk) << fixture;
    const std::string first = Printed();
    const std::string path = WriteTempFile("written.exp", "");
    ASSERT_EQ(WriteExpressSchema(*model_, Path(path), 0), cErrOk);
    // The written file goes into a model of its own, so entities from the first read cannot stand
    // in for ones the writer left out.
    model_test::ModelPtr again = model_test::NewModel();
    ASSERT_EQ(ReadPath(path, 0, again.get()), cErrOk) << fixture << "\n" << ReadTextFile(path);
    // The type table holds only what the written file declares.
    const auto withoutTypes = [](const std::string& printed) { return printed.substr(0, printed.find("\ntype ")); };
    // PrintModel puts the type table last, so cutting at the first line that starts with "type "
    // keeps everything before it. With no such line, find gives npos and substr keeps the whole
    // text.
    EXPECT_EQ(withoutTypes(reader_test::PrintModel(*again)), withoutTypes(first)) << fixture;
    model_ = model_test::NewModel();
  }
}

}  // namespace
