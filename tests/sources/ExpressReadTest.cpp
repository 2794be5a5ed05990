// EXPRESS schemas read into models: fixtures against their reviewed printed models, and the rules
// of the grammar's actions and of the post-processing in small schemas.
#include <gtest/gtest.h>

#include <string>

#include "sources/ReaderTestSupport.h"
#include "store/IEnumCv.h"
#include "store/ToAttributeCv.h"
#include "store/ToEntityCv.h"
#include "values/StatusCodes.h"

using model_test::Ascii;
using model_test::NewModel;
using model_test::W;
using reader_test::FixturePath;

namespace {

// Reads go into model_ and the reader's text into output_. Tests that read more than once put a
// new model into model_ before the next read, so that each print shows one schema.
class ExpressReadTest : public reader_test::ReaderFixture {};

TEST_F(ExpressReadTest, FixturesReadIntoTheirReviewedModels) {
  for (const char* name : {"constraints", "inheritance", "keywords", "comments", "types", "type_names", "protocol_style"}) {
    model_ = NewModel();
    // A failed read ends the test here, before a partly filled model is compared with its golden
    // text.
    ASSERT_EQ(ReadPath(FixturePath(std::string(name) + ".exp")), cErrOk) << name << "\n" << output_;
    reader_test::ExpectGolden(Printed(), name);
  }
}

TEST_F(ExpressReadTest, TextAroundTheSchemaIsEchoedWhole) {
  ASSERT_EQ(ReadPath(FixturePath("comments.exp")), cErrOk);
  // The comparison is exact, so nothing from inside the schema may be echoed. It also shows that
  // the word "schema" within a comment does not start one.
  EXPECT_EQ(output_,
            "(* Schema for the comment test: the word schema in a leading comment. *)\n"
            "-- this schema has a line comment as well\n"
            "(* end of schema *)\n"
            "-- the schema is over\n");
}

TEST_F(ExpressReadTest, CrLfLinesReadAsLfLines) {
  const std::string text = reader_test::ReadWholeFile(FixturePath("inheritance.exp"));
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  ASSERT_EQ(ReadText(crlf), cErrOk) << output_;
  // The text must be taken before model_ is replaced, since Printed works on the current model.
  const std::string printed = Printed();
  model_ = NewModel();
  ASSERT_EQ(ReadText(text), cErrOk);
  EXPECT_EQ(printed, Printed());
}

TEST_F(ExpressReadTest, SmallSchemas) {
  const struct {
    const char* what;
    const char* schema;
    // The exact text expected from Printed. An id of -999 stays on an entity that was created for
    // a reference and that no ENTITY declaration followed. Sorting by name leaves ids alone: in
    // "GEO", A is printed first but keeps id 2. The "GE" test is case-sensitive, so "gEO" is not
    // sorted.
    const char* model;
  } cases[] = {
      {"one entity, one attribute", "SCHEMA s; ENTITY a; x : INTEGER; END_ENTITY; END_SCHEMA;",
       "schema s\nentity a id=1\n  x : type 3 seq 0 [0:1]\n"},
      {"a DERIVE clause takes the explicit attributes after it",
       "SCHEMA s; ENTITY a; x : INTEGER; DERIVE d : REAL := 1; y : INTEGER; END_ENTITY; END_SCHEMA;",
       "schema s\nentity a id=1\n  x : type 3 seq 0 [0:1]\n"},
      {"a placeholder takes its number when it is declared",
       "SCHEMA s; ENTITY b SUBTYPE OF (a); END_ENTITY; ENTITY a; END_ENTITY; END_SCHEMA;",
       "schema s\nentity b id=1\n  super a\nentity a id=2\n  sub b\n"},
      {"a named type nobody declares stays an empty entity",
       "SCHEMA s; ENTITY a; x : Integer; END_ENTITY; END_SCHEMA;",
       "schema s\nentity Integer id=-999\nentity a id=1\n  x : type 9 seq 0 [0:1] DEFTYPE=2 -> Integer\n"},
      {"a schema named GE... sorts by name", "SCHEMA GEO; ENTITY b; END_ENTITY; ENTITY A; END_ENTITY; END_SCHEMA;",
       "schema GEO\nentity A id=2\nentity b id=1\n"},
      {"other schemas keep the order of declaration",
       "SCHEMA gEO; ENTITY b; END_ENTITY; ENTITY a; END_ENTITY; END_SCHEMA;", "schema gEO\nentity b id=1\nentity a id=2\n"},
      {"an enumeration without select or alias types stays a reference",
       "SCHEMA s; TYPE e = ENUMERATION OF (p, q); END_TYPE; ENTITY a; c : e; END_ENTITY; END_SCHEMA;",
       "schema s\nentity e id=-999\nentity a id=1\n  c : type 9 seq 0 [0:1] DEFTYPE=2 -> e\nenum e: p=0 q=1\n"},
      {"an attribute declared twice replaces the first",
       "SCHEMA s; ENTITY a; x : INTEGER; x : OPTIONAL REAL; END_ENTITY; END_SCHEMA;",
       "schema s\nentity a id=1\n  x : type 6 seq 0 [0:1] INHERITED=2 OPTIONAL=1\n"},
      {"an inverse attribute without FOR keeps the last partner",
       "SCHEMA s; ENTITY a; b1 : b; b2 : b; END_ENTITY; "
       "ENTITY b; INVERSE i1 : a FOR b1; i2 : a; END_ENTITY; END_SCHEMA;",
       "schema s\nentity a id=1\n  b1 : type 9 seq 0 [0:1] INVERSE=3 DEFTYPE=2 -> b partner i1\n"
       "  b2 : type 9 seq 0 [0:1] DEFTYPE=2 -> b\nentity b id=2\n"
       "  i1 : type 9 seq 0 [0:1] INVERSE=1 DEFTYPE=2 -> a partner b1\n"
       "  i2 : type 9 seq 0 [0:1] INVERSE=1 DEFTYPE=2 -> a partner b1\n"},
      {"rules and functions are read past",
       "SCHEMA s; FUNCTION f(x : INTEGER) : BOOLEAN; RETURN (x > 0); END_FUNCTION; "
       "RULE r FOR (a); WHERE wr1 : SIZEOF(a) >= 0; END_RULE; ENTITY a; END_ENTITY; END_SCHEMA;",
       "schema s\nentity a id=1\n"},
  };
  for (const auto& c : cases) {
    model_ = NewModel();
    // A read error ends the whole table, whereas a wrong model below is reported and the next case
    // still runs.
    ASSERT_EQ(ReadText(c.schema), cErrOk) << c.what << "\n" << output_;
    EXPECT_EQ(Printed(), c.model) << c.what;
  }
}

TEST_F(ExpressReadTest, LongEnumerationsAndLongTokens) {
  // The comment has over 20000 characters and the entity name below 17002, so neither may be cut
  // off or split at a buffer's end.
  std::string schema = "(*" + std::string(20000, '*') + " a comment longer than any buffer *)\nSCHEMA s;\n";
  schema += "TYPE big = ENUMERATION OF (";
  for (int i = 1; i <= 300; ++i) schema += (i > 1 ? ", v" : "v") + std::to_string(i);
  // The alias type "other" is needed: without a select or alias type in the schema, the attribute
  // k would stay a reference to an entity named "big" instead of getting the enumeration.
  schema += ");\nEND_TYPE;\nTYPE other = label; END_TYPE;\n";
  const std::string name = "e_" + std::string(17000, 'x');
  schema += "ENTITY " + name + "; k : big; END_ENTITY;\nEND_SCHEMA;\n";
  // Only the start of the output is shown, since a failure could otherwise print thousands of
  // characters.
  ASSERT_EQ(ReadText(schema), cErrOk) << output_.substr(0, 200);
  Corvane::IEnumCv* big = model_->FindEnum(W("big"));
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->GetItemCount(), 300);
  // Item values count from 0, so v1 has 0 and v300 has 299.
  EXPECT_EQ(Ascii(big->GetItemNameByValue(299)), "v300");
  // A count of one also proves that no placeholder entity was left behind for "big" or "label".
  ASSERT_EQ(model_->CountEntities(), 1);
  EXPECT_EQ(Ascii(model_->EntityAt(1)->StoredName()), name);
  EXPECT_EQ(model_->EntityAt(1)->AttributeAt(1)->GetEnum(), big);
}

