// Reading STEP physical files: the fixtures against reviewed texts, each error code, the cache that
// an aborted read leaves, and reads after reads.
#include <gtest/gtest.h>

#include <string>

#include "support/TaskAllocFailure.h"
#include "sources/ReaderEntry.h"
#include "sources/ReaderTestSupport.h"
#include "sources/StepTestSupport.h"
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

// The start of a physical file up to and including DATA;, so a test supplies just the instance
// lines.
const char kHead[] =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('STEP_FIXTURE'));\nENDSEC;\nDATA;\n";
// Closes the data section that is open at that point. The row with a second section ends the first
// one itself, and this text then closes the second.
const char kTail[] = "ENDSEC;\nEND-ISO-10303-21;\n";

class StepReadTest : public reader_test::ReaderFixture {
 protected:
  void SetUp() override {
    ReaderFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
    // entities of step.exp.
    ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
  }

  // Each call writes the same file anew, with the data between head and tail.
  std::int32_t ReadData(const std::string& data, std::int32_t logFlag = 0) {
    return ReadPath(WriteTempFile("data.stp", kHead + data + kTail), logFlag);
  }

  // Null when the model has no such entity. Letter case does not count: "NODE" finds the entity
  // that prints as node.
  ToEntityCv* Entity(const char* name) { return model_->FindEntityByStoredName(W(name)); }
};

TEST_F(StepReadTest, FixturesReadAsReviewed) {
  for (const char* fixture : {"references", "values", "pending", "header"}) {
    // Each fixture gets a model of its own, so its printed form holds no instances of the fixture
    // before it.
    model_ = model_test::NewModel();
    ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
    ASSERT_EQ(ReadPath(FixturePath(std::string(fixture) + ".stp")), cErrOk) << fixture << "\n" << output_;
    EXPECT_EQ(Entity("StepCache"), nullptr) << "the cache goes with the data section";
    reader_test::ExpectGolden(step_test::PrintInstances(*model_, true), std::string("step_") + fixture);
  }
}

TEST_F(StepReadTest, HeaderEntitiesLiveUnderTheirOwnSchema) {
  ASSERT_EQ(ReadPath(FixturePath("header.stp")), cErrOk);
  EXPECT_EQ(Ascii(model_->GetSchemaName()), "step_fixture") << "the model's schema name is restored";
  const struct {
    const char* name;
    // FILE_POPULATION gets an instance but no attribute.
    std::int32_t attributes;
  } headers[] = {{"FILE_DESCRIPTION", 2}, {"FILE_NAME", 7}, {"FILE_SCHEMA", 1}, {"FILE_POPULATION", 0}};
  for (const auto& h : headers) {
    ToEntityCv* entity = Entity(h.name);
    ASSERT_NE(entity, nullptr) << h.name;
    EXPECT_EQ(Ascii(entity->GetSchemaName()), "header_schema") << h.name;
    EXPECT_EQ(entity->CountAttributes(), h.attributes) << h.name;
    EXPECT_EQ(entity->CountInstances(3), 1) << h.name;
  }
  // The writer's own file_schema entity has 0 here, as the test of a model without entities
  // checks.
  EXPECT_EQ(Entity("FILE_SCHEMA")->GetAttributeSequenceFlag(1), 1) << "the reader reads a schema list";
}