TEST_F(ExpressReadTest, ALatticeOfSharedSupertypesReads) {
  // Each entity a subtype of the two before it: the paths up from the last one number in the
  // billions, the entities 60.
  std::string schema = "SCHEMA lattice;\nENTITY e0; a0 : INTEGER; END_ENTITY;\nENTITY e1 SUBTYPE OF (e0); END_ENTITY;\n";
  // Starts at 2 because e1 has only one entity before it. The paths up to e0 add up like Fibonacci
  // numbers: e2 has 2 (direct and through e1), e3 has 2 + 1 = 3. Reading therefore has to handle a
  // shared supertype once, not once per path, or this test would not finish in reasonable time.
  for (int i = 2; i < 60; ++i) {
    schema += "ENTITY e" + std::to_string(i) + " SUBTYPE OF (e" + std::to_string(i - 1) + ", e" +
              std::to_string(i - 2) + "); END_ENTITY;\n";
  }
  schema += "END_SCHEMA;\n";
  ASSERT_EQ(ReadText(schema), cErrOk) << output_;
  ASSERT_EQ(model_->CountEntities(), 60);
  // Position 60 is e59, as "lattice" does not start with "GE" and keeps its declaration order. Its
  // single attribute is a0 from e0, which it reaches through both e58 and e57.
  EXPECT_EQ(model_->EntityAt(60)->CountAttributes(), 1) << "the shared attribute arrives once";
}

}  // namespace