TEST_F(StepReadTest, ErrorCodes) {
  const struct {
    const char* what;
    const char* data;
    // Text that the read log must hold besides the status line; null where the status is enough.
    const char* log;
  } cases[] = {
      {"an entity the model lacks", "#1=NODE('a',$,());\n#2=X(1);\n", "\nEntity not found:X\n"},
      {"more parameters than attributes", "#1=NODE('a',$,(),5);\n", nullptr},
      {"a value where only an inverse side is left", "#1=OWNER(5);\n", nullptr},
      {"an abstract entity", "#1=BASE(1,2);\n", nullptr},
      {"a reference for a text attribute", "#1=NODE(#1,$,());\n", nullptr},
      {"a reference for a number", "#1=SAMPLE(#1,1.,'',.T.,.T.,'',.RED.,(),(),());\n", nullptr},
      {"a time text over 39 characters",
       "#1=SAMPLE(1,1.,'',.T.,.T.,'2024010112000000000000000000000000000000',.RED.,(),(),());\n", nullptr},
      {"a complex instance", "#1=(NODE('a',$,())SAMPLE());\n", nullptr},
      {"a typed parameter", "#1=NODE(LABEL('a'),$,());\n", nullptr},
      {"a comment in data", "#1=NODE('a',$,()); /* note */\n", nullptr},
      {"a second data section", "ENDSEC;\nDATA;\n", nullptr},
  };
  for (const auto& c : cases) {
    // A new model and an empty log for each row, so neither instances nor log lines of an earlier
    // failure can satisfy a check.
    model_ = model_test::NewModel();
    ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
    const std::string log = WriteTempFile("read.log", "");
    model_->SetOption(ToStructureCv::kOptionLogFile, 0, 0.0, Path(log));
    EXPECT_EQ(ReadData(c.data, 1), cErrFailed) << c.what;
    const std::string logged = ReadTextFile(log);
    if (c.log != nullptr) {
      EXPECT_NE(logged.find(c.log), std::string::npos) << c.what << "\n" << logged;
    }
    // A failed read still closes its log with a status; a good one ends with Status=0.
    EXPECT_NE(logged.find("Status=1\n"), std::string::npos) << c.what;
    // The next read into the same model goes through.
    EXPECT_EQ(ReadPath(FixturePath("references.stp")), cErrOk) << c.what << "\n" << output_;
    EXPECT_EQ(Entity("StepCache"), nullptr) << c.what;
  }
  // A file that is missing has its own code, apart from the one for content that cannot be read.
  EXPECT_EQ(ReadPath(FixturePath("no-such.stp")), cErrInputOpenFailed);
}

// Nineteen "*" attributes may wait at once; the twentieth answers 65.
TEST_F(StepReadTest, AtMost19StarsWait) {
  ToEntityCv* wide = Make("wide");
  ToEntityCv* narrow = Make("narrow");
  for (int k = 1; k <= 20; ++k) ASSERT_EQ(wide->AddTypedAttribute(W(("a" + std::to_string(k)).c_str()), dtI32, 0, 0, 1), cErrOk);
  // narrow has 21 attributes: a1 to a20 from wide, then its own b.
  ASSERT_EQ(narrow->InheritAttributes(wide, 20), cErrOk);
  ASSERT_EQ(narrow->AddTypedAttribute(W("b"), dtI32, 0, 0, 1), cErrOk);
  const auto repeat = [](const std::string& text, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out += text;
    return out;
  };
  // The stars leave a1 to a19 waiting, 20 goes to a20, the nineteen 5s then fill the waiting
  // attributes, and 9 goes to b. That makes 40 parameters for 21 attributes.
  ASSERT_EQ(ReadData("#1=NARROW(" + repeat("*,", 19) + "20," + repeat("5,", 19) + "9);\n"), cErrOk);
  EXPECT_NE(step_test::PrintInstances(*model_, false).find("a19=5 a20=20 b=9"), std::string::npos);
  // One star more, so that a20 would wait as well.
  EXPECT_EQ(ReadData("#1=NARROW(" + repeat("*,", 20) + repeat("5,", 20) + "9);\n"), cErrFailed);
}

// References resolve to the first instance of their number however the numbers run: densely, far
// apart, or at the ends of the number range.
TEST_F(StepReadTest, ReferencesResolveForAnyNumbering) {
  // One text serves each numbering, because instances print by their position within the entity
  // and not by their number in the file.
  const char* kExpected =
      "node #1: label=\"ten\" next=node#2 peers=[node#3,node#1]\n"
      "node #2: label=\"twenty\" next=node#1 peers=[]\n"
      "node #3: label=\"thirty\" next=- peers=[node#2,node#2]\n"
      "node #4: label=\"zero\" next=- peers=[]\n"
      "node #5: label=\"second twenty\" next=node#2 peers=[]\n";
  const struct {
    const char* a;
    const char* b;
    const char* c;
    const char* missing;
  } numberings[] = {
      {"1", "2", "3", "4"},
      {"10", "2000000", "300000", "99"},
      {"2147483647", "1", "1073741824", "5"},
  };
  for (const auto& n : numberings) {
    model_ = model_test::NewModel();
    ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
    const std::string a = std::string("#") + n.a, b = std::string("#") + n.b, c = std::string("#") + n.c;
    // With 10, 2000000, 300000 and 99: the peers of "ten" keep #300000 and #10, while #0 and the
    // missing #99 drop out. #0 resolves to nothing even though an instance carries that number.
    // The last line uses #2000000 again; it makes a fifth node, but its own reference goes to node
    // 2, the first with that number.
    const std::string data = a + "=NODE('ten'," + b + ",(" + c + "," + a + ",#0,#" + n.missing + "));\n" + b +
                             "=NODE('twenty'," + a + ",());\n" + c + "=NODE('thirty',$,(" + b + "," + b +
                             "));\n#0=NODE('zero',#0,(#0));\n" + b + "=NODE('second twenty'," + b + ",());\n";
    ASSERT_EQ(ReadData(data), cErrOk) << n.a << "\n" << output_;
    const std::string printed = step_test::PrintInstances(*model_, false);
    // The header entities print behind the nodes and are cut off here.
    EXPECT_EQ(printed.substr(0, printed.find("FILE_")), kExpected) << n.a;
  }
}

// As a first read leaves it: the instances made so far and the cache with its rows.
TEST_F(StepReadTest, AnAbortedReadLeavesTheCacheWithItsRows) {
  // X is not in the model, so the read stops at the second line, when the references of #7 have
  // been noted but not resolved.
  ASSERT_EQ(ReadData("#7=NODE('a',#9,(#7));\n#9=X();\n"), cErrFailed);
  ToEntityCv* cache = Entity("StepCache");
  ASSERT_NE(cache, nullptr);
  EXPECT_EQ(cache->GetEntityId(), -1);
  ASSERT_EQ(cache->CountInstances(3), 1);
  EXPECT_EQ(Entity("NODE")->CountInstances(3), 1);
  const std::string printed = step_test::PrintInstances(*model_, true);
  // StepId and StepIns pair the number 7 with the node made for it. The other four lists are read
  // across: attribute 2, position 1 of node 1 waits for #9, and attribute 3, position 1 waits for
  // #7. Even a reference of an instance to itself waits in the cache.
  EXPECT_NE(printed.find("StepCache #1: StepId=[7]/1 StepIns=[node#1]/1 Inst=[node#1,node#1]/2 Attr=[2,3]/2 "
                         "Pos=[1,1]/2 StepNr=[9,7]/2\n"),
            std::string::npos)
      << printed;
  ASSERT_EQ(ReadPath(FixturePath("references.stp")), cErrOk);
  EXPECT_EQ(Entity("StepCache"), nullptr) << "a stale cache is removed, not in the way";
}

TEST_F(StepReadTest, AnEmptyDataSectionMakesAndRemovesTheCache) {
  // ENDSEC; follows DATA; directly; a file without instances is a good read.
  ASSERT_EQ(ReadData(""), cErrOk);
  EXPECT_EQ(Entity("StepCache"), nullptr);
}

// A reference whose target names it as inverse partner adds the referring instance there.
TEST_F(StepReadTest, InversePartnersTakeTheReferringInstance) {
  model_ = model_test::NewModel();
  ToEntityCv* owner = Make("owner");
  ToEntityCv* part = Make("part");
  ASSERT_EQ(owner->AddReferenceAttribute(W("parts"), part, 1, 0, 0), cErrOk);
  ASSERT_EQ(part->AddTypedAttribute(W("label"), dtText, 0, 0, 1), cErrOk);
  ASSERT_EQ(part->AddReferenceAttribute(W("owned_by"), owner, 1, 0, 0), cErrOk);
  // The partner is named in capitals although the attribute was made as "parts".
  ASSERT_EQ(part->SetInverseAttribute(W("owned_by"), W("PARTS")), cErrOk);
  // The PART lines give just the label, so owned_by is filled from the owners' side alone. #3
  // stands in the lists of #1 and #4, so the second part ends with both owners, in the order of
  // the file.
  ASSERT_EQ(ReadData("#1=OWNER((#2,#3));\n#2=PART('a');\n#3=PART('b');\n#4=OWNER((#3));\n"), cErrOk) << output_;
  const std::string printed = step_test::PrintInstances(*model_, false);
  EXPECT_EQ(printed.substr(0, printed.find("FILE_")),
            "owner #1: parts=[part#1,part#2]\n"
            "owner #2: parts=[part#2]\n"
            "part #1: label=\"a\" owned_by=[owner#1]\n"
            "part #2: label=\"b\" owned_by=[owner#1,owner#2]\n");
}

// Every read starts clean: "(*" is a comment again in the schema read after a STEP file.
TEST_F(StepReadTest, ASchemaAfterASTEPFileStillHasComments) {
  ASSERT_EQ(ReadPath(FixturePath("pending.stp")), cErrOk);
  // A new model, so that the count below is that of comments.exp alone.
  model_ = model_test::NewModel();
  ASSERT_EQ(ReadPath(FixturePath("comments.exp")), cErrOk) << output_;
  EXPECT_EQ(model_->CountEntities(), 1);
}

TEST_F(StepReadTest, TheReadLog) {
  const std::string log = WriteTempFile("read.log", "");
  model_->SetOption(ToStructureCv::kOptionLogFile, 0, 0.0, Path(log));
  ASSERT_EQ(ReadData("#1=NODE('a',$,());\n", 1), cErrOk);
  const std::string logged = ReadTextFile(log);
  EXPECT_NE(logged.find("#1=NODE('a',$,());"), std::string::npos) << logged;
  const std::string end = "\nSTEP-File read successfully.\nStatus=0\n";
  EXPECT_EQ(logged.substr(logged.size() - end.size()), end);
}

TEST_F(StepReadTest, RunningOutOfMemoryAnswers81AndTheNextReadWorks) {
  // The temporary object is just a probe and is gone before the loop begins.
  if (!support::FailingFrom(-1).Active()) GTEST_SKIP() << "the task allocator cannot be controlled here";
  const WideString path = Path(FixturePath("references.stp"));
  std::int32_t result = cErrOutOfMemory;
  int failures = 0;
  // The failing point moves up by one allocation per round until a read gets through. The start
  // value lets the first round run, and the bound ends the loop if no read succeeds.
  for (int n = 0; result == cErrOutOfMemory && n < 5000; ++n) {
    model_ = model_test::NewModel();
    // From the second round on this read follows one that ran out of memory, and it must succeed.
    ASSERT_EQ(ReadPath(FixturePath("step.exp")), cErrOk);
    ::testing::internal::CaptureStdout();
    {
      // The inner block limits the failures to the read itself. The path is made before it, and
      // the model of the next round and the captured text are handled after it.
      support::FailingFrom failing(n);
      result = ReadStepOrExpressFile(*model_, path, 0);
    }
    ::testing::internal::GetCapturedStdout();
    if (result == cErrOutOfMemory) ++failures;
    ASSERT_TRUE(result == cErrOk || result == cErrOutOfMemory) << "at allocation " << n << ": " << result;
  }
  EXPECT_EQ(result, cErrOk);
  // Without a failed round the test would have shown nothing.
  EXPECT_GT(failures, 0);
}

}  // namespace
